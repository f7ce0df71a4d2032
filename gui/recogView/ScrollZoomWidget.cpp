/*
 * Implements one axis as a draggable bar. The value model holds the total range x0..x3, the
 * visible range x1..x2 and the pixel length pixelB, with zoom = pixelB / |x2 - x1|. Each setter
 * passes its candidate range through restrictX1X2, which enforces the zoom limits and either keeps
 * the range inside the content or, in under-zoom mode, places the whole content within it.
 * setVisible then stores the range, and commitChange recomputes the bar pixels, repaints and emits
 * si_update for the clients. The presentation part draws the bar, a background pixmap supplied
 * through si_getBackgrPixmap, cursors, mark areas, a funnel and hover arrows. Dragging the bar
 * scrolls or zooms, and clicking beside it pages with an animation.
 */
#include "gui/recogView/ScrollZoomWidget.h"

#include "gui/managers/keyTools.h"

#include "ERR.h"
#include "sysTools.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

// Rounds halves towards plus infinity: 2.5 gives 3 and -2.5 gives -2. Values beyond the int range
// saturate at its limits, and NaN gives the minimum because both comparisons fail.
int roundPixHalfUp(double v)
{
    const double r = std::floor(v + 0.5);
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(r);
}

namespace {
// Returns -1, 0 or 1.
int signOf(double v) { return (v > 0) - (v < 0); }
bool sameValue(double a, double b) { return a == b; }
} // namespace

ScrollZoomWidget::ScrollZoomWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setStatusTip(tr("Scrollen: Balken ziehen.  Zoom: Ränder des Balkens ziehen (auch mit %1).")
                     .arg(getKeyModifierName(Qt::CTRL)));
    adaptSizePolicy();
    recalcGraphValues();
}

ScrollZoomWidget::~ScrollZoomWidget()
{
    // The background pixmap is owned through a raw pointer. The animation is deleted through its
    // QPointer, which is null if it is already gone.
    delete m_backgr;
    delete m_anim.data();
}

// ---- Value model ---------------------------------------------------------------------------

double ScrollZoomWidget::zoomF() const { return m_pixelB / std::abs(m_x2 - m_x1); }

// Negative when the visible range runs backwards; used to turn pixel deltas into value deltas with
// the right sign.
double ScrollZoomWidget::zoomFSigned() const { return m_pixelB / (m_x2 - m_x1); }

void ScrollZoomWidget::restrictX1X2(ConserveMode mode, double& a, double& b) const
{
    // Makes the visible range run the same way as the total range before anything is measured.
    if (signOf(b - a) != signOf(m_x3 - m_x0))
        std::swap(a, b);

    const double totalLen = std::abs(m_x3 - m_x0);
    const double oldLen = std::abs(b - a);
    // The length is clamped between pixelB/maxZoomF and pixelB/minZoomF. With pixelB 500 and
    // maxZoomF 100, the range is never shorter than 5 units.
    double len = std::max(oldLen, m_pixelB / m_maxZoomF);
    len = std::min(len, m_pixelB / m_minZoomF);
    if (m_underZoomMode == UnderZoomOff)
        len = std::min(len, totalLen);

    const double d = dir();
    // The edges are moved only when the length actually changed, and then about the edge or centre
    // named by the mode.
    if (!sameValue(len, oldLen)) {
        if (mode == ConserveX1) {
            b = a + d * len;
        } else if (mode == ConserveX2) {
            a = b - d * len;
        } else {
            const double c = (a + b) / 2;
            a = c - d * len / 2;
            b = c + d * len / 2;
        }
    }

    // Shifts the range inside the content while keeping its length. With content 0..100, a range
    // of -10..20 becomes 0..30. The second pair of clamps matters only if the range is still
    // longer than the content.
    if (m_underZoomMode == UnderZoomOff || len < totalLen) {
        if (isBefore(a, m_x0)) {
            b += m_x0 - a;
            a = m_x0;
        }
        if (isAfter(b, m_x3)) {
            a -= b - m_x3;
            b = m_x3;
        }
        if (isBefore(a, m_x0))
            a = m_x0;
        if (isAfter(b, m_x3))
            b = m_x3;
        return;
    }

    // Under-zoom: the visible range contains the whole content, placed by the mode.
    if (m_underZoomMode == UnderZoomAtStart) {
        a = m_x0;
        b = m_x0 + d * len;
    } else if (m_underZoomMode == UnderZoomAtEnd) {
        b = m_x3;
        a = m_x3 - d * len;
    } else {
        const double c = (m_x0 + m_x3) / 2;
        a = c - d * len / 2;
        b = c + d * len / 2;
    }
    // Guarantees that the whole content lies inside the range, whatever the placement gave.
    if (isAfter(a, m_x0))
        a = m_x0;
    if (isBefore(b, m_x3))
        b = m_x3;
}

void ScrollZoomWidget::restrictX1X2(ConserveMode mode) { restrictX1X2(mode, m_x1, m_x2); }

void ScrollZoomWidget::setVisible(double a, double b)
{
    // An unchanged range emits nothing, so repeated setters cause no client repaints.
    if (sameValue(a, m_x1) && sameValue(b, m_x2))
        return;
    m_x1 = a;
    m_x2 = b;
    commitChange();
}

void ScrollZoomWidget::commitChange()
{
    recalcGraphValues();
    update();
    emit si_update();
}

void ScrollZoomWidget::setTotalX(double x0, double x3, ConserveMode mode)
{
    if (sameValue(x0, x3))
        ERR("ScrollZoomWidget::setTotalX - Invalid range");
    if (sameValue(x0, m_x0) && sameValue(x3, m_x3))
        return;
    m_x0 = x0;
    m_x3 = x3;
    restrictX1X2(mode);
    commitChange();
}

void ScrollZoomWidget::setPixelB(int px, ConserveMode mode)
{
    px = std::max(px, 1);
    if (px == m_pixelB)
        return;
    // Keeps the zoom: at 2 pixels per unit, growing from 400 to 600 pixels lengthens the range
    // from 200 to 300 units. ConserveX1 keeps the start, ConserveX2 the end, and otherwise the
    // centre stays.
    const double newLen = px / zoomFSigned();
    if (mode == ConserveX1) {
        m_x2 = m_x1 + newLen;
    } else if (mode == ConserveX2) {
        m_x1 = m_x2 - newLen;
    } else {
        const double c = x12();
        m_x1 = c - newLen / 2;
        m_x2 = c + newLen / 2;
    }
    m_pixelB = px;
    restrictX1X2(mode);
    commitChange();
}

void ScrollZoomWidget::setMinZoomF(double z, ConserveMode mode)
{
    if (!(z > 0))
        ERR("ScrollZoomWidget::setMinZoomF - Invalid value");
    if (sameValue(z, m_minZoomF))
        return;
    m_minZoomF = z;
    restrictX1X2(mode);
    commitChange();
}

void ScrollZoomWidget::setMaxZoomF(double z, ConserveMode mode)
{
    if (!(z > 0))
        ERR("ScrollZoomWidget::setMaxZoomF - Invalid value");
    if (sameValue(z, m_maxZoomF))
        return;
    m_maxZoomF = z;
    restrictX1X2(mode);
    commitChange();
}

void ScrollZoomWidget::setUnderZoomMode(UnderZoomMode mode)
{
    if (mode == m_underZoomMode)
        return;
    m_underZoomMode = mode;
    restrictX1X2(ConserveCenter);
    commitChange();
}

void ScrollZoomWidget::setZoomF(double zoom)
{
    // The zoom's magnitude is clamped to the limits and its sign taken from the axis direction;
    // the centre of the current range is kept.
    const double z = std::clamp(std::abs(zoom), m_minZoomF, m_maxZoomF) * dir();
    const double c = x12();
    double a = c - m_pixelB / z / 2;
    double b = c + m_pixelB / z / 2;
    restrictX1X2(ConserveCenter, a, b);
    setVisible(a, b);
}

void ScrollZoomWidget::setScrollZoom(double x1, double zoom)
{
    // A zoom of 0 means showing from x1 to the end of the content.
    double b = zoom == 0 ? m_x3 : x1 + m_pixelB / (std::abs(zoom) * dir());
    restrictX1X2(ConserveX1, x1, b);
    setVisible(x1, b);
}

void ScrollZoomWidget::setScrollZoom12(double centre, double zoom)
{
    // A zoom of 0 shows the whole content.
    double a = m_x0, b = m_x3;
    if (zoom != 0) {
        const double halfLen = m_pixelB / (std::abs(zoom) * dir()) / 2;
        a = centre - halfLen;
        b = centre + halfLen;
    }
    restrictX1X2(ConserveCenter, a, b);
    setVisible(a, b);
}

void ScrollZoomWidget::setScrollZoomArea(double x1, double x2, ConserveMode mode)
{
    restrictX1X2(mode, x1, x2);
    setVisible(x1, x2);
}

void ScrollZoomWidget::setX1(double x)
{
    // Moves the start while keeping the current length.
    double b = x + (m_x2 - m_x1);
    restrictX1X2(ConserveX1, x, b);
    setVisible(x, b);
}

void ScrollZoomWidget::scrollByValue(double dx) { setX1(m_x1 + dx); }

// Without under-zoom, the zoom must be high enough for the content to fill pixelB. For example,
// 1000 units over 500 pixels need a zoom of at least 0.5.
double ScrollZoomWidget::limitZoomF(double zoom) const
{
    zoom = std::min(zoom, m_maxZoomF);
    zoom = std::max(zoom, m_minZoomF);
    if (m_underZoomMode == UnderZoomOff)
        zoom = std::max(zoom, m_pixelB / std::abs(m_x3 - m_x0));
    return zoom;
}

// The factor that can actually be applied. At zoom 2 with a maximum of 3, f = 2 gives
// limitZoomF(4) = 3, so the result is 1.5.
double ScrollZoomWidget::limitZoomFChange(double f) const { return limitZoomF(zoomF() * f) / zoomF(); }

bool ScrollZoomWidget::isUnderZoomX1() const { return isBefore(m_x1, m_x0); }

bool ScrollZoomWidget::isUnderZoomX2() const { return isAfter(m_x2, m_x3); }

double ScrollZoomWidget::underZoomX1Size() const { return isUnderZoomX1() ? std::abs(m_x1 - m_x0) : 0.0; }

double ScrollZoomWidget::underZoomX2Size() const { return isUnderZoomX2() ? std::abs(m_x3 - m_x2) : 0.0; }

void ScrollZoomWidget::getPixelValues(int& offset, int& end, int& contentLength) const
{
    // Content length in pixels. When under-zoomed it is capped at pixelB; otherwise the range lies
    // inside the content, so it is at least pixelB.
    contentLength = roundPixHalfUp(std::abs(m_x3 - m_x0) * zoomF());
    const bool under1 = isUnderZoomX1();
    const bool under2 = isUnderZoomX2();
    if (under1 || under2)
        contentLength = std::max(std::min(contentLength, m_pixelB), 1);
    else
        contentLength = std::max(contentLength, m_pixelB);

    // The pixel of the content shown at the client's first pixel; negative when the range starts
    // before the content.
    offset = roundPixHalfUp((m_x1 - m_x0) * zoomFSigned());
    end = offset + m_pixelB;

    // Rounding may leave the last content pixel one off the client's edge.
    bool repair;
    if (under1)
        repair = contentLength > end;
    else if (under2)
        repair = end < contentLength;
    else
        repair = end > contentLength;
    if (repair) {
        offset = contentLength - m_pixelB;
        end = contentLength;
    }
}

void ScrollZoomWidget::getPixelContentArea(int& p0, int& p1) const
{
    int offset, end, contentLength;
    getPixelValues(offset, end, contentLength);
    // Content area in client pixels: it starts after any negative offset and is at most pixelB
    // long.
    p0 = std::max(0, -offset);
    p1 = p0 + std::min(contentLength, m_pixelB);
}

// Finds the x1 that brings [a, b] plus the margin into view by the smaller shift. It returns false
// when the area is empty after clamping to the content, or when no shift is needed. With a visible
// range 0..10 and an area 12..14, the shifts are 12 and 4, so x1 becomes 4. An area that reaches
// past both edges causes no shift.
bool ScrollZoomWidget::calcX1ForVisibleArea(double a, double b, double& x1, bool useGivenX1, int marginPix) const
{
    double ca = m_x1, cb = m_x2;
    if (useGivenX1) {
        ca = x1;
        cb = x1 + (m_x2 - m_x1);
        restrictX1X2(ConserveX1, ca, cb);
    }
    x1 = ca;

    const double margin = std::max(marginPix, 0) / zoomFSigned();
    a -= margin;
    b += margin;
    if (isBefore(a, m_x0))
        a = m_x0;
    if (isAfter(a, m_x3))
        a = m_x3;
    if (isBefore(b, m_x0))
        b = m_x0;
    if (isAfter(b, m_x3))
        b = m_x3;
    if (!isBefore(a, b))
        return false;

    const double d0 = a - ca;
    const double d1 = b - cb;
    double shift = 0;
    if ((isAfter(a, ca) && isAfter(b, cb)) || (isBefore(a, ca) && isBefore(b, cb)))
        shift = std::abs(d0) < std::abs(d1) ? d0 : d1;
    if (shift == 0)
        return false;
    x1 += shift;
    return true;
}

void ScrollZoomWidget::setX1Anim(double target, double seconds, const QEasingCurve& curve)
{
    stopAnim();
    if (isUnderZoom())
        return;
    // The last start at which the current length still fits in the content.
    const double last = m_x3 - (m_x2 - m_x1);
    if (isAfter(target, last))
        target = last;
    if (isBefore(target, m_x0))
        target = m_x0;
    // A change of one pixel or less is applied at once, without animation.
    if (std::abs(zoomF() * (target - m_x1)) <= 1) {
        setX1(target);
        return;
    }
    // Animates the property named "x1" from the current start to the target over the given
    // seconds.
    m_anim = new QPropertyAnimation(this, "x1", this);
    m_anim->setDuration(roundPixHalfUp(seconds * 1000));
    m_anim->setStartValue(m_x1);
    m_anim->setEndValue(target);
    m_anim->setEasingCurve(curve);
    m_anim->start();
}

void ScrollZoomWidget::stopAnim()
{
    if (!m_anim)
        return;
    m_anim->stop();
    // Deleting clears the QPointer, so isAnimRunning() and the next stopAnim() see no animation.
    delete m_anim.data();
}

bool ScrollZoomWidget::isAnimRunning() const { return m_anim && m_anim->state() == QAbstractAnimation::Running; }

void ScrollZoomWidget::setScrollPageF(double f)
{
    // The page fraction is at most 1; 0 disables paging in mousePressEvent.
    f = std::min(f, 1.0);
    m_scrollPageF = f > 0 ? f : 0;
}

void ScrollZoomWidget::setWheelScrollF(double f) { m_wheelScrollF = f > 0 ? f : 0; }

// At least 1; wheelEvent zooms only when the factor exceeds 1.
void ScrollZoomWidget::setWheelZoomF(double f) { m_wheelZoomF = f > 1 ? f : 1; }

double ScrollZoomWidget::getLastManControlTime()
{
    // A drag in progress counts as manual control at this moment, even without mouse moves.
    if (m_dragging)
        m_lastManControlTime = getTickSecs();
    return m_lastManControlTime;
}

double ScrollZoomWidget::forceLastManControlTime()
{
    m_lastManControlTime = getTickSecs();
    return m_lastManControlTime;
}

// ---- Presentation --------------------------------------------------------------------------

void ScrollZoomWidget::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    adaptSizePolicy();
    recalcGraphValues();
    forceNewBackground();
    updateGeometry();
    update();
}

// Margins on both sides, plus the band thickness and the funnel strip.
int ScrollZoomWidget::acrossExtent() const { return 2 * m_margin + m_thickness + funnelOffset(); }

QSize ScrollZoomWidget::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(0, acrossExtent()) : QSize(acrossExtent(), 0);
}

QSize ScrollZoomWidget::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(50, acrossExtent()) : QSize(acrossExtent(), 50);
}

void ScrollZoomWidget::adaptSizePolicy()
{
    if (m_orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

int ScrollZoomWidget::valueToPix(double v) const { return roundPixHalfUp(m_pixScale.dToPixD(v)); }

void ScrollZoomWidget::recalcGraphValues()
{
    // At least 2 pixels, so the scale has two distinct ends.
    m_pixLength = std::max(2, m_orientation == Qt::Horizontal ? width() : height());
    // When under-zoomed, the visible range spans the widget and the content appears as a part of
    // it. Otherwise the whole content spans the widget and the bar shows the visible part.
    if (isUnderZoom())
        m_pixScale.init(0, m_pixLength - 1, m_x1, m_x2);
    else
        m_pixScale.init(0, m_pixLength - 1, m_x0, m_x3);

    m_barPx0 = valueToPix(m_x1);
    m_barPx1 = valueToPix(m_x2);
    // Widens a short bar to m_minBarLength, then keeps it inside the widget. With a minimum of 8,
    // a bar at 100..102 (3 pixels) gives d = 5 and becomes 98..105.
    const int d = m_minBarLength - (m_barPx1 - m_barPx0 + 1);
    if (d > 0) {
        m_barPx0 -= d / 2;
        m_barPx1 += (d + 1) / 2;
        m_barPx0 = std::max(0, std::min(m_barPx0, m_pixLength - m_minBarLength));
        m_barPx1 = std::min(m_pixLength - 1, std::max(m_barPx1, m_minBarLength - 1));
    }
    // Pixels per value unit over the whole range, used by dragTo; the sign follows the direction.
    m_pixPerUnit = m_pixLength / (m_x3 - m_x0);

    // The background depends on the under-zoom margins, so a new one is requested whenever they
    // change.
    if (!sameValue(underZoomX1Size(), m_backgrUnderZoom1) || !sameValue(underZoomX2Size(), m_backgrUnderZoom2))
        forceNewBackground();
}

void ScrollZoomWidget::forceNewBackground()
{
    delete m_backgr;
    m_backgr = nullptr;
    // The receiver may set m_backgr to a new pixmap, whose length along the axis must equal
    // m_pixLength. Its extent across the axis becomes the band thickness; without a pixmap the
    // default thickness is used.
    emit si_getBackgrPixmap(m_pixLength, m_backgr);
    m_backgrUnderZoom1 = underZoomX1Size();
    m_backgrUnderZoom2 = underZoomX2Size();

    int thickness = m_defThickness;
    if (m_backgr) {
        const bool horizontal = m_orientation == Qt::Horizontal;
        if (horizontal && m_backgr->width() != m_pixLength)
            ERR("ScrollZoomWidget::forceNewBackground - Pixmap has invalid width");
        if (!horizontal && m_backgr->height() != m_pixLength)
            ERR("ScrollZoomWidget::forceNewBackground - Pixmap has invalid height");
        thickness = horizontal ? m_backgr->height() : m_backgr->width();
    }
    if (thickness != m_thickness) {
        m_thickness = thickness;
        updateGeometry();
    }
    update();
}

QRectF ScrollZoomWidget::alongRect(double along0, double along1, double across0, double across1) const
{
    if (m_orientation == Qt::Horizontal)
        return QRectF(QPointF(along0, across0), QPointF(along1, across1));
    return QRectF(QPointF(across0, along0), QPointF(across1, along1));
}

QPointF ScrollZoomWidget::alongPoint(double along, double across) const
{
    return m_orientation == Qt::Horizontal ? QPointF(along, across) : QPointF(across, along);
}

int ScrollZoomWidget::alongPos(const QPointF& p) const
{
    return roundPixHalfUp(m_orientation == Qt::Horizontal ? p.x() : p.y());
}

int ScrollZoomWidget::acrossPos(const QPointF& p) const
{
    return roundPixHalfUp(m_orientation == Qt::Horizontal ? p.y() : p.x());
}

// A filled triangle: base 10 pixels wide across the axis at `along`, apex 5 pixels further in
// `direction` (-1 towards the start, +1 towards the end).
void ScrollZoomWidget::paintArrow(QPainter& p, double along, double across, int direction) const
{
    QPainterPath path;
    path.moveTo(alongPoint(along, across - 5));
    path.lineTo(alongPoint(along + 5 * direction, across));
    path.lineTo(alongPoint(along, across + 5));
    path.closeSubpath();
    p.fillPath(path, m_arrowCol);
}

void ScrollZoomWidget::markAreaPixels(const MarkArea& area, int& px0, int& px1) const
{
    // An empty or reversed area yields px1 < px0, so it paints nothing and still has pixels to
    // compare.
    if (area.pos0 < area.pos1) {
        px0 = valueToPix(area.pos0);
        px1 = valueToPix(area.pos1);
    } else {
        px0 = 0;
        px1 = -1;
    }
}

void ScrollZoomWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int len = m_pixLength;
    const int across = horizontal ? height() : width();
    const int funnelOff = funnelOffset();
    // Across the axis: the funnel strip, then the margin, then the band.
    const int band0 = funnelOff + m_margin;
    const int band1 = band0 + m_thickness; // exclusive

    p.fillRect(rect(), m_backgrCol);

    p.setPen(QPen(m_line0Col, 1));
    p.drawLine(alongPoint(0, 0.5), alongPoint(len, 0.5));
    p.setPen(QPen(m_line1Col, 1));
    p.drawLine(alongPoint(0, across - 0.5), alongPoint(len, across - 0.5));

    const int p0 = valueToPix(m_x0);
    const int p3 = valueToPix(m_x3);
    // Parts of the band outside the content are coloured as under-zoom.
    if (p0 > 0)
        p.fillRect(alongRect(0, p0, band0, band1), m_barUnderZoomCol);
    if (p3 + 1 < len)
        p.fillRect(alongRect(p3 + 1, len, band0, band1), m_barUnderZoomCol);
    if (p0 <= p3)
        p.fillRect(alongRect(p0, p3 + 1, band0, band1), m_barNormalCol);

    if (m_backgr)
        p.drawPixmap(alongPoint(0, band0), *m_backgr);

    p.setPen(QPen(m_markBorderCol, 1));
    for (MarkArea& area : m_markAreas) {
        // Stores the painted pixels so setMarkAreaPos can skip the repaint when they did not
        // change.
        markAreaPixels(area, area.paintedPix0, area.paintedPix1);
        if (!(area.pos0 < area.pos1))
            continue;
        p.setBrush(area.col);
        p.drawRect(alongRect(area.paintedPix0 + 0.5, area.paintedPix1 + 0.5, band0 + 0.5, band1 - 0.5));
    }

    const bool lit = m_hover || m_lightScroll || m_lightZoom;
    p.setPen(QPen(m_areaBorderCol, 1));
    p.setBrush(lit ? m_areaHoverCol : m_areaNormalCol);
    p.drawRect(alongRect(m_barPx0 + 0.5, m_barPx1 + 0.5, funnelOff + 0.5, across - 0.5));

    for (AxisCursor& cursor : m_cursors) {
        // Stored for the same comparison in setCursorPos.
        cursor.paintedPix = valueToPix(cursor.pos);
        p.setPen(cursor.pen);
        p.drawLine(alongPoint(cursor.paintedPix + 0.5, band0 + 0.5),
                   alongPoint(cursor.paintedPix + 0.5, band0 + m_thickness - 0.5));
    }

    if (m_funnelMode) {
        const int f0 = std::max(m_funnelPx0, 0);
        // The funnel joins the funnel area to the bar; a negative start makes it span the whole
        // length.
        const int f1 = m_funnelPx0 < 0 ? len : m_funnelPx1;
        QPainterPath funnel;
        funnel.moveTo(alongPoint(f0, 0));
        funnel.lineTo(alongPoint(f1, 0));
        funnel.lineTo(alongPoint(m_barPx1 + 1, m_funnelHeight));
        funnel.lineTo(alongPoint(m_barPx0, m_funnelHeight));
        funnel.closeSubpath();
        QLinearGradient gradient(alongPoint(0, 0), alongPoint(0, m_funnelHeight));
        gradient.setColorAt(0, m_funnel0Col);
        gradient.setColorAt(1, m_funnel1Col);
        p.fillPath(funnel, gradient);
    }

    if (!lit)
        return;
    const double centre = funnelOff + m_margin + m_thickness / 2 + 0.5;
    // A bar over 39 pixels gets the middle scroll arrows and inward zoom arrows at both edges.
    const bool isLong = m_barPx1 - m_barPx0 > 39;
    if ((m_hover || m_lightScroll) && isLong) {
        const double m = (m_barPx0 + m_barPx1) / 2 + 0.5;
        paintArrow(p, m - 1, centre, -1);
        paintArrow(p, m + 1, centre, 1);
    }
    if (m_hover || m_lightZoom || (m_lightScroll && !isLong)) {
        paintArrow(p, m_barPx0 + 0.5 - 2, centre, -1);
        paintArrow(p, m_barPx1 + 0.5 + 2, centre, 1);
        if (isLong) {
            paintArrow(p, m_barPx0 + 0.5 + 2, centre, 1);
            paintArrow(p, m_barPx1 + 0.5 - 2, centre, -1);
        }
    }
}

void ScrollZoomWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    recalcGraphValues();
    forceNewBackground();
}

void ScrollZoomWidget::enterEvent(QEvent*)
{
    m_hover = true;
    update();
}

void ScrollZoomWidget::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void ScrollZoomWidget::updateDragMode(int along, int across)
{
    // The funnel strip is not a drag target.
    if (across < funnelOffset()) {
        m_dragMode = -1;
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Gives mode 1 near the start edge, 2 near the end edge, 0 on the bar body and -1 elsewhere.
    // An edge counts within 2.5 pixels, and the 0.1 offsets place each edge's hotspot slightly
    // outside the bar. When both edges are in reach, the closer one wins, and ties go to the start
    // edge.
    const double d1 = std::abs(m_barPx0 - 0.1 - along);
    const double d2 = std::abs(m_barPx1 + 0.1 - along);
    int mode = -1;
    if (d1 <= 2.5)
        mode = 1;
    if (d2 <= 2.5 && !(mode == 1 && d1 <= d2))
        mode = 2;
    if (mode < 0 && m_barPx0 <= along && along <= m_barPx1)
        mode = 0;
    m_dragMode = mode;
    if (mode == 1 || mode == 2)
        setCursor(m_orientation == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else if (mode == 0)
        setCursor(Qt::ClosedHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void ScrollZoomWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int along = alongPos(event->localPos());
    // A press on the bar or an edge starts a drag and remembers the range at the press; dragTo
    // works from that range.
    if (m_dragMode >= 0) {
        if (m_dragging)
            return;
        m_pressPix = along;
        m_pressX1 = m_x1;
        m_pressX2 = m_x2;
        m_dragging = true;
        return;
    }
    // Paging happens only beside the bar and never under zoom.
    if (isUnderZoom() || acrossPos(event->localPos()) < funnelOffset() || m_scrollPageF == 0)
        return;
    const double page = m_scrollPageF * (m_x2 - m_x1);
    if (along < m_barPx0)
        setX1Anim(m_x1 - page, 0.3, QEasingCurve::InOutQuad);
    else if (along > m_barPx1)
        setX1Anim(m_x1 + page, 0.3, QEasingCurve::InOutQuad);
    forceLastManControlTime();
}

void ScrollZoomWidget::dragTo(int along)
{
    // Converts the pixel offset through the whole-range scale into values.
    const double offset = (along - m_pressPix) / m_pixPerUnit;
    double a = m_pressX1, b = m_pressX2;
    ConserveMode mode = ConserveCenter;
    const Qt::KeyboardModifiers mods = queryKeyboardModifiersX();
    // Ctrl or Shift moves only the dragged edge. Otherwise both edges move symmetrically; e.g.
    // 10..20 with the start edge dragged by 3 units becomes 13..17, and neither edge passes the
    // centre 15.
    const bool oneEdge = mods & (Qt::ControlModifier | Qt::ShiftModifier);
    if (m_dragMode == 0) {
        a += offset;
        b += offset;
        mode = ConserveX1;
    } else if (oneEdge && m_dragMode == 2) {
        b += offset;
        if (isBefore(b, m_pressX1))
            b = m_pressX1;
        mode = ConserveX1;
    } else if (oneEdge && m_dragMode == 1) {
        a += offset;
        if (isAfter(a, m_pressX2))
            a = m_pressX2;
        mode = ConserveX2;
    } else {
        // Both edges move about the centre, neither across it.
        const double c = (m_pressX1 + m_pressX2) / 2;
        const double d = m_dragMode == 1 ? offset : -offset;
        a += d;
        b -= d;
        if (isAfter(a, c))
            a = c;
        if (isBefore(b, c))
            b = c;
    }
    restrictX1X2(mode, a, b);
    setVisible(a, b);
}

void ScrollZoomWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        dragTo(alongPos(event->localPos()));
    else
        updateDragMode(alongPos(event->localPos()), acrossPos(event->localPos()));
}

void ScrollZoomWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    forceLastManControlTime();
    m_dragging = false;
    updateDragMode(alongPos(event->localPos()), acrossPos(event->localPos()));
}

void ScrollZoomWidget::wheelEvent(QWheelEvent* event)
{
    event->ignore();
    const QPoint angle = event->angleDelta();
    const double steps = (std::abs(angle.y()) > std::abs(angle.x()) ? angle.y() : angle.x()) / 120.0;
    const bool control = event->modifiers() & Qt::ControlModifier;

    // Without Ctrl the wheel scrolls, and with Ctrl it zooms. The event is accepted even during a
    // drag, so it does not pass on.
    if (m_wheelScrollF > 0 && !control) {
        if (!m_dragging && !isUnderZoom()) {
            const QPoint pixel = event->pixelDelta();
            double offset;
            if (!pixel.isNull())
                offset = (m_orientation == Qt::Horizontal ? pixel.x() : pixel.y()) / zoomFSigned();
            else
                offset = (m_x2 - m_x1) * m_wheelScrollF * steps;
            if (offset != 0) {
                scrollByValue(-offset);
                forceLastManControlTime();
            }
        }
        event->accept();
    } else if (m_wheelZoomF > 1 && control) {
        if (!m_dragging) {
            const double f = std::pow(m_wheelZoomF, steps);
            if (f != 1) {
                setZoomF(f * zoomF());
                forceLastManControlTime();
            }
        }
        event->accept();
    }
}

// ---- Cursors and mark areas ----------------------------------------------------------------

int ScrollZoomWidget::cursorIndex(int id, const char* method) const
{
    for (int i = 0; i < m_cursors.size(); ++i)
        if (m_cursors[i].id == id)
            return i;
    ERR(QStringLiteral("ScrollZoomWidget::%1 - Invalid ID").arg(QLatin1String(method)));
}

int ScrollZoomWidget::markAreaIndex(int id, const char* method) const
{
    for (int i = 0; i < m_markAreas.size(); ++i)
        if (m_markAreas[i].id == id)
            return i;
    ERR(QStringLiteral("ScrollZoomWidget::%1 - Invalid ID").arg(QLatin1String(method)));
}

int ScrollZoomWidget::addCursor(double pos, const QPen& pen)
{
    // The new id is one past the largest existing id, starting at 1; ids 1 and 3 give 4.
    int id = 1;
    for (const AxisCursor& c : qAsConst(m_cursors))
        id = std::max(id, c.id + 1);
    // An impossible painted pixel, so the first setCursorPos always finds a difference.
    m_cursors.append({id, pos, pen, std::numeric_limits<int>::min()});
    update();
    return id;
}

void ScrollZoomWidget::removeCursor(int id)
{
    m_cursors.remove(cursorIndex(id, "removeCursor"));
    update();
}

void ScrollZoomWidget::setCursorPos(int id, double pos)
{
    AxisCursor& c = m_cursors[cursorIndex(id, "setCursorPos")];
    c.pos = pos;
    if (valueToPix(pos) != c.paintedPix)
        update();
}

double ScrollZoomWidget::cursorPos(int id) const { return m_cursors[cursorIndex(id, "cursorPos")].pos; }

void ScrollZoomWidget::setCursorPen(int id, const QPen& pen)
{
    m_cursors[cursorIndex(id, "setCursorPen")].pen = pen;
    update();
}

QPen ScrollZoomWidget::cursorPen(int id) const { return m_cursors[cursorIndex(id, "cursorPen")].pen; }

int ScrollZoomWidget::addMarkArea(double pos0, double pos1, const QColor& col)
{
    int id = 1;
    for (const MarkArea& a : qAsConst(m_markAreas))
        id = std::max(id, a.id + 1);
    m_markAreas.append({id, pos0, pos1, col, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
    update();
    return id;
}

void ScrollZoomWidget::removeMarkArea(int id)
{
    m_markAreas.remove(markAreaIndex(id, "removeMarkArea"));
    update();
}

void ScrollZoomWidget::setMarkAreaPos(int id, double pos0, double pos1)
{
    MarkArea& area = m_markAreas[markAreaIndex(id, "setMarkAreaPos")];
    area.pos0 = pos0;
    area.pos1 = pos1;
    int px0, px1;
    markAreaPixels(area, px0, px1);
    // Repaints only if the area's pixels differ from those last painted.
    if (px0 != area.paintedPix0 || px1 != area.paintedPix1)
        update();
}

void ScrollZoomWidget::getMarkAreaPos(int id, double& pos0, double& pos1) const
{
    const MarkArea& area = m_markAreas[markAreaIndex(id, "getMarkAreaPos")];
    pos0 = area.pos0;
    pos1 = area.pos1;
}

void ScrollZoomWidget::setMarkAreaCol(int id, const QColor& col)
{
    m_markAreas[markAreaIndex(id, "setMarkAreaCol")].col = col;
    update();
}

QColor ScrollZoomWidget::markAreaCol(int id) const { return m_markAreas[markAreaIndex(id, "markAreaCol")].col; }

// ---- Funnel and lighting -------------------------------------------------------------------

void ScrollZoomWidget::setFunnelMode(bool on)
{
    m_funnelMode = on;
    updateGeometry();
    update();
}

void ScrollZoomWidget::setFunnelArea(int px0, int px1)
{
    m_funnelPx0 = px0;
    m_funnelPx1 = px1;
    // The funnel area is drawn only in funnel mode, so no repaint is needed otherwise.
    if (m_funnelMode)
        update();
}

void ScrollZoomWidget::setLightening(bool scroll, bool zoom)
{
    if (scroll == m_lightScroll && zoom == m_lightZoom)
        return;
    m_lightScroll = scroll;
    m_lightZoom = zoom;
    update();
}
