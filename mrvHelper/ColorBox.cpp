/*
 * Paints a sunken framed swatch of the current colour, or a centred text in its place: the first
 * text for an invalid colour, the second for alpha 0. Translucent colours are drawn over a
 * black-and-white board, so their transparency shows. Setting a colour also refreshes the tooltip
 * and triggers a repaint.
 */
#include "mrvHelper/ColorBox.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace MrvHelper {

ColorBox::ColorBox(QWidget* parent)
    : QWidget(parent)
    , m_texts({tr("unterschiedlich"), tr("ungefüllt")})
{
    // The hint grows to the larger text's bounding box, starting from 100×20, and then adds a
    // 20×10 margin.
    QSize s(100, 20);
    for (const QString& t : m_texts) {
        const QRect br = fontMetrics().boundingRect(t);
        s = s.expandedTo(br.size());
    }
    m_sizeHint = s + QSize(20, 10);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void ColorBox::setCurrColor(const QColor& c)
{
    if (c == m_currColor)
        return;
    m_currColor = c;
    setToolTip(tooltipForColor(c));
    update();
}

void ColorBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    QStyleOptionFrame frame;
    frame.rect = rect();
    frame.lineWidth = lineWidth;
    frame.midLineWidth = 1;
    frame.state = QStyle::State_Enabled | QStyle::State_Sunken;
    frame.palette = palette();
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);

    const QRect inner = rect().adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth);
    QString text;
    if (!m_currColor.isValid())
        text = m_texts[0];
    else if (m_currColor.alpha() == 0)
        text = m_texts[1];

    if (!text.isEmpty()) {
        p.fillRect(inner, QColor(240, 240, 240));
        p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // Alpha 255 skips the board. Alpha 0 never gets here, because it already returned with text
    // above.
    if (m_currColor.alpha() <= 254) {
        // A black-and-white board shows through translucent colours.
        p.fillRect(inner, Qt::white);
        // The four black cells sit in two rows, offset by a quarter width. With an 80×20 inside, q
        // = 20 and h = 10, so the top cells start at x 0 and 40 and the bottom ones at 20 and 60.
        const int q = inner.width() / 4;
        const int h = inner.height() / 2;
        const QSize cell(inner.width() - 3 * q, inner.height() - h);
        const QPoint corners[4] = {{inner.left(), inner.top()},
                                   {inner.left() + 2 * q, inner.top()},
                                   {inner.left() + q, inner.top() + h},
                                   {inner.left() + 3 * q, inner.top() + h}};
        for (const QPoint& c : corners)
            p.fillRect(QRect(c, cell), Qt::black);
    }
    p.fillRect(inner, m_currColor);
}

} // namespace MrvHelper
