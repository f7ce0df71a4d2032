/*
 * Builds a menu entry around a panel widget. Each selection slot turns what was picked into a
 * value, stores it as the action's data and triggers the action. Triggering simulates Return on
 * the outermost menu, so that menu closes and reports this action as the one chosen.
 */
#include "myWidgetAction.h"

#include "myActPanel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QMenu>

namespace MrvHelper {

myWidgetAction::myWidgetAction(QWidget* parent) : QWidgetAction(parent)
{
    // The panel is parented to the given widget, not to the action, and the widget hands its focus
    // on to the panel.
    m_panel = new myActPanel(parent);
    setDefaultWidget(m_panel);
    if (parent)
        parent->setFocusProxy(m_panel);
    // Return inside the panel ends the menu the same way a selection does, but leaves the stored
    // data as it is.
    connect(m_panel, &myActPanel::onReturnKey, this, &myWidgetAction::trigger);
}

void myWidgetAction::choose(const QVariant& value)
{
    setData(value);
    trigger();
}

void myWidgetAction::onSelect(int v) { choose(v); }

void myWidgetAction::onSelect(QModelIndex i) { choose(i.row()); }

void myWidgetAction::onSelect(QListWidgetItem* it)
{
    // Null and unselectable items are ignored; the stored value is the item's user-role data.
    if (it && (it->flags() & Qt::ItemIsSelectable))
        choose(it->data(Qt::UserRole));
}

void myWidgetAction::onSelectString(QListWidgetItem* it)
{
    if (it && (it->flags() & Qt::ItemIsSelectable))
        choose(it->data(Qt::DisplayRole));
}

void myWidgetAction::onSelectString(QModelIndex i)
{
    // An index without a model stores an empty QVariant.
    choose(i.model() ? i.model()->data(i, Qt::DisplayRole) : QVariant());
}

void myWidgetAction::onChange(QListWidgetItem* it)
{
    if (it && it->data(Qt::CheckStateRole).toInt() == Qt::Checked && (it->flags() & Qt::ItemIsSelectable))
        choose(it->data(Qt::UserRole));
}

void myWidgetAction::onButtonClicked()
{
    choose(QVariant::fromValue(sender()));
}

void myWidgetAction::trigger()
{
    auto* menu = qobject_cast<QMenu*>(parent());
    if (!menu)
        return;
    // Climbs through the parent menus so the Return reaches the top of a submenu chain.
    while (auto* outer = qobject_cast<QMenu*>(menu->parent()))
        menu = outer;
    menu->setActiveAction(this);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
}

} // namespace MrvHelper
