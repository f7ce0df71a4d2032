/*
 * Draws a level bar and a threshold marker, and lets the pointer drag the marker. resizeEvent
 * derives the bar geometry that paintEvent and the mouse handlers share. thresholdX maps the
 * threshold onto the bar's pixels. Mouse moves set the drag state to 0 or 1, a left press turns 1
 * into 2, and a release turns 2 back into 1. While in state 2, a move converts the pointer x back
 * into a threshold through setThreshold, which emits si_thrChanged only on a real change.
 */
#include "gui/managers/widgets/LevelWidget.h"

#include "gui/managers/painterGuards.h"
#include "gui/managers/paintTools.h"
#include "numTools.h"
#include "statTools.h"

#include <QLinearGradient>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {
// Levels and thresholds stay in 0..1; a value outside that range is pinned to the nearest end.
double clamp01(double x) { return std::min(1.0, std::max(0.0, x)); }
}

LevelWidget::LevelWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void LevelWidget::setLevel(double dLevel)
{
    m_level = clamp01(dLevel);
    update();
}

void LevelWidget::setThreshold(double dThr)
{
    const double previous = m_threshold;
    m_threshold = clamp01(dThr);
    update();
    // Compared after clamping, so setting the same value again, or another value pinned to the
    // same end, emits nothing.
    if (m_threshold != previous)
        emit si_thrChanged(m_threshold);
}

void LevelWidget::setThresholdVisible(bool bVis)
{
    m_thresholdVisible = bVis;
    // A hidden marker cannot stay hovered or dragged.
    if (!bVis)
        m_dragState = 0;
    update();
}

void LevelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Example: a 120x50 widget gives marker size 9, bottom max(40, 10) = 40, left 8 and right
    // max(110, 10) = 110.
    m_markerSize = RND(h * 0.18);
    // The max calls keep the bar at least one pixel tall and two pixels wide on tiny widgets.
    m_bottom = std::max(h - 1 - m_markerSize, m_markerSize + 1);
    m_left = std::max(m_markerSize - 1, 0);
    m_right = std::max(w - 2 - m_left, m_left + 2);
}

int LevelWidget::thresholdX() const
{
    // The same range as getAreaF in mouseMoveEvent, so a dragged x maps back onto the threshold it
    // came from.
    return getAreaInd(m_left, m_right - 1, m_threshold);
}

void LevelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int m = m_markerSize;
    const QPen frame(QColor(128, 128, 128), 1);
    {
        Pen pen(&painter, frame);
        Brush brush(&painter, QBrush(Qt::white));
        // Half-pixel offsets put the one-pixel frame on pixel centres, so antialiasing draws it
        // sharp.
        painter.drawRect(QRectF(QPointF(m_left + 0.5, m + 0.5), QPointF(m_right + 0.5, m_bottom + 0.5)));

        const int x = getAreaInd(m_left, m_right, m_level);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, QColor(255, 160, 160));
        gradient.setColorAt(1, QColor(255, 0, 0));
        brush.set(QBrush(gradient));
        painter.drawRect(QRectF(QPointF(m_left + 0.5, m + 0.5), QPointF(x + 0.5, m_bottom + 0.5)));
    }
    if (m_thresholdVisible)
        drawThresholdMarker(painter, thresholdX());
}

void LevelWidget::drawThresholdMarker(QPainter& painter, int t)
{
    const int m = m_markerSize;
    // Two passes: the dark one shades the right side, the grey one draws the line itself.
    struct Pass {
        QColor colour;
        double lineX;
        double rightEnd;
    };
    // In row i, each triangle spans from t - i to t + i plus the pass's right end, so the
    // triangles widen by one pixel per row on each side as they move away from the bar.
    for (const Pass& pass : {Pass{QColor(64, 64, 64), t + 1.5, 2.51}, Pass{QColor(128, 128, 128), t + 0.5, 0.51}}) {
        Pen pen(&painter, pass.colour, 1);
        drawLineD(&painter, pass.lineX, m + 0.5, pass.lineX, m_bottom + 0.5);
        for (int i = 0; i < m; ++i) {
            const double x1 = t - i + 0.49;
            const double x2 = t + i + pass.rightEnd;
            drawLineD(&painter, x1, m - i - 0.5, x2, m - i - 0.5);
            drawLineD(&painter, x1, m_bottom + i + 1.5, x2, m_bottom + i + 1.5);
        }
    }
}

void LevelWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragState == 1) {
        // The offset keeps the marker where it was grabbed instead of jumping it to the pointer.
        m_dragOffset = thresholdX() - event->pos().x();
        m_dragState = 2;
    }
}

void LevelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragState == 2)
        m_dragState = 1;
}

void LevelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (m_dragState == 2) {
        setThreshold(getAreaF(m_left, m_right - 1, x + m_dragOffset));
        return;
    }
    if (!m_thresholdVisible) {
        m_dragState = 0;
    } else {
        const int distance = std::abs(thresholdX() - x);
        const bool near = distance < 3;
        const bool insideBar = m_markerSize < y && y < m_bottom;
        // Inside the bar, the pointer hovers only within 2 pixels of the line; above or below the
        // bar, anywhere within the marker size of the line also counts.
        m_dragState = (insideBar ? near : (near || distance <= m_markerSize)) ? 1 : 0;
    }
    setCursor(m_dragState == 1 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}
