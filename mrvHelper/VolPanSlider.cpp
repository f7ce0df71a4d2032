/*
 * Paints a filled wedge (volume), two wedges spreading out from the middle (pan) or one tick line
 * per slider value (ticks), then lets QSlider draw its groove and handle on top. The kind is fixed
 * at construction. The colour and area count repaint only when they actually change. Clicks jump
 * the handle because the widget owns a ClickSliderStyle for its lifetime.
 */
#include "VolPanSlider.h"

#include "VolumeSlider.h"
#include "paintTools.h"
#include "painterGuards.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace MrvHelper {

VolPanSlider::VolPanSlider(enumType kind, QWidget* parent) : QSlider(Qt::Horizontal, parent), m_kind(kind)
{
    m_clickStyle = new ClickSliderStyle;
    setStyle(m_clickStyle);
}

VolPanSlider::~VolPanSlider()
{
    // Switch back to the application style before deleting m_clickStyle, so the widget never
    // refers to a freed style.
    setStyle(QApplication::style());
    delete m_clickStyle;
}

void VolPanSlider::setColorTriangle(const QColor& c)
{
    // Skip the repaint when the colour is unchanged; setNumAreas does the same.
    if (c == m_colorTriangle)
        return;
    m_colorTriangle = c;
    update();
}

void VolPanSlider::setNumAreas(int n)
{
    if (n == m_numAreas)
        return;
    m_numAreas = n;
    update();
}

QSize VolPanSlider::sizeHint() const
{
    // 128 pixels wide; the height is QSlider's hint, but at least 16 so the wedge stays visible.
    return QSize(128, qMax(16, QSlider::sizeHint().height()));
}

QSize VolPanSlider::minimumSizeHint() const
{
    return QSize(64, qMax(16, QSlider::sizeHint().height()));
}

void VolPanSlider::paintWedge(QPainter& p, double x0, double x1, int n)
{
    const double h = height();
    QColor color = m_colorTriangle;
    // A disabled slider mixes the wedge colour with a light grey.
    if (!isEnabled())
        color = getMixRGBColor(0.9, m_colorTriangle, QColor(0xb4, 0xb4, 0xb4), 255);
    {
        Pen noPen(&p, NO_PEN);
        Brush brush(&p, QBrush(color, Qt::SolidPattern));
        // The wedge starts as a point at x0 on the bottom edge and reaches full height at x1, so a
        // wedge grows toward x1 whichever side x1 is on.
        const QPointF wedge[3] = {QPointF(x0, h - 3), QPointF(x1, 3), QPointF(x1, h - 3)};
        p.drawPolygon(wedge, 3);
    }
    if (n <= 1)
        return;
    Pen pen(&p, palette().color(QPalette::Window), 1);
    for (int i = 1; i < n; ++i) {
        // Example with x0 = 3, x1 = 125, n = 4, i = 1: 3 + 122/4 = 33.5, truncated to 33, plus 0.5
        // gives 33.5, the centre of a pixel column, so the 1-pixel line stays sharp.
        const double x = std::trunc(x0 + (x1 - x0) * i / n) + 0.5;
        // The line's top follows the wedge's slanted edge; with h = 16 and i = 1 of 4: 13 - 0.25 *
        // 10 = 10.5.
        const double y = (h - 3) - double(i) / n * (h - 6);
        p.drawLine(QPointF(x, y), QPointF(x, h - 3));
    }
}

void VolPanSlider::paintTicks(QPainter& p)
{
    const int span = maximum() - minimum();
    const double w = width() - 3;
    const int h = height();
    Pen pen(&p, Qt::black, 1);
    for (int i = 0; i <= span; ++i) {
        // Ticks run from x = 4 to width - 3. With width 100 and span 4, tick 2 is at int(4 + 2 *
        // 93 / 4) = 50. A zero span gives a single tick at 4.
        const int x = span > 0 ? int(4 + i * (w - 4) / span) : 4;
        p.drawLine(x, 6, x, h - 6);
    }
}

void VolPanSlider::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        AntiAlias antiAlias(&p, true);
        const double w = width() - 3;
        switch (m_kind) {
        case typeVolume:
            paintWedge(p, 3, w, m_numAreas);
            break;
        case typePan: {
            const double m = width() / 2.0;
            // Each half gets (m_numAreas + 1) / 2 areas: 4 gives 2 per side and 5 gives 3.
            paintWedge(p, m, 3, (m_numAreas + 1) / 2);
            paintWedge(p, m, w, (m_numAreas + 1) / 2);
            break;
        }
        case typeTicks:
            paintTicks(p);
            break;
        }
    }
    // The painter's scope ends first, so QSlider's own painter draws the handle over the finished
    // wedge.
    QSlider::paintEvent(e);
}

} // namespace MrvHelper
