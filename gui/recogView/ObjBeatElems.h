#pragma once
// The beats of a document as a drawable. In the marker lane it shows the user's beat markers as
// triangles with their hover and selection highlights, a preview of a marker about to be
// inserted and a hint while there is none; a click inserts a marker, a drag moves one, the
// modifiers select several and the context menu offers the marker commands. Over the tone and
// spectrum panes it draws the computed bar and beat lines with bar numbers, in the bar-line mode
// also the music accents and the tempo curve; dragging a line places or moves a marker there.
// Every change is one undoable beat-table step.

#include "gui/recogView/ManagedObj.h"

#include "score/BeatMarker.h"

#include <QCursor>
#include <QFont>
#include <QMetaType>
#include <QRectF>

#include <functional>

class RecogDoc;
class RecogOpBeatTabDrag;
class RecogView;
class ScrollZoomClientWidget;

// What of the beat elements is hovered: an existing marker (its index) or the place of a new
// one (its sample).
class ObjBeatElemsHD
{
public:
    enum Kind { ExistingMarker = 0, NewMarker = 1 };

    ObjBeatElemsHD() = default;
    ObjBeatElemsHD(Kind kind, int value) : kind(kind), value(value) {}
    bool operator==(const ObjBeatElemsHD& o) const { return kind == o.kind && value == o.value; }

    Kind kind = ExistingMarker;
    int value = 0;
};

Q_DECLARE_METATYPE(ObjBeatElemsHD)

class ObjBeatElems : public ManagedObj
{
    Q_OBJECT

public:
    enum Mode { Lines = 0, Markers = 1 };

    ObjBeatElems(RecogView* view, Mode mode, ScrollZoomClientWidget* host);

    static int barLineWidth() { return 5; }
    int desiredBeatWidgetH() const { return m_laneH; }
    Mode mode() const { return m_mode; }

    // Index ranges of the beat lines and markers that can touch the host's visible width
    // (last < first when there is none).
    void getBeatLineArea(int& first, int& last) const;
    void getMarkerArea(int& first, int& last) const;
    QRectF rectForBeatLine(int line, bool forHover) const;
    QRectF rectForMarker(int sample) const;
    // The host pixel of a frame, rounded.
    int xForMarker(int sample) const;
    ObjHoverData hoverDataForExistingMarker(int markerIndex) const;
    ObjHoverData hoverDataForNewMarker(int sample) const;
    // The beat line exactly at the record's frame, -1 when there is none.
    int beatLineIndFromHoverData(const ObjBeatElemsHD& data) const;
    void drawMarker(QPainter* painter, const BeatMarker& marker, bool preview);
    void drawBarNumber(QPainter* painter, int line);

    void updateHover() override;
    QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const override;
    bool queryCursor(const ObjHoverData& data, QCursor& cursor) const override;
    QString queryToolTip(const ObjHoverData& data) const override;
    QString queryStatusTip(const ObjHoverData& data) const override;
    int trackStart(QMouseEvent* event) override;
    void trackMove(int dx, int dy) override;
    void trackEnd(int dx, int dy) override;
    bool trackUsesScrollCoord() const override { return false; }
    bool showContextMenu(QContextMenuEvent* event) override;
    void paint(QPainter* painter, const QRect& rect) override;

private:
    int sampleAtX(double x) const;
    bool hoverRecord(ObjBeatElemsHD& data) const;
    bool isBarLine(int line) const;
    bool isLineDrawn(int line) const;
    bool areLinesEditable() const;
    // The hover record for the marker lane at a point, false for none.
    bool queryMarkerHover(const QPoint& pos, ObjBeatElemsHD& data) const;
    bool queryLineHover(const QPoint& pos, ObjBeatElemsHD& data) const;
    void paintMarkers(QPainter* painter);
    void paintLines(QPainter* painter, const QRect& rect);
    // A filled curve over the bottom of the pane: height(frame) pixels above the base line, one
    // point per pixel column of rect and a few beyond.
    void paintCurve(QPainter* painter, const QRect& rect, const QColor& pen, const QColor& brush,
                    const std::function<double(int)>& height);
    void paintResearchMarkers(QPainter* painter);
    void paintTempoCurve(QPainter* painter, const QRect& rect);
    // Starts the drag of a marker (an existing one, or a new one at a frame).
    void startDrag(bool isNew, int value);

    const int m_barLineW = 5;
    const int m_beatLineW = 1;
    const int m_barLineMargin = 0;
    const int m_beatLineMargin = 2;
    const double m_tempoCurveW = 2.0;
    const double m_tempoDotRadius = 3.0;
    const int m_markerHalfW = 8;
    const int m_markerH = 16;
    const int m_markerMargin = 3;
    const int m_markerTop = 13;
    const int m_laneH = 42;
    const int m_iconSize = 16;
    const int m_iconGap = 4;
    const int m_iconTop = 2;
    const int m_hintFontSize = 12;

    RecogDoc* m_doc;
    RecogView* m_view;
    Mode m_mode;
    ScrollZoomClientWidget* m_host;

    // The running drag.
    bool m_isNew = false;
    int m_beatInBar = -1;
    int m_markerIndex = 0;
    int m_startSample = 0;
    double m_startX = 0;
    QCursor m_savedCursor;
    RecogOpBeatTabDrag* m_op = nullptr;
};
