#pragma once
// The time markers of a time-driven pane: the play line (the current play position), the last
// play start and the lighting time line that the view wants highlighted. Dragging the play line
// plays the sound at the cursor and may take the tone cursor along.

#include "gui/recogView/ManagedObj.h"

#include "kernel/recogDoc/RecogSel.h"

#include <QMetaType>
#include <QRectF>

class RecogDoc;
class RecogView;
class ScrollZoomClientWidget;

// What of the time elements is hovered.
class ObjTimeElemsHD
{
public:
    enum Kind { PlayCursor = 0, PlayStart = 1 };

    ObjTimeElemsHD() = default;
    explicit ObjTimeElemsHD(Kind kind) : kind(kind) {}
    bool operator==(const ObjTimeElemsHD& o) const { return kind == o.kind; }

    Kind kind = PlayCursor;
};

Q_DECLARE_METATYPE(ObjTimeElemsHD)

class ObjTimeElems : public ManagedObj
{
    Q_OBJECT

public:
    ObjTimeElems(RecogView* view, ScrollZoomClientWidget* host);

    // Repaints the area of a play line at t (with its hover margin).
    void updatePlayLine(double t);
    // Repaints the area of a thick lighting line at t when t lies in the document.
    void updateLightingTimeLine(double t);
    QRectF rectForPlayLine(double t, bool withMargin) const;
    QRectF rectForLightingTimeLine(double t, bool thick) const;
    ObjHoverData hoverDataForPlayCursor() const;
    ObjHoverData hoverDataForPlayStart() const;
    // Moves the tone cursor to the play cursor and, while the drag takes it along, the selection.
    void performToneCursorMove();

    void updateHover() override;
    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    bool queryCursor(const ObjHoverData& data, QCursor& cursor) const override;
    QString queryToolTip(const ObjHoverData& data) const override;
    QString queryStatusTip(const ObjHoverData& data) const override;
    int trackStart(QMouseEvent* event) override;
    void trackMove(int dx, int dy) override;
    void trackEnd(int dx, int dy) override;
    bool trackUsesScrollCoord() const override { return false; }
    // The sound follows the line; there is no earlier state worth going back to.
    bool trackCanCancel() const override { return false; }
    void paint(QPainter* painter, const QRect& rect) override;

private:
    // The line of width w at t over the host's content height, widened by margin on each side.
    QRectF lineRect(double t, int w, int margin) const;
    bool isHoveredOn(ObjTimeElemsHD::Kind kind) const;
    bool isInDocument(double t) const;

    const int m_playLineW = 2;
    const int m_playLineMargin = 3;
    const int m_lightingLineW = 1;
    const int m_lightingLineThickW = 7;

    RecogDoc* m_doc;
    RecogView* m_view;
    ScrollZoomClientWidget* m_host;

    int m_pressPix = 0;
    int m_pressSoundState = 0;
    RecogSel m_pressSel;
    bool m_dragToneCursor = false;
};
