/*
 * Makes menus whose entries show a music-font glyph in place of an icon. A shared proxy style
 * widens the icon column, sizeHint makes sure that column is reserved, and paint lets the style
 * draw each entry without an icon before drawing the glyph into the column.
 */
#include "symbolMenu.h"

#include "musicGlyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace MrvHelper {

int symbolMenuProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_SmallIconSize)
        return base;
    // With a base of 16 and a font 14 pixels high, the result is max(32, 28) = 32.
    int size = 2 * base;
    if (option)
        size = qMax(size, 2 * option->fontMetrics.height());
    if (widget)
        size = qMax(size, 2 * QFontMetrics(widget->font()).height());
    return size;
}

symbolMenuProxyStyle* symMenuProxyStyle()
{
    // The QPointer goes null if the style is deleted, so the next call creates a new one.
    static QPointer<symbolMenuProxyStyle> style;
    if (!style) {
        style = new symbolMenuProxyStyle;
        style->setParent(qApp);
    }
    return style;
}

symbolMenu::symbolMenu(const QString& title, QMenu* parentMenu) : delegateMenu(title, parentMenu)
{
    setStyle(symMenuProxyStyle());
}

QSize symbolMenu::sizeHint() const
{
    const QList<QAction*> entries = actions();
    if (!entries.isEmpty() && entries.first()->icon().isNull()) {
        QPixmap dot(1, 1);
        dot.fill(Qt::transparent);
        entries.first()->setIcon(QIcon(dot));
    }
    return QMenu::sizeHint();
}

void symbolMenu::paint(QPainter* p, QStyleOptionMenuItem& option, const QAction* action) const
{
    const unsigned code = action->data().toUInt();
    QStyleOptionMenuItem entry = option;
    entry.maxIconWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // With the icon cleared, the style paints only the frame and the text, and the glyph takes the
    // icon's place.
    entry.icon = QIcon();
    style()->drawControl(QStyle::CE_MenuItem, &entry, p, this);
    if (!(entry.state & QStyle::State_Enabled))
        p->setPen(Qt::gray);
    QRect glyphRect = entry.rect;
    glyphRect.setLeft(glyphRect.left() + style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this));
    // The glyph height is 80% of the entry height, for example 24 for a 30-pixel entry.
    drawmorvanechar(p, glyphRect, entry.maxIconWidth, 8 * entry.rect.height() / 10, code, QString(), nullptr, 0);
}

} // namespace MrvHelper
