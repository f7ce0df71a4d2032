#include "mrvHelper/VolumeSlider.h"

#include "numTools.h"

#include <QPainter>
#include <QtMath>

namespace MrvHelper {

namespace {

// Channel-wise RGB mix, x = 0 gives c1 and x = 1 gives c2.
QColor mixRgb(double x, const QColor& c1, const QColor& c2, int alpha)
{
    x = qBound(0.0, x, 1.0);
    QColor c;
    c.setRgbF(c1.redF() * (1 - x) + c2.redF() * x, c1.greenF() * (1 - x) + c2.greenF() * x,
              c1.blueF() * (1 - x) + c2.blueF() * x);
    c.setAlpha(alpha);
    return c;
}

} // namespace

ClickSliderStyle::ClickSliderStyle()
    : QProxyStyle()
{
}

int ClickSliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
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
    updateGeometry();
}

QSize VolumeSlider::sizeHint() const
{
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
    if (!isEnabled())
        color = mixRgb(0.9, m_colorTriangle, QColor(180, 180, 180), 255);

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(color, Qt::SolidPattern));
    const QPointF wedge[3] = {QPointF(x0, yBottom), QPointF(x1, yBottom), QPointF(x1, yTop)};
    p.drawPolygon(wedge, 3);
    p.restore();

    if (count <= 1)
        return;
    // The separators take the colour of the background the slider stands on.
    const QPalette& pal = parentWidget() ? parentWidget()->palette() : palette();
    p.save();
    p.setPen(QPen(QBrush(pal.color(QPalette::Window), Qt::SolidPattern), 1));
    for (int i = 1; i < count; ++i) {
        const double x = std::trunc(x0 + double(x1 - x0) * i / count) + 0.5;
        const double y = yBottom - double(yBottom - yTop) * i / count;
        p.drawLine(QPointF(x, y), QPointF(x, yBottom));
    }
    p.restore();
}

void VolumeSlider::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const int w = width();
        const int h = height();
        if (m_symmetric) {
            const int m = (m_numAreas + 1) / 2;
            paintTriangle(p, w / 2, 3, 0, h - 3, m);
            paintTriangle(p, w / 2, 3, w, h - 3, m);
        } else {
            paintTriangle(p, 0, 3, w, h - 3, m_numAreas);
        }
        if (minimum() < maximum()) {
            p.setPen(QPen(QColor(0, 0, 0, 200), 1));
            for (int v : m_markers) {
                if (v < minimum() || v > maximum())
                    continue;
                const int x = qFloor(double(v - minimum()) / (maximum() - minimum())
                                         * (w - 1 - m_markerMargin)
                                     + m_markerMargin / 2 + 0.5);
                p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, h - 3));
            }
        }
    }
    QSlider::paintEvent(e);
}

} // namespace MrvHelper
