#pragma once
// The rhythm ruler of the tone pane, shown while tones are dragged and while the mouse rests
// over the pane with the tone cursor shown: a band at the pane's bottom edge for the straight
// grid and, when triplets are involved, one at its top edge for the triplet grid, with ticks
// at the grid places, dotted lines from the band to the dragged pitch at the snap places and
// marks at the dragged borders. It shows the view's rhythm time-scale state; as a hover target
// it moves that state to the bar under the mouse. The pane paints it itself, below and above
// the tone-cursor line.

#include "gui/recogView/ManagedObj.h"

#include "rational.h"

#include <QCoreApplication>
#include <QMetaType>

class RecogDoc;
class RecogView;
class ScrollZoomClientWidget;

// The tone-cursor place and the pitch under the mouse.
class ObjRhythmTScaleHD
{
public:
    ObjRhythmTScaleHD() = default;
    ObjRhythmTScaleHD(rational rhythmT, int pitch) : rhythmT(rhythmT), pitch(pitch) {}
    bool operator==(const ObjRhythmTScaleHD& o) const { return rhythmT == o.rhythmT && pitch == o.pitch; }

    rational rhythmT;
    double pitch = 0;
};

Q_DECLARE_METATYPE(ObjRhythmTScaleHD)

class ObjRhythmTScale : public ManagedObj
{
    Q_OBJECT

public:
    ObjRhythmTScale(RecogView* view, ScrollZoomClientWidget* host);

    // The band height; the bar numbers of the beat elements keep this distance.
    static int height() { return 10; }
    // Lies behind every drawable but the intensity drag.
    static constexpr int hoverPriority = 2147483646;

    void paintBackgrForegr(QPainter* painter, const QRect& rect, bool foreground);
    void drawScale(QPainter* painter, bool triplet, bool foreground);
    static bool isTriplet(rational r) { return r.getQ() % 3 == 0; }
    int xForRhythmT(rational r) const;

    void updateHover() override;
    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    bool queryCursor(const ObjHoverData& data, QCursor& cursor) const override;
    QString queryToolTip(const ObjHoverData& data) const override;
    QString queryStatusTip(const ObjHoverData& data) const override;

private:
    RecogDoc* m_doc;
    RecogView* m_view;
    ScrollZoomClientWidget* m_host;
};
