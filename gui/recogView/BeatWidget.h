#pragma once
// The narrow lane below the tone pane in which the user's beat markers are shown and edited.
// It follows the view's time axis; all of its content is one beat-elements object in marker
// mode.

#include "gui/recogView/ScrollZoomClientWidget.h"

class ObjBeatElems;
class ObjManager;
class RecogDoc;
class RecogSel;
class RecogView;

class BeatWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    BeatWidget(RecogView* view, ScrollZoomWidget* timeAxis);

    QSize sizeHint() const override;
    ObjManager* objManager() const { return m_objManager; }
    ObjBeatElems* beatElems() const { return m_beatElems; }

public slots:
    void on_docChanged(int nFlags);
    void on_selectionChanged(const RecogSel& sel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void doScrZUpdate(bool scrolled, int dx, int dy) override;

private:
    RecogDoc* m_doc;
    RecogView* m_view;
    ObjManager* m_objManager;
    ObjBeatElems* m_beatElems;
};
