/*
 * Ties a content widget to up to two ScrollZoomWidget axes. Each axis's si_update reaches
 * on_xScrZUpdate or on_yScrZUpdate, which reread the pixel offset, end and content length. They
 * then call doScrZUpdate with a pure pixel scroll, or with a repaint when the visible span or
 * content length changed. resizeEvent pushes the widget's size into the axes as their pixel length
 * and rereads the values, so axis and widget agree. The wheel scrolls, or with Ctrl zooms both
 * axes by one factor. A 50 ms timer, started by a chosen mouse button, scrolls while the cursor is
 * near an edge.
 */
#include "gui/recogView/ScrollZoomClientWidget.h"

#include "gui/managers/keyTools.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include "sysTools.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

ScrollZoomClientWidget::ScrollZoomClientWidget(ScrollZoomWidget* xScrZ, ScrollZoomWidget* yScrZ, QWidget* parent,
                                               Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_autoScrollTimer(new QTimer(this))
{
    // Watching itself lets eventFilter see button presses before the widget's own mouse handlers,
    // which may accept them.
    installEventFilter(this);
    m_autoScrollTimer->setInterval(50);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &ScrollZoomClientWidget::on_autoScrollTimer);
    setXScrZ(xScrZ);
    setYScrZ(yScrZ);
    setAutoFillBackground(true);
    // Reads the initial pixel values so scrollPosPix() and contentRect() are meaningful before the
    // first si_update arrives.
    adaptXScrZValues();
    adaptYScrZValues();
}

// Moves the si_update connection from the old axis to the new one, so a replaced axis no longer
// drives this client.
void ScrollZoomClientWidget::connectAxis(ScrollZoomWidget* oldAxis, ScrollZoomWidget* newAxis,
                                         void (ScrollZoomClientWidget::*slot)())
{
    if (oldAxis)
        disconnect(oldAxis, &ScrollZoomWidget::si_update, this, slot);
    if (newAxis)
        connect(newAxis, &ScrollZoomWidget::si_update, this, slot);
}

void ScrollZoomClientWidget::setXScrZ(ScrollZoomWidget* axis)
{
    if (axis == m_xScrZ)
        return;
    connectAxis(m_xScrZ, axis, &ScrollZoomClientWidget::on_xScrZUpdate);
    m_xScrZ = axis;
}

void ScrollZoomClientWidget::setYScrZ(ScrollZoomWidget* axis)
{
    if (axis == m_yScrZ)
        return;
    connectAxis(m_yScrZ, axis, &ScrollZoomClientWidget::on_yScrZUpdate);
    m_yScrZ = axis;
}

ScrollZoomClientWidget::PixelValues ScrollZoomClientWidget::readPixelValues(const ScrollZoomWidget* axis,
                                                                            int widgetLength)
{
    PixelValues v;
    if (axis) {
        axis->getPixelValues(v.offset, v.end, v.length);
    } else {
        v.offset = 0;
        // Without an axis the direction shows exactly the widget: offset 0, and end and length
        // equal to its size. The size is at least 1, so a zero-size widget still has a non-empty
        // range.
        v.end = v.length = std::max(widgetLength, 1);
    }
    return v;
}

void ScrollZoomClientWidget::adaptXScrZValues() { m_xPix = readPixelValues(m_xScrZ, width()); }

void ScrollZoomClientWidget::adaptYScrZValues() { m_yPix = readPixelValues(m_yScrZ, height()); }

QRect ScrollZoomClientWidget::contentRect() const
{
    // With pixel length 300, offset -30 and content length 200 (under-zoom at the start), content
    // starts at x = 30 and is min(200, 270 - (-30)) = 200 pixels wide.
    return QRect(std::max(0, -m_xPix.offset), std::max(0, -m_yPix.offset),
                 std::min(m_xPix.length, m_xPix.end - m_xPix.offset), std::min(m_yPix.length, m_yPix.end - m_yPix.offset));
}

bool ScrollZoomClientWidget::updatePixelValues(const ScrollZoomWidget* axis, int widgetLength, PixelValues& values,
                                               int& delta)
{
    const PixelValues old = values;
    values = readPixelValues(axis, widgetLength);
    delta = values.offset - old.offset;
    // True only when content length and visible span are both unchanged, so the offset is all that
    // moved.
    return values.length == old.length && values.end - values.offset == old.end - old.offset;
}

void ScrollZoomClientWidget::on_xScrZUpdate()
{
    int d;
    // A false result (zoom or resize) repaints everything; a true result with d == 0 means nothing
    // changed, and nothing is done.
    if (!updatePixelValues(m_xScrZ, width(), m_xPix, d))
        doScrZUpdate(false, 0, 0);
    else if (d != 0)
        doScrZUpdate(true, d, 0);
}

void ScrollZoomClientWidget::on_yScrZUpdate()
{
    int d;
    if (!updatePixelValues(m_yScrZ, height(), m_yPix, d))
        doScrZUpdate(false, 0, 0);
    else if (d != 0)
        doScrZUpdate(true, 0, d);
}

void ScrollZoomClientWidget::doScrZUpdate(bool scrolled, int dx, int dy)
{
    // Default reaction: let Qt shift the existing pixels on a scroll, or schedule a full repaint
    // after a zoom.
    if (scrolled)
        scroll(-dx, -dy);
    else
        update();
}

void ScrollZoomClientWidget::scrollBy(const QPointF& delta)
{
    if (m_xScrZ && delta.x() != 0)
        m_xScrZ->scrollByValue(delta.x());
    if (m_yScrZ && delta.y() != 0)
        m_yScrZ->scrollByValue(delta.y());
}

void ScrollZoomClientWidget::scrollByPix(const QPoint& delta)
{
    // Dividing by the signed zoom turns pixels into values, so on a reversed axis the value step
    // has the opposite sign.
    if (m_xScrZ && delta.x() != 0)
        m_xScrZ->scrollByValue(delta.x() / m_xScrZ->zoomFSigned());
    if (m_yScrZ && delta.y() != 0)
        m_yScrZ->scrollByValue(delta.y() / m_yScrZ->zoomFSigned());
}

void ScrollZoomClientWidget::zoomBy(double f)
{
    // A factor of 1 changes nothing, and non-positive factors are rejected.
    if (f <= 0 || f == 1)
        return;
    // Limiting the factor against each axis in turn yields a factor both can follow, so the ratio
    // between the two zooms is kept.
    if (m_xScrZ)
        f = m_xScrZ->limitZoomFChange(f);
    if (m_yScrZ)
        f = m_yScrZ->limitZoomFChange(f);
    if (m_xScrZ)
        m_xScrZ->setZoomF(m_xScrZ->zoomF() * f);
    if (m_yScrZ)
        m_yScrZ->setZoomF(m_yScrZ->zoomF() * f);
}

void ScrollZoomClientWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The axes keep their zoom: the time axis grows at its end, the vertical one about its centre.
    // A hidden pane keeps an old size (Qt may still deliver it, as when grabbing the view) and
    // must not impose it on the axes it shares with the shown panes.
    if (m_xScrZ && !isHidden())
        m_xScrZ->setPixelB(std::max(width(), 1), ScrollZoomWidget::ConserveX1);
    if (m_yScrZ && !isHidden())
        m_yScrZ->setPixelB(std::max(height(), 1), ScrollZoomWidget::ConserveCenter);
    // Also needed when setPixelB returns early because the length is unchanged, or when an axis is
    // hidden or missing, since then no si_update arrives.
    adaptXScrZValues();
    adaptYScrZValues();
}

void ScrollZoomClientWidget::wheelScroll(ScrollZoomWidget* axis, double valueDelta)
{
    // Negated so a positive wheel or pixel delta moves the visible range towards smaller values.
    axis->scrollByValue(-valueDelta);
    axis->forceLastManControlTime();
}

void ScrollZoomClientWidget::wheelEvent(QWheelEvent* event)
{
    event->ignore();
    const QPoint angle = event->angleDelta();
    // 120 angle units make one notch, and the dominant direction wins. For example, (0, 240) gives
    // 2 steps and (-120, 30) gives -1.
    const double steps = (std::abs(angle.y()) > std::abs(angle.x()) ? angle.y() : angle.x()) / 120.0;

    if (event->modifiers() & Qt::ControlModifier) {
        if (doWheelZoom(steps))
            event->accept();
        return;
    }

    // Axes whose wheelScrollF is 0 do not take part in wheel scrolling.
    ScrollZoomWidget* x = m_xScrZ && m_xScrZ->wheelScrollF() > 0 ? m_xScrZ.data() : nullptr;
    ScrollZoomWidget* y = m_yScrZ && m_yScrZ->wheelScrollF() > 0 ? m_yScrZ.data() : nullptr;
    if (!x && !y)
        return;
    const QPoint pixel = event->pixelDelta();
    // Pixel deltas, as from a touchpad, scroll each axis by its own component converted to values.
    if (!pixel.isNull()) {
        if (x)
            wheelScroll(x, pixel.x() / x->zoomFSigned());
        if (y)
            wheelScroll(y, pixel.y() / y->zoomFSigned());
    } else {
        // With both axes, Shift chooses the vertical one.
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        ScrollZoomWidget* axis = x && y ? (shift ? y : x) : (x ? x : y);
        // With wheelScrollF 0.1, one step and a visible range of 10 units, the range moves by 1
        // unit.
        wheelScroll(axis, axis->wheelScrollF() * steps * (axis->x2() - axis->x1()));
    }
    event->accept();
}

bool ScrollZoomClientWidget::doWheelZoom(double steps)
{
    ScrollZoomWidget* x = m_xScrZ && m_xScrZ->wheelZoomF() > 0 ? m_xScrZ.data() : nullptr;
    ScrollZoomWidget* y = m_yScrZ && m_yScrZ->wheelZoomF() > 0 ? m_yScrZ.data() : nullptr;
    if (!x && !y)
        return false;
    // With wheel factors 1.2 and 1.4 the base is 1.3; one step back (steps = -1) gives f = 1/1.3.
    const double base = x && y ? (x->wheelZoomF() + y->wheelZoomF()) / 2 : (x ? x : y)->wheelZoomF();
    double f = std::pow(base, steps);
    // One factor for both axes: what one cannot follow is not applied to the other either.
    if (m_xScrZ)
        f = m_xScrZ->limitZoomFChange(f);
    if (m_yScrZ)
        f = m_yScrZ->limitZoomFChange(f);
    // Only axes with a positive wheel factor are zoomed, although the factor was limited against
    // both axes.
    for (ScrollZoomWidget* axis : {x, y}) {
        if (!axis)
            continue;
        axis->setZoomF(axis->zoomF() * f);
        axis->forceLastManControlTime();
    }
    return true;
}

void ScrollZoomClientWidget::setAutoScrollParams(int edge, double speed)
{
    m_autoScrollEdge = edge;
    m_autoScrollSpeed = speed;
}

void ScrollZoomClientWidget::getAutoScrollarams(int& edge, double& speed) const
{
    edge = m_autoScrollEdge;
    speed = m_autoScrollSpeed;
}

bool ScrollZoomClientWidget::isAutoScrollRunning() const { return m_autoScrollTimer->isActive(); }

bool ScrollZoomClientWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A client filled by a child widget watches that child's presses too.
    const bool own = watched == this || (m_autoScrollWidget && watched == m_autoScrollWidget.data());
    if (own && event->type() == QEvent::MouseButtonPress) {
        const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
        // The global position is mapped so that presses in the watched child are tested against
        // the client's area. The modifiers are stored so the timer can notice when they change.
        if ((mouse->button() & m_autoScrollButtons) && rect().contains(mapFromGlobal(mouse->globalPos()))) {
            m_autoScrollModifiers = int(mouse->modifiers());
            m_autoScrollTimer->start();
        }
    } else if (own && event->type() == QEvent::MouseButtonRelease) {
        // buttons() no longer contains the released button, so the timer stops only when no
        // auto-scroll button is held any more.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & m_autoScrollButtons))
            m_autoScrollTimer->stop();
    }
    return QWidget::eventFilter(watched, event);
}

int ScrollZoomClientWidget::autoScrollDepth(int pos, int length) const
{
    // The edge zones need room: with edge 10, a widget of 30 pixels or less never auto-scrolls.
    if (length <= 3 * m_autoScrollEdge)
        return 0;
    // Depth is negative before the start zone and positive past the end zone. With edge 10 and
    // length 200: pos 3 gives -7, pos 195 gives 6, pos 100 gives 0. Positions outside the widget
    // go deeper, e.g. pos -20 gives -30.
    if (pos < m_autoScrollEdge)
        return pos - m_autoScrollEdge;
    if (pos > length - 1 - m_autoScrollEdge)
        return pos - (length - 1 - m_autoScrollEdge);
    return 0;
}

QPoint ScrollZoomClientWidget::autoScrollStep(const QPoint& pos) const
{
    QPoint step;
    if (m_xScrZ)
        step.setX(roundPixHalfUp(autoScrollDepth(pos.x(), width()) * m_autoScrollSpeed));
    if (m_yScrZ)
        step.setY(roundPixHalfUp(autoScrollDepth(pos.y(), height()) * m_autoScrollSpeed));
    return step;
}

void ScrollZoomClientWidget::on_autoScrollTimer()
{
    // The cursor position is polled every tick, because a mouse held still sends no move events.
    const QPoint step = autoScrollStep(mapFromGlobal(QCursor::pos()));
    if (!step.isNull())
        scrollByPix(step);
    // A change of modifiers alone is also a reason to send a synthetic move, even when nothing
    // scrolled.
    const int modifiers = int(queryKeyboardModifiersX());
    if (modifiers != m_autoScrollModifiers)
        m_autoScrollModifiers = modifiers;
    else if (step.isNull())
        return;
    // A running drag follows the scrolled content or the changed modifiers.
    sendMouseMoveEvent(m_autoScrollWidget ? m_autoScrollWidget.data() : this);
}
