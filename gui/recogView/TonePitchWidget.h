#pragma once
// The narrow pane beside the pitch scale that shows every output voice's pitch range, on the
// view's pitch axis, over the tone pane's keyboard stripes; its one drawable takes the grip
// drags. Its width follows the number of voices.

#include "gui/recogView/ScrollZoomClientWidget.h"

class ObjManager;
class ObjTonePitches;
class RecogDoc;
class RecogView;

class TonePitchWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    TonePitchWidget(RecogView* view, ScrollZoomWidget* pitchAxis);

    QSize sizeHint() const override;
    ObjManager* objManager() const { return m_objManager; }
    ObjTonePitches* objTonePitches() const { return m_obj; }

public slots:
    void on_docChanged(int nFlags);
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    RecogDoc* m_doc;
    RecogView* m_view;
    ObjManager* m_objManager;
    ObjTonePitches* m_obj;
    int m_lastWidthHint = -1;
};
