/*
 * Tests the popup menus of widgetMenus: barsMenu rows of tool buttons, gridMenu with its placement
 * and chosen push button, and arrow-key movement between menuButtons in a grid layout. Each exec
 * call blocks in its own event loop, so clicks and closes arrive through zero-delay timers started
 * just before it. The tests read menu internals such as m_action, m_rows, m_menu and m_grid
 * directly.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/myActPanel.h"
#include "mrvHelper/myWidgetAction.h"
#include "mrvHelper/widgetMenus.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace MrvHelper;

namespace {
QToolButton* iconButton(int side)
{
    // The button has no parent; whichever menu takes it becomes its owner.
    auto* b = new QToolButton;
    b->setIconSize(QSize(side, side));
    return b;
}
} // namespace

TEST(BarsMenuTest, WithoutRowsOnlyTheIconSizeIsTaken)
{
    QWidget parent;
    // With zero rows there is no row to focus or to hold widgets, yet adding a widget still marks
    // the icon size as set; the button stays unparented, so the test deletes it itself.
    barsMenu menu(&parent, 0);
    EXPECT_EQ(menu.m_action->m_panel->m_startFocus, nullptr);
    QToolButton* b = iconButton(24);
    menu.addWidget(b, 0);
    menu.addSeparator(0);
    menu.setFocusProxy(b, 0);
    EXPECT_TRUE(menu.m_iconSizeSet);
    EXPECT_EQ(b->parent(), nullptr);
    delete b;
}

TEST(BarsMenuTest, FirstButtonFixesTheIconSizeAndFocus)
{
    QWidget parent;
    barsMenu menu(&parent, 2);
    EXPECT_EQ(menu.m_action->m_panel->m_startFocus, menu.m_rows[0]);
    QToolButton* first = iconButton(24);
    QToolButton* second = iconButton(40);
    // The first button added fixes the icon size of every row at 24 by 24; the second, at 40,
    // changes nothing and does not become the focus proxy.
    menu.addWidget(first, 1);
    menu.addWidget(second, 1);
    for (QToolBar* row : menu.m_rows)
        EXPECT_EQ(row->iconSize(), QSize(24, 24));
    EXPECT_EQ(menu.m_rows[1]->focusProxy(), first);
}

TEST(BarsMenuTest, ClickChoosesUnlessIgnored)
{
    QWidget parent;
    barsMenu menu(&parent, 1);
    QToolButton* chooses = iconButton(16);
    QToolButton* ignored = iconButton(16);
    menu.addWidget(chooses, 0);
    menu.addWidget(ignored, 0);
    menu.ignoreButtonClick(ignored);
    QPointer<TabbedMenu> shown = menu.m_menu;
    bool stillOpen = false;
    // Clicking the ignored button leaves the menu open, which is sampled before the second click
    // closes it and makes exec return m_action with the clicked button in its data.
    QTimer::singleShot(0, [&] {
        ignored->click();
        stillOpen = shown->isVisible();
        chooses->click();
    });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), menu.m_action);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(menu.m_action->data().value<QObject*>(), chooses);
    // The menu is deleted later, so deferred deletes are run before checking that the QPointer has
    // cleared; exec then has no menu and returns nullptr.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.m_menu.isNull());
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
}

TEST(GridMenuTest, FreeColumnsAndTheChosenButton)
{
    QWidget parent;
    gridMenu menu(&parent);
    QPushButton* a = menu.addBut(0, 0, QStringLiteral("a"), QIcon());
    menu.addBut(0, 1, QStringLiteral("b"), QIcon());
    auto* c = new QPushButton(QStringLiteral("c"));
    // Column -1 asks for the next free column: row 0 already holds columns 0 and 1, so c lands in
    // column 2, while the empty row 5 gives d column 0.
    menu.addWidget(c, 0, -1);
    auto* d = new QToolButton;
    menu.addWidget(d, 5, -1);
    int row = 0, col = 0, rs = 0, cs = 0;
    menu.m_grid->getItemPosition(menu.m_grid->indexOf(c), &row, &col, &rs, &cs);
    EXPECT_EQ(col, 2);
    menu.m_grid->getItemPosition(menu.m_grid->indexOf(d), &row, &col, &rs, &cs);
    EXPECT_EQ(QPoint(col, row), QPoint(0, 5));

    QTimer::singleShot(0, a, &QPushButton::click);
    EXPECT_EQ(menu.exec(QPoint(10, 10)), a);
}

TEST(GridMenuTest, ToolButtonOrEscapeGiveNoPushButton)
{
    QWidget parent;
    gridMenu menu(&parent);
    auto* tool = new QToolButton;
    menu.addWidget(tool, 0, 0);
    QTimer::singleShot(0, tool, &QToolButton::click);
    // Only a clicked QPushButton is returned; a tool button click or closing the menu gives
    // nullptr.
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);

    gridMenu escaped(&parent);
    escaped.addBut(0, 0, QStringLiteral("a"), QIcon());
    QTimer::singleShot(0, [&] { escaped.m_menu->close(); });
    EXPECT_EQ(escaped.exec(QPoint(10, 10)), nullptr);
}

TEST(MenuButtonTest, ArrowsMoveWithinTheGridAndStopAtItsEdges)
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    menuButton* at[2][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            at[r][c] = new menuButton(QStringLiteral("x"));
            at[r][c]->setFocusPolicy(Qt::StrongFocus);
            grid->addWidget(at[r][c], r, c);
        }
    // The window is shown and made active so that setFocus takes effect and focusWidget reports
    // where focus moved.
    window.show();
    QApplication::setActiveWindow(&window);
    auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    at[0][1]->setFocus();
    // At the right and top edges the key is still accepted but focus stays on the same button;
    // Down and Left move to the neighbouring cell.
    EXPECT_TRUE(press(at[0][1], Qt::Key_Right));
    EXPECT_EQ(QApplication::focusWidget(), at[0][1]);
    EXPECT_TRUE(press(at[0][1], Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), at[0][1]);
    press(at[0][1], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), at[1][1]);
    press(at[1][1], Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), at[1][0]);
}
