/*
 * ClickSliderStyle is a proxy style that makes any mouse button set the slider straight to the
 * clicked value. VolumeSlider installs one for its own lifetime. On each paint it fills one wedge,
 * or two wedges from the middle in symmetric mode, then draws marker lines at the listed values
 * and hands over to QSlider for the groove and handle. Setters repaint only on a real change;
 * enableMinWidth instead triggers a new layout, because it changes the width hint.
 */
#include "mrvHelper/VolumeSlider.h"

#include "mrvHelper/paintTools.h"
#include "mrvHelper/painterGuards.h"

#include <QPainter>
#include <QtMath>

namespace MrvHelper {

ClickSliderStyle::ClickSliderStyle()
    : QProxyStyle()
{
}

int ClickSliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    // The style hint returns the set of buttons that set the value directly instead of paging.
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

VolumeSlider::VolumeSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    m_clickStyle = new ClickSliderStyle;
    setStyle(m_clickStyle);
}

VolumeSlider::~VolumeSlider()
{
    // The widget must not point to its own style while the base classes tear down.
    setStyle(nullptr);
    // Deleted only after the widget has been detached from it.
    delete m_clickStyle;
}

void VolumeSlider::setNumAreas(int n)
{
    if (n == m_numAreas)
        return;
    m_numAreas = n;
    update();
}

void VolumeSlider::setSymmetric(bool b)
{
    if (b == m_symmetric)
        return;
    m_symmetric = b;
    update();
}

void VolumeSlider::setMarkers(const QList<int>& markers)
{
    if (markers == m_markers)
        return;
    m_markers = markers;
    update();
}

void VolumeSlider::enableMinWidth(bool b)
{
    if (b == m_minWidthMode)
        return;
    m_minWidthMode = b;
    // The preferred width in sizeHint depends on this mode, so the layout must be told.
    updateGeometry();
}

QSize VolumeSlider::sizeHint() const
{
    // Preferred width is 50 in minimum-width mode, else 70; height is at least 16.
    return QSize(m_minWidthMode ? m_minWidth : m_prefWidth,
                 qMax(m_minHeight, QSlider::sizeHint().height()));
}

QSize VolumeSlider::minimumSizeHint() const
{
    return QSize(m_minWidth, qMax(m_minHeight, QSlider::minimumSizeHint().height()));
}

void VolumeSlider::paintTriangle(QPainter& p, int x0, int yTop, int x1, int yBottom, int count)
{
    QColor color = m_colorTriangle;
    // Disabled sliders mix the wedge colour with a light grey.
    if (!isEnabled())
        color = getMixRGBColor(0.9, m_colorTriangle, QColor(180, 180, 180), 255);

    {
        Pen noPen(&p, QPen(Qt::NoPen));
        Brush brush(&p, QBrush(color, Qt::SolidPattern));
        // The corners are bottom at x0, bottom at x1 and top at x1, so the wedge rises toward x1.
        const QPointF wedge[3] = {QPointF(x0, yBottom), QPointF(x1, yBottom), QPointF(x1, yTop)};
        p.drawPolygon(wedge, 3);
    }

    if (count <= 1)
        return;
    // The separators take the colour of the background the slider stands on.
    const QPalette& pal = parentWidget() ? parentWidget()->palette() : palette();
    Pen pen(&p, pal.color(QPalette::Window), 1);
    for (int i = 1; i < count; ++i) {
        // Example for x0 = 0, x1 = 70, count = 4: i = 1 gives trunc(17.5) + 0.5 = 17.5, and i = 2
        // gives 35.5. The half-pixel offset centres the line on a column.
        const double x = std::trunc(x0 + double(x1 - x0) * i / count) + 0.5;
        // The line's top meets the slanted edge: yBottom 13, yTop 3, i = 1 gives 13 - 10 / 4 =
        // 10.5.
        const double y = yBottom - double(yBottom - yTop) * i / count;
        p.drawLine(QPointF(x, y), QPointF(x, yBottom));
    }
}

void VolumeSlider::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        AntiAlias antiAlias(&p, true);
        const int w = width();
        const int h = height();
        if (m_symmetric) {
            // Each half gets (m_numAreas + 1) / 2 areas, so an odd count rounds up per side.
            const int m = (m_numAreas + 1) / 2;
            paintTriangle(p, w / 2, 3, 0, h - 3, m);
            paintTriangle(p, w / 2, 3, w, h - 3, m);
        } else {
            paintTriangle(p, 0, 3, w, h - 3, m_numAreas);
        }
        // A zero range would divide by zero in the marker position, so markers are skipped then.
        if (minimum() < maximum()) {
            Pen pen(&p, QColor(0, 0, 0, 200), 1);
            for (int v : m_markers) {
                // Values outside the slider's range draw nothing.
                if (v < minimum() || v > maximum())
                    continue;
                // Markers span from m_markerMargin / 2 to w - 1 - m_markerMargin / 2. With range 0
                // to 100, w = 70 and margin 6: value 50 gives floor(31.5 + 3 + 0.5) = 35, value 0
                // gives 3 and value 100 gives 66.
                const int x = qFloor(double(v - minimum()) / (maximum() - minimum())
                                         * (w - 1 - m_markerMargin)
                                     + m_markerMargin / 2 + 0.5);
                p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, h - 3));
            }
        }
    }
    // Called after the painter is closed, so the handle is drawn over wedge and markers.
    QSlider::paintEvent(e);
}

} // namespace MrvHelper
