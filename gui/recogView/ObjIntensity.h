#pragma once
// The right-button drag anywhere in the tone pane or the spectrum pane that changes a display
// intensity (brightness): the background's, or with Control the recognised tones'. It draws
// nothing and offers itself behind every other drawable.

#include "gui/recogView/ManagedObj.h"
#include "gui/recogView/RecogView.h"

#include <QCursor>

class ObjIntensity : public ManagedObj
{
    Q_OBJECT

public:
    ObjIntensity(RecogView* view, QWidget* host);

    // Something is shown whose intensity the drag could change.
    bool canHover() const;
    ObjHoverData hoverData() const;

    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    int trackStart(QMouseEvent* event) override;
    void trackMove(int dx, int dy) override;
    void trackEnd(int dx, int dy) override;

private:
    bool areTonesShown() const;

    RecogView* m_view;
    QWidget* m_host;
    RecogView::IntensityKind m_kind = RecogView::IntensBackgr;
    int m_startPos = 0;
    QCursor m_savedCursor;
};
