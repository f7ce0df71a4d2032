/*
 * A QMenu that paints itself: first the menu frame, then each ordinary entry through the widget's
 * style. paintEvent fills in the option for each entry (text, icon, geometry, check type, enabled
 * and selected state) and hands the actual item drawing to paint(), adding a right arrow for
 * entries that open a submenu. Widget actions are skipped because their widgets draw themselves.
 */
#include "delegateMenu.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

namespace MrvHelper {

delegateMenu::delegateMenu(const QString& title, QMenu* parentMenu) : QMenu(title, parentMenu)
{
    // With a parent menu, the new menu adds itself as a submenu entry.
    if (parentMenu)
        parentMenu->addMenu(this);
}

void delegateMenu::paint(QPainter* p, QStyleOptionMenuItem& option, const QAction*) const
{
    style()->drawControl(QStyle::CE_MenuItem, &option, p, this);
}

void delegateMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameMenu, &frame, &p, this);

    const QList<QAction*> entries = actions();
    for (QAction* action : entries) {
        if (action->inherits("QWidgetAction"))
            continue;
        QStyleOptionMenuItem opt;
        opt.initFrom(this);
        opt.text = action->text();
        opt.icon = action->icon();
        opt.rect = actionGeometry(action);
        opt.state = QStyle::State_None;
        if (action->isSeparator()) {
            opt.menuItemType = QStyleOptionMenuItem::Separator;
            style()->drawControl(QStyle::CE_MenuItem, &opt, &p, this);
            continue;
        }
        // Any checkable action is drawn in the exclusive (radio) style.
        opt.checkType = action->isCheckable() ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NotCheckable;
        opt.checked = action->isChecked();
        opt.menuItemType = QStyleOptionMenuItem::Normal;
        // The empty-area background is painted first, so the item is drawn over a clean row.
        style()->drawControl(QStyle::CE_MenuEmptyArea, &opt, &p, this);
        if (action->isEnabled())
            opt.state |= QStyle::State_Enabled;
        if (action == activeAction())
            opt.state |= QStyle::State_Selected;
        paint(&p, opt, action);
        if (action->menu()) {
            const QRect g = opt.rect;
            const int h = g.height();
            QStyleOption arrow(1);
            arrow.initFrom(this);
            // The arrow box is h wide at the right end of the row, starting a third of the row's
            // height below its top.
            arrow.rect = QRect(QPoint(g.right() - h, g.top() + h / 3), QPoint(g.right(), g.bottom() - (h - h / 3) / 2));
            style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, &p, this);
        }
    }
}

} // namespace MrvHelper
