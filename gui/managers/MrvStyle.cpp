/*
 * Adjusts the platform style through QProxyStyle, where each method checks whether its own case
 * applies and otherwise defers to the base style. Menu entries without an icon get the icon
 * manager's "empty" icon when another entry of the same menu has one. The icon manager can
 * override pixel metrics, menu entries grow taller on macOS Big Sur and later, and disabled icons
 * are faded. All use of the icon manager goes through a guarded pointer, so once the manager is
 * destroyed each method behaves as the base style.
 */
#include "gui/managers/MrvStyle.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/programVariant.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

MrvStyle::MrvStyle(IconManager* iconManager) : QProxyStyle(), m_iconManager(iconManager) {}

namespace {
bool menuHasIcons(const QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    // True as soon as any action of the menu has a non-null icon; the menu is scanned again for
    // every item drawn.
    return std::any_of(actions.begin(), actions.end(), [](const QAction* a) { return !a->icon().isNull(); });
}
} // namespace

void MrvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    // Only menu items painted for a QMenu qualify; other controls, and menu items of other
    // widgets, go straight to the base style.
    const QMenu* menu = element == CE_MenuItem ? qobject_cast<const QMenu*>(widget) : nullptr;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (m_iconManager && menu && item && item->icon.isNull() && menuHasIcons(menu)) {
        // An empty icon reserves the icon space, so all entry texts line up.
        QStyleOptionMenuItem withSpace(*item);
        withSpace.icon = m_iconManager->icon(QStringLiteral("empty"));
        QProxyStyle::drawControl(element, &withSpace, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int MrvStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int size = m_iconManager ? m_iconManager->iconMetric(metric) : -1;
    // A negative answer, or no manager, leaves the metric to the base style.
    return size >= 0 ? size : QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MrvStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem && isMacBigSurOrLater())
        result.rheight() += 4;
    return result;
}

QPixmap MrvStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QPixmap faded(pixmap.size());
    // Keeping the ratio lets a 2x pixmap of 32x32 device pixels still paint at 16x16 logical
    // pixels; the transparent fill is needed because a new pixmap's contents are undefined.
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, pixmap);
    return faded;
}
