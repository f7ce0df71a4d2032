/*
 * Draws one icon centred in the widget over an optional background fill and, while the pointer is
 * inside, a hover highlight of the icon's size shaped as a rectangle or an ellipse. updatePixmap
 * renders the icon into m_pixmap whenever the icon, its size or the enabled state changes, so
 * paintEvent only draws the stored pixmap. Setters ignore unchanged values and ask for a repaint.
 */
#include "mrvHelper/IconLabel.h"

#include "mrvHelper/painterGuards.h"
#include "numTools.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace MrvHelper {

IconLabel::IconLabel(QWidget* parent)
    : QWidget(parent)
{
    // The icon size starts as a square of the style's button icon size.
    const int s = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    m_iconSize = QSize(s, s);
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconLabel::setIcon(const QIcon& icon)
{
    m_icon = icon;
    updatePixmap();
    update();
}

void IconLabel::setIconSize(const QSize& size)
{
    const QSize s(qMax(1, size.width()), qMax(1, size.height()));
    if (s == m_iconSize)
        return;
    m_iconSize = s;
    updatePixmap();
    // sizeHint is the icon size, so the layout must be told that it changed.
    updateGeometry();
    update();
}

void IconLabel::setBackgrColor(const QColor& c)
{
    if (c == m_backgrColor)
        return;
    m_backgrColor = c;
    update();
}

void IconLabel::setHoverColor(const QColor& c)
{
    if (c == m_hoverColor)
        return;
    m_hoverColor = c;
    update();
}

void IconLabel::setHoverShape(HoverShape s)
{
    if (s == m_hoverShape)
        return;
    m_hoverShape = s;
    update();
}

void IconLabel::updatePixmap()
{
    if (m_icon.isNull())
        return;
    m_pixmap = m_icon.pixmap(m_iconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
}

QSize IconLabel::sizeHint() const
{
    return m_iconSize;
}

void IconLabel::enterEvent(QEvent* e)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(e);
}

void IconLabel::leaveEvent(QEvent* e)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(e);
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_backgrColor.isValid())
        p.fillRect(rect(), m_backgrColor);

    if (m_hoverColor.isValid() && m_hovered) {
        // A centred box of the icon size: a 24-pixel-wide widget with a 16-pixel icon starts it at
        // x = 4.
        const QRect area((width() - m_iconSize.width()) / 2, (height() - m_iconSize.height()) / 2,
                         m_iconSize.width(), m_iconSize.height());
        if (m_hoverShape == HoverRect) {
            p.fillRect(area, m_hoverColor);
        } else {
            AntiAlias antiAlias(&p, true);
            Pen noPen(&p, QPen(Qt::NoPen));
            Brush brush(&p, QBrush(m_hoverColor, Qt::SolidPattern));
            p.drawEllipse(area);
        }
    }

    // updatePixmap leaves the previous pixmap in place when the icon is null, so the icon itself
    // is checked as well.
    if (!m_icon.isNull() && !m_pixmap.isNull()) {
        const double dpr = m_pixmap.devicePixelRatio();
        // Logical size of the pixmap: 32 pixels at ratio 2 is 16 wide, which centres in a 24-pixel
        // widget at x = 4.
        const int pw = RND(m_pixmap.width() / dpr);
        const int ph = RND(m_pixmap.height() / dpr);
        p.drawPixmap(QPoint(RND(0.5 * width() - 0.5 * pw), RND(0.5 * height() - 0.5 * ph)), m_pixmap);
    }
}

void IconLabel::changeEvent(QEvent* e)
{
    // The disabled look needs the pixmap to be rendered again in the other icon mode.
    if (e->type() == QEvent::EnabledChange) {
        updatePixmap();
        update();
    }
    QWidget::changeEvent(e);
}

} // namespace MrvHelper
