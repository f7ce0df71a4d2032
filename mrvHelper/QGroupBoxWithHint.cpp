/*
 * Paints the group box as usual, then, when m_showHint is set, draws m_hint in m_hintColor on a
 * button-coloured patch at the top right.
 */
#include "QGroupBoxWithHint.h"

#include <QPainter>
#include <QStyle>

namespace MrvHelper {

void QGroupBoxWithHint::paintEvent(QPaintEvent* e)
{
    QGroupBox::paintEvent(e);
    if (!m_showHint)
        return;
    QPainter p(this);
    const QRect b = fontMetrics().boundingRect(m_hint);
    const int w = b.width();
    const int h = b.height();
    const int right = rect().right();
    // The patch is w + h/4 wide and h tall, leaving h - h/4 pixels to its right.
    const QRect r(QPoint(right - w - h, 0), QPoint(right - h - 1 + h / 4, h - 1));
    p.fillRect(r, palette().color(QPalette::Button));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_hintColor);
    p.setPen(m_hintColor);
    style()->drawItemText(&p, r, Qt::AlignHCenter | Qt::AlignTop, pal, true, m_hint);
    p.setPen(palette().color(QPalette::Text));
}

} // namespace MrvHelper
