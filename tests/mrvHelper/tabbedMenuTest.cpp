/*
 * Tests for TabbedMenu's closing and placement rules and for how myWidgetAction and ListAction
 * record a choice. The tests set the menu's public fields (auto-close mode, anchor widget, bottom
 * and right anchors) before showing it, because the showing step is what reads them. They then
 * drive it by sending synthetic events with sendEvent, so each handler runs before the next check,
 * or by calling slots directly. Where exec() is used, a zero-interval single-shot timer lets the
 * click or activation fire only once exec's own event loop is running.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/ListAction.h"
#include "mrvHelper/TabbedMenu.h"
#include "mrvHelper/myActPanel.h"
#include "mrvHelper/myWidgetAction.h"

#include <QSignalSpy>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace MrvHelper;

namespace {

// The global position is mapped from the same local point, so a handler comparing global points
// with the anchor's mapped rectangle sees a consistent pair.
void moveMouse(QWidget* w, QPoint local)
{
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A shown tabbed menu with one panel entry and a 90x30 anchor button.
struct ShownMenu {
    // host must be declared first: the initialisers of the later members pass &host as parent, and
    // the widgets they create are owned through that parent.
    QWidget host;
    QPushButton* anchor = new QPushButton(&host);
    TabbedMenu* menu = new TabbedMenu(&host);
    myWidgetAction* action = new myWidgetAction(menu);
    explicit ShownMenu(int mode)
    {
        host.resize(300, 300);
        anchor->setGeometry(10, 10, 90, 30);
        host.show();
        action->m_panel->setMinimumSize(120, 60);
        menu->addAction(action);
        // Mode and anchor are assigned before popup(), the last step, so the shown menu already
        // uses them.
        menu->m_autoCloseMode = mode;
        menu->m_anchorWidget = anchor;
        menu->popup(host.mapToGlobal(QPoint(150, 150)));
    }
};

} // namespace

TEST(TabbedMenuTest, ClosesWhenTheApplicationIsLeftOnly)
{
    ShownMenu m(0);
    ASSERT_TRUE(m.menu->isVisible());
    // Only leaving the application closes mode 0; becoming active again leaves it open.
    m.menu->onApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(m.menu->isVisible());
    m.menu->onApplicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(m.menu->isVisible());
}

TEST(TabbedMenuTest, BottomAndRightAnchorsPlaceTheShownMenu)
{
    TabbedMenu menu;
    auto* action = new myWidgetAction(&menu);
    action->m_panel->setFixedSize(150, 200);
    menu.addAction(action);
    menu.m_bottomAnchor = 500;
    menu.m_rightAnchor = 400;
    menu.popup(QPoint(10, 10));
    // The point given to popup() is overridden: the bottom edge lands on 500 and the right edge on
    // 400, so top = 500 - height and left = 400 - width.
    EXPECT_EQ(menu.geometry().top(), 500 - menu.height());
    EXPECT_EQ(menu.geometry().left(), 400 - menu.width());
    menu.close();
}

TEST(TabbedMenuTest, AutoCloseModeOneWaitsInTheBandAndClosesBeyondIt)
{
    ShownMenu m(1);
    TabbedMenu* menu = m.menu;
    // With the 90x30 anchor, 10 px past the right edge falls inside the waiting band and 60 px
    // past it falls beyond it.
    const QPoint justOutside(menu->width() + 10, menu->height() / 2);
    moveMouse(menu, justOutside);
    // ASSERT rather than EXPECT because the timer is dereferenced on the following lines.
    ASSERT_TRUE(menu->m_closeTimer);
    EXPECT_TRUE(menu->m_closeTimer->isActive());
    EXPECT_EQ(menu->m_closeTimer->interval(), 1000);
    // Coming back inside stops the pending close without hiding the menu.
    moveMouse(menu, QPoint(5, 5));
    EXPECT_FALSE(menu->m_closeTimer->isActive());
    EXPECT_TRUE(menu->isVisible());
    // Beyond a third of the anchor's size the menu closes at once.
    moveMouse(menu, QPoint(menu->width() + 60, menu->height() / 2));
    EXPECT_FALSE(menu->isVisible());
}

TEST(TabbedMenuTest, AutoCloseModeTwoIgnoresTheMouseUntilItHasEntered)
{
    ShownMenu m(2);
    TabbedMenu* menu = m.menu;
    moveMouse(menu, QPoint(menu->width() + 200, menu->height() + 200));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->m_entered);
    // Over the anchor button counts as inside.
    moveMouse(menu, menu->mapFromGlobal(m.anchor->mapToGlobal(QPoint(-3, 5))));
    EXPECT_TRUE(menu->m_entered);
    moveMouse(menu, QPoint(menu->width() + 200, menu->height() + 200));
    EXPECT_FALSE(menu->isVisible());
}

TEST(TabbedMenuTest, PressOnTheAnchorButtonReportsItReleased)
{
    ShownMenu m(0);
    m.anchor->setCheckable(true);
    m.anchor->setChecked(true);
    QSignalSpy toggled(m.anchor, &QAbstractButton::toggled);
    const QPoint onAnchor = m.menu->mapFromGlobal(m.anchor->mapToGlobal(QPoint(5, 5)));
    QMouseEvent press(QEvent::MouseButtonPress, onAnchor, m.menu->mapToGlobal(onAnchor), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The button reports itself released with toggled(false), yet its checked state stays true, so
    // the signal comes from the menu rather than from setChecked.
    QCoreApplication::sendEvent(m.menu, &press);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled[0][0].toBool());
    EXPECT_TRUE(m.anchor->isChecked());
}

TEST(WidgetActionTest, ButtonClickEndsExecWithTheActionAndTheButton)
{
    TabbedMenu menu;
    auto* action = new myWidgetAction(&menu);
    auto* button = new QPushButton(QStringLiteral("x"), action->m_panel);
    QObject::connect(button, &QPushButton::clicked, action, &myWidgetAction::onButtonClicked);
    menu.addAction(action);
    // Zero-interval timer: the click happens while exec() is running, and exec() returns the
    // action, whose data holds the clicked button.
    QTimer::singleShot(0, button, &QPushButton::click);
    EXPECT_EQ(menu.exec(QPoint(20, 20)), action);
    EXPECT_EQ(action->data().value<QObject*>(), button);
}

TEST(WidgetActionTest, ReturnOnThePanelChoosesThroughTheOutermostMenu)
{
    TabbedMenu outer;
    QMenu* sub = outer.addMenu(QStringLiteral("sub"));
    auto* action = new myWidgetAction(sub);
    sub->addAction(action);
    QAction* chosen = nullptr;
    QObject::connect(&outer, &QMenu::triggered, [&](QAction* a) { chosen = a; });
    outer.popup(QPoint(10, 10));
    // The panel lives in a submenu, but triggered reaches the outer menu and the outer menu
    // closes.
    emit action->m_panel->onReturnKey();
    EXPECT_EQ(chosen, action);
    EXPECT_FALSE(outer.isVisible());
}

TEST(WidgetActionTest, TriggerWithoutAMenuDoesNothing)
{
    QWidget host;
    myWidgetAction action(&host);
    QSignalSpy triggered(&action, &QAction::triggered);
    // The value is stored even though nothing is triggered, because no menu holds the action.
    action.onSelect(7);
    EXPECT_EQ(action.data().toInt(), 7);
    EXPECT_EQ(triggered.count(), 0);
}

TEST(WidgetActionTest, ListSlotsChooseOnlySelectableOrCheckedItems)
{
    ShownMenu m(0);
    myWidgetAction* action = m.action;
    action->setData(-1);
    QListWidgetItem item(QStringLiteral("text"));
    item.setData(Qt::UserRole, 42);
    // Enabled but not selectable: neither slot records the item's data or closes the menu.
    item.setFlags(Qt::ItemIsEnabled);
    action->onSelect(&item);
    action->onSelectString(&item);
    EXPECT_EQ(action->data().toInt(), -1);
    EXPECT_TRUE(m.menu->isVisible());

    item.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item.setCheckState(Qt::Unchecked);
    // A checkable item counts only once it is checked; then its UserRole value 42 is stored and
    // the menu closes.
    action->onChange(&item);
    EXPECT_EQ(action->data().toInt(), -1);
    item.setCheckState(Qt::Checked);
    action->onChange(&item);
    EXPECT_EQ(action->data().toInt(), 42);
    EXPECT_FALSE(m.menu->isVisible());
}

TEST(ActPanelTest, ListWithOnlyACentreItemShowsItCurrentButUnselected)
{
    TabbedMenu menu;
    auto* action = new ListAction(&menu);
    menu.addAction(action);
    for (int i = 0; i < 60; ++i)
        action->m_list->addItem(QString::number(i));
    action->m_panel->m_startFocus = action->m_list;
    // Set before popup(): showing makes row 30 current and scrolls it into the viewport, but does
    // not select it.
    action->m_panel->m_centerItem = action->m_list->item(30);
    menu.popup(QPoint(10, 10));
    EXPECT_EQ(action->m_list->currentRow(), 30);
    EXPECT_FALSE(action->m_list->item(30)->isSelected());
    EXPECT_TRUE(action->m_list->visualItemRect(action->m_list->item(30)).intersects(action->m_list->viewport()->rect()));
    menu.close();
}

TEST(ActPanelTest, ListActionChoosesTheClickedItemsUserData)
{
    TabbedMenu menu;
    auto* action = new ListAction(&menu);
    menu.addAction(action);
    auto* item = new QListWidgetItem(QStringLiteral("a"), action->m_list);
    item->setData(Qt::UserRole, 5);
    // Activation is emitted inside exec(); ListAction stores the item's UserRole value 5 as the
    // action's data.
    QTimer::singleShot(0, [&] { emit action->m_list->itemActivated(item); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), action);
    EXPECT_EQ(action->data().toInt(), 5);
}
