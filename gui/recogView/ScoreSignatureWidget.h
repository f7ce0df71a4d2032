#pragma once
// The narrow column left of the score pane: for every staff the clef, key signature and time
// signature, drawn by a second score view on a one-page score document. It scrolls and zooms
// vertically with the score axis and keeps the signatures right-aligned against a separator.
// A right click on a clef, key or time signature opens the matching pop-up.

#include "gui/recogView/ScrollZoomClientWidget.h"

#include "music/CMusicKey.h"
#include "music/CMusicTime.h"
#include "platform/staffcoreview/StaffCoreView.h"

#include <QString>

class ClefMenu;
class MusicKeyMenu;
class MusicTimeMenu;
class RecogDoc;
class RecogView;
class StaffCoreDoc;
namespace MrvHelper {
class QMenuX;
}

class ScoreSignatureWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    ScoreSignatureWidget(RecogView* view, ScrollZoomWidget* scoreAxis);
    ~ScoreSignatureWidget() override;

    QSize sizeHint() const override { return QSize(m_sizeHintWidth, 0); }

    // For the tests and the program's own helpers.
    StaffCoreView* signatureView() const { return m_sigView; }
    StaffCoreDoc* signatureDoc() const { return m_sigDoc; }
    ClefMenu* clefMenu() const { return m_clefMenu; }
    MusicKeyMenu* keyMenu() const { return m_keyMenu; }
    MusicTimeMenu* timeMenu() const { return m_timeMenu; }
    MrvHelper::QMenuX* clefMenuHost() const { return m_clefMenuHost; }
    MrvHelper::QMenuX* keyMenuHost() const { return m_keyMenuHost; }
    MrvHelper::QMenuX* timeMenuHost() const { return m_timeMenuHost; }

public slots:
    void on_docChanged(int nFlags);
    void on_contextClicked(StaffCoreView::ClickContext clickContext, const TSelection& contextSel,
                           const QPoint& screenPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void doScrZUpdate(bool scrolled, int dx, int dy) override;

private:
    void configSignatureView();
    void createMenus();
    void adaptDoc();
    void adaptWidth();
    void adaptGeometry();
    void takeCopies();

    double m_widthFactor = 1.0;
    int m_border = 1;
    RecogDoc* m_doc;
    RecogView* m_view;
    StaffCoreView* m_sigView = nullptr;
    StaffCoreDoc* m_sigDoc = nullptr;
    MrvHelper::QMenuX* m_clefMenuHost = nullptr;
    ClefMenu* m_clefMenu = nullptr;
    MrvHelper::QMenuX* m_keyMenuHost = nullptr;
    MusicKeyMenu* m_keyMenu = nullptr;
    MrvHelper::QMenuX* m_timeMenuHost = nullptr;
    MusicTimeMenu* m_timeMenu = nullptr;
    double m_firstNoteX = 0;
    int m_sizeHintWidth = -1;
    CMusicTime m_timeCopy;
    QString m_layoutCopy;
    CMusicKey m_keyCopy;
};
