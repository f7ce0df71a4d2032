#pragma once
// A zoomable scroll bar for one axis of the recognition view.
//
// The axis holds a total value range (the whole content: frames, pitch rows, frequency lines,
// score pixels) and the visible part of it, which is mapped onto pixelB() client pixels. The
// visible range may be longer than the total range ("under-zoom"); the content is then placed at
// the start, the end or the centre of the client. Every change passes through restrictX1X2(),
// which keeps the visible range in the direction of the total range, inside the zoom limits and
// (without under-zoom) inside the total range.
//
// As a widget the axis shows the total range as a bar with the visible area on it: drag the
// area to scroll, drag its edges to zoom (symmetric about the centre, or one edge only with
// Control or Shift), click beside it to page, and use the wheel.

#include "CPixelScale.h"

#include <QColor>
#include <QEasingCurve>
#include <QPen>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QPainter;
class QPixmap;
class QPropertyAnimation;

class ScrollZoomWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double x1 READ x1 WRITE setX1)
    Q_PROPERTY(QColor backgrCol READ backgrCol WRITE setBackgrCol)
    Q_PROPERTY(QColor barNormalCol READ barNormalCol WRITE setBarNormalCol)
    Q_PROPERTY(QColor barUnderZoomCol READ barUnderZoomCol WRITE setBarUnderZoomCol)
    Q_PROPERTY(QColor areaBorderCol READ areaBorderCol WRITE setAreaBorderCol)
    Q_PROPERTY(QColor areaNormalCol READ areaNormalCol WRITE setAreaNormalCol)
    Q_PROPERTY(QColor areaHoverCol READ areaHoverCol WRITE setAreaHoverCol)
    Q_PROPERTY(QColor markBorderCol READ markBorderCol WRITE setMarkBorderCol)
    Q_PROPERTY(QColor funnel0Col READ funnel0Col WRITE setFunnel0Col)
    Q_PROPERTY(QColor funnel1Col READ funnel1Col WRITE setFunnel1Col)
    Q_PROPERTY(QColor arrowCol READ arrowCol WRITE setArrowCol)
    Q_PROPERTY(QColor line0Col READ line0Col WRITE setLine0Col)
    Q_PROPERTY(QColor line1Col READ line1Col WRITE setLine1Col)

public:
    // Which point of the visible range stays put when its length must change.
    enum ConserveMode { ConserveX1 = 0, ConserveX2 = 1, ConserveCenter = 2 };
    // Where the content lies when the visible range is longer than the total range.
    enum UnderZoomMode { UnderZoomOff = 0, UnderZoomAtStart = 1, UnderZoomAtEnd = 2, UnderZoomCentered = 3 };
    Q_ENUM(ConserveMode)
    Q_ENUM(UnderZoomMode)

    explicit ScrollZoomWidget(QWidget* parent = nullptr);
    ~ScrollZoomWidget() override;

    // ---- Value model ---------------------------------------------------------------------
    double x0() const { return m_x0; }
    double x3() const { return m_x3; }
    double x1() const { return m_x1; }
    double x2() const { return m_x2; }
    double x12() const { return (m_x1 + m_x2) / 2; }
    int pixelB() const { return m_pixelB; }
    // Pixels per value unit; the signed form carries the direction of the axis.
    double zoomF() const;
    double zoomFSigned() const;
    double minZoomF() const { return m_minZoomF; }
    double maxZoomF() const { return m_maxZoomF; }
    UnderZoomMode underZoomMode() const { return m_underZoomMode; }
    double scrollPageF() const { return m_scrollPageF; }
    double wheelScrollF() const { return m_wheelScrollF; }
    double wheelZoomF() const { return m_wheelZoomF; }

    // An empty total range ends the program through ERR.
    void setTotalX(double x0, double x3, ConserveMode mode);
    // Keeps the zoom factor; the new length is applied around the conserved point.
    void setPixelB(int px, ConserveMode mode);
    void setMinZoomF(double z, ConserveMode mode);
    void setMaxZoomF(double z, ConserveMode mode);
    void setUnderZoomMode(UnderZoomMode mode);

    // Zoom about the visible centre.
    void setZoomF(double zoom);
    // Visible start and zoom; a zoom of 0 runs the visible range to the total end.
    void setScrollZoom(double x1, double zoom);
    // Visible centre and zoom; a zoom of 0 shows the whole total range.
    void setScrollZoom12(double centre, double zoom);
    void setScrollZoomArea(double x1, double x2, ConserveMode mode);
    // Moves the visible range to start at x, keeping its length.
    void setX1(double x);
    // Moves the visible range by an amount of values, keeping its length.
    void scrollByValue(double dx);

    // The zoom factor (or the change of the current one) that the limits allow.
    double limitZoomF(double zoom) const;
    double limitZoomFChange(double f) const;

    // The restriction rule applied to a pair of values, resp. to the own visible range (without
    // repaint or signal).
    void restrictX1X2(ConserveMode mode, double& a, double& b) const;
    void restrictX1X2(ConserveMode mode);

    bool isUnderZoom() const { return isUnderZoomX1() || isUnderZoomX2(); }
    bool isUnderZoomX1() const;
    bool isUnderZoomX2() const;
    double underZoomX1Size() const;
    double underZoomX2Size() const;

    // The visible range in client pixels: offset of the visible start within the content,
    // offset + pixelB, and the content's length.
    void getPixelValues(int& offset, int& end, int& contentLength) const;
    // The content's extent within the client.
    void getPixelContentArea(int& p0, int& p1) const;
    // The visible start that brings [a, b] (widened by marginPix) into view, from the current
    // start or, with useGivenX1, from x1. False when nothing needs to move.
    bool calcX1ForVisibleArea(double a, double b, double& x1, bool useGivenX1, int marginPix) const;

    void setX1Anim(double target, double seconds, const QEasingCurve& curve);
    void stopAnim();
    bool isAnimRunning() const;

    void setScrollPageF(double f);
    void setWheelScrollF(double f);
    void setWheelZoomF(double f);

    // Tick-clock time of the user's last scroll or zoom; a held bar counts as control now.
    double getLastManControlTime();
    double forceLastManControlTime();
    bool isDragging() const { return m_dragging; }

    // ---- Presentation --------------------------------------------------------------------
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void adaptSizePolicy();

    // Asks the owner for a new background picture (si_getBackgrPixmap).
    void forceNewBackground();
    // Bar geometry after a range change or a resize.
    void recalcGraphValues();
    int barPx0() const { return m_barPx0; }
    int barPx1() const { return m_barPx1; }
    // -1 none, 0 moving the bar, 1 its start edge, 2 its end edge.
    int dragMode() const { return m_dragMode; }

    int addCursor(double pos, const QPen& pen);
    void removeCursor(int id);
    void setCursorPos(int id, double pos);
    double cursorPos(int id) const;
    void setCursorPen(int id, const QPen& pen);
    QPen cursorPen(int id) const;

    int addMarkArea(double pos0, double pos1, const QColor& col);
    void removeMarkArea(int id);
    void setMarkAreaPos(int id, double pos0, double pos1);
    void getMarkAreaPos(int id, double& pos0, double& pos1) const;
    void setMarkAreaCol(int id, const QColor& col);
    QColor markAreaCol(int id) const;

    void setFunnelMode(bool on);
    bool isFunnelMode() const { return m_funnelMode; }
    void setFunnelArea(int px0, int px1);
    int funnelPx0() const { return m_funnelPx0; }
    int funnelPx1() const { return m_funnelPx1; }

    void setLightening(bool scroll, bool zoom);

#define SCROLLZOOM_COLOR(name, setter)                                                                                 \
    QColor name() const { return m_##name; }                                                                           \
    void setter(const QColor& c)                                                                                       \
    {                                                                                                                  \
        m_##name = c;                                                                                                  \
        update();                                                                                                      \
    }
    SCROLLZOOM_COLOR(backgrCol, setBackgrCol)
    SCROLLZOOM_COLOR(barNormalCol, setBarNormalCol)
    SCROLLZOOM_COLOR(barUnderZoomCol, setBarUnderZoomCol)
    SCROLLZOOM_COLOR(areaBorderCol, setAreaBorderCol)
    SCROLLZOOM_COLOR(areaNormalCol, setAreaNormalCol)
    SCROLLZOOM_COLOR(areaHoverCol, setAreaHoverCol)
    SCROLLZOOM_COLOR(markBorderCol, setMarkBorderCol)
    SCROLLZOOM_COLOR(funnel0Col, setFunnel0Col)
    SCROLLZOOM_COLOR(funnel1Col, setFunnel1Col)
    SCROLLZOOM_COLOR(arrowCol, setArrowCol)
    SCROLLZOOM_COLOR(line0Col, setLine0Col)
    SCROLLZOOM_COLOR(line1Col, setLine1Col)
#undef SCROLLZOOM_COLOR

signals:
    // The visible or total range changed.
    void si_update();
    // A directly connected receiver may hand over a new heap-allocated picture of the given
    // length along the axis; the axis takes ownership.
    void si_getBackgrPixmap(int pixelLength, QPixmap*& pPixmap);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct AxisCursor {
        int id;
        double pos;
        QPen pen;
        int paintedPix;
    };
    struct MarkArea {
        int id;
        double pos0, pos1;
        QColor col;
        int paintedPix0, paintedPix1;
    };

    // Direction of the total range: +1 ascending, -1 descending.
    double dir() const { return m_x3 > m_x0 ? 1.0 : -1.0; }
    bool isBefore(double v, double ref) const { return dir() > 0 ? v < ref : v > ref; }
    bool isAfter(double v, double ref) const { return dir() > 0 ? v > ref : v < ref; }
    // Stores a new visible range and commits it when it differs.
    void setVisible(double a, double b);
    // Repaint and signal after a change of the ranges.
    void commitChange();

    int alongPos(const QPointF& p) const;
    int acrossPos(const QPointF& p) const;
    int funnelOffset() const { return m_funnelMode ? m_funnelHeight : 0; }
    int acrossExtent() const;
    int valueToPix(double v) const;
    QRectF alongRect(double along0, double along1, double across0, double across1) const;
    QPointF alongPoint(double along, double across) const;
    void paintArrow(QPainter& p, double along, double across, int direction) const;
    void updateDragMode(int along, int across);
    void dragTo(int along);
    void markAreaPixels(const MarkArea& area, int& px0, int& px1) const;
    int cursorIndex(int id, const char* method) const;
    int markAreaIndex(int id, const char* method) const;

    // Value state.
    double m_x0 = 0, m_x3 = 300;
    double m_x1 = 0, m_x2 = 300;
    int m_pixelB = 100;
    double m_minZoomF = 1e-6;
    double m_maxZoomF = 1000;
    UnderZoomMode m_underZoomMode = UnderZoomOff;
    double m_scrollPageF = 0.9;
    double m_wheelScrollF = 0;
    double m_wheelZoomF = 1;
    double m_lastManControlTime = 0;
    bool m_dragging = false;
    QPointer<QPropertyAnimation> m_anim;

    // Presentation.
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_margin = 3;
    int m_defThickness = 25;
    int m_funnelHeight = 15;
    int m_minBarLength = 15;
    int m_thickness = 25;
    bool m_funnelMode = false;
    int m_funnelPx0 = -1, m_funnelPx1 = -1;
    QPixmap* m_backgr = nullptr;
    double m_backgrUnderZoom1 = 0, m_backgrUnderZoom2 = 0;
    int m_pixLength = 2;
    CPixelScale m_pixScale;
    int m_barPx0 = 0, m_barPx1 = 1;
    double m_pixPerUnit = 1;
    bool m_lightScroll = false, m_lightZoom = false;
    bool m_hover = false;
    int m_dragMode = -1;
    int m_pressPix = 0;
    double m_pressX1 = 0, m_pressX2 = 0;
    QVector<AxisCursor> m_cursors;
    QVector<MarkArea> m_markAreas;

    QColor m_backgrCol = Qt::transparent;
    QColor m_barNormalCol = Qt::transparent;
    QColor m_barUnderZoomCol = QColor(0, 0, 0, 50);
    QColor m_areaBorderCol = QColor(0, 0, 0, 128);
    QColor m_areaNormalCol = QColor(0, 0, 255, 50);
    QColor m_areaHoverCol = QColor(0, 128, 255, 50);
    QColor m_markBorderCol = QColor(0, 0, 0, 64);
    QColor m_funnel0Col = QColor(230, 230, 230, 230);
    QColor m_funnel1Col = QColor(0, 0, 255, 100);
    QColor m_arrowCol = QColor(0, 0, 255, 200);
    QColor m_line0Col = Qt::transparent;
    QColor m_line1Col = Qt::transparent;
};

// Nearest integer with halves upward (2.5 -> 3, -2.5 -> -2), saturated to the int range.
int roundPixHalfUp(double v);
