/*
 * Paints a gradient wedge behind a stock slider. The style sheet makes the groove transparent and
 * styles the handle. The slider reports either a narrow or a normal width. paintEvent draws the
 * wedge and its dividers inside a painter scope, then lets QSlider draw the handle on top.
 * setNumAreas and enableMinWidth repaint or relayout only when the value really changes.
 */
#include "gui/managers/widgets/VolumeSlider.h"

#include "gui/managers/painterGuards.h"
#include "gui/managers/paintTools.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

VolumeSlider::VolumeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { margin: 0px 0px; border: 0px; background: rgba(0,0,0, 0);}"
        "QSlider::handle:horizontal { margin: 0px 0px; border: 1px solid rgb(64,64,64); background: rgba(200,200,200, "
        "128); width: 6px; border-radius: 2px;}"));
}

QSize VolumeSlider::sizeHint() const
{
    // Only the width is set here; the height stays QSlider's.
    return QSize(m_minWidthMode ? m_minWidth : m_normalWidth, QSlider::sizeHint().height());
}

QSize VolumeSlider::minimumSizeHint() const
{
    return QSize(m_minWidth, QSlider::minimumSizeHint().height());
}

void VolumeSlider::setNumAreas(int n)
{
    if (n == m_numAreas)
        return;
    m_numAreas = n;
    update();
}

void VolumeSlider::enableMinWidth(bool on)
{
    if (on == m_minWidthMode)
        return;
    m_minWidthMode = on;
    updateGeometry();
}

void VolumeSlider::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        AntiAlias aa(&painter, true);
        const int w = width();
        const int h = height();
        QColor left(120, 220, 255);
        QColor right(0, 180, 255);
        if (!isEnabled()) {
            const QColor grey(180, 180, 180);
            // A disabled slider blends both gradient ends with grey.
            left = getMixRGBColor(0.9, left, grey);
            right = getMixRGBColor(0.9, right, grey);
        }
        QLinearGradient gradient(0, 0, w, 0);
        gradient.setColorAt(0, left);
        gradient.setColorAt(1, right);
        Pen pen(&painter, NO_PEN);
        Brush brush(&painter, QBrush(gradient));
        // The triangle rises from 3 px above the bottom at the left edge to 3 px below the top at
        // the right edge.
        painter.drawPolygon(QPolygonF({QPointF(0, h - 3), QPointF(w, 3), QPointF(w, h - 3)}));

        pen.set(palette().color(QPalette::Window), 1);
        for (int i = 1; i < m_numAreas; ++i) {
            const double f = double(i) / m_numAreas;
            // Example: with w = 70 and 4 areas, the lines sit at x 17.5, 35.5 and 52.5. Each line
            // reaches up to the wedge's slope at its fraction, so it stays inside the wedge.
            const double x = int(w * f) + 0.5;
            drawLineD(&painter, x, (h - 3) - f * (h - 6), x, h - 3);
        }
    }
    // Runs after the painter's scope has closed, so QSlider can open its own painter on the
    // widget.
    QSlider::paintEvent(event);
}
