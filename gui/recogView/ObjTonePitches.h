#pragma once
// The pitch range of every output voice, as a vertical bar in the voice's colour with a grip
// at each end; dragging a grip changes that voice's range as one undoable step. Pitches of the
// range that the voice grouping leaves to another voice are drawn faded.

#include "gui/recogView/ManagedObj.h"

#include <QPointer>
#include <QRectF>

class RecogDoc;
class RecogOpVoiceTabValuesDrag;
class RecogView;
class ScrollZoomClientWidget;

class ObjTonePitches : public ManagedObj
{
    Q_OBJECT

public:
    // The parts of a voice's bar in the hover data [voice, part].
    enum Part { GripLower = -1, Bar = 0, GripUpper = 1 };

    ObjTonePitches(RecogView* view, ScrollZoomClientWidget* host);

    int desiredWidgetW() const;
    double lineX(int voice) const;
    double gripY(int voice, int part) const;
    QRectF hoverRect(int voice, int part) const;

    void updateHover() override;
    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    bool queryCursor(const ObjHoverData& data, QCursor& cursor) const override;
    QString queryToolTip(const ObjHoverData& data) const override;
    QString queryStatusTip(const ObjHoverData& data) const override;
    int trackStart(QMouseEvent* event) override;
    void trackMove(int dx, int dy) override;
    void trackEnd(int dx, int dy) override;
    void paint(QPainter* painter, const QRect& rect) override;

private:
    static void hoveredPart(const ObjHoverData& data, int& voice, int& part);
    QRectF gripRect(int voice, int part) const;
    QString rangeText(int voice) const;
    int rowTop(int pitch) const;
    int rowBottom(int pitch) const;

    // The editor of a document closed during a drag went with it.
    QPointer<RecogDoc> m_doc;
    RecogView* m_view;
    ScrollZoomClientWidget* m_host;
    const int m_margin = 15;
    const int m_spacing = 15;
    const double m_barHalfW = 1.0;
    const double m_gripHalfW = 4.95;
    const double m_gripHalfH = 1.0;
    const int m_hoverTol = 3;
    int m_startPitch = 0;
    int m_dragVoice = -1;
    int m_dragPart = 0;
    RecogOpVoiceTabValuesDrag* m_op = nullptr;
};
