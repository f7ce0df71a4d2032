/*
 * Tests for menu placement and for menuPopup, which shows a QMenu and can follow a path of indices
 * into submenus, plus the MouseMoveEater filter and sendMouseMove. menuPopup blocks until the menu
 * closes, so closeWhen puts a timer on the menu that checks a condition every 10 ms from inside
 * the menu's own loop and then closes it. TreeMenu builds the shared test subject: a menu with a
 * separator and a three-entry submenu.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/menuPopup.h"

#include <QSignalSpy>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

using namespace MrvHelper;

TEST(MenuPopupTest, PlacementNextToARectangle)
{
    const QRect screen(0, 0, 1000, 800);
    struct Case { QSize menu; QRect r; QPoint expected; };
    // Rectangle bottoms are inclusive: QRect(100, 100, 150, 20) ends at y 119, and the menu's top
    // goes there. The narrower menu starts at 250 − 100 = 150. In the third case only 800 − 700 =
    // 100 pixels remain below, so the menu goes to 680 − 300 = 380. In the fourth, 480 pixels
    // below against 300 above keep it below.
    const Case cases[] = {
        // Room below: under the rectangle, left-aligned when wider than it.
        {{200, 300}, QRect(100, 100, 150, 20), QPoint(100, 119)},
        // Narrower than the rectangle: right edges aligned.
        {{100, 300}, QRect(100, 100, 150, 20), QPoint(150, 119)},
        // 100 pixels above the screen's bottom with a 300 high menu: above the rectangle.
        {{200, 300}, QRect(100, 680, 150, 20), QPoint(100, 380)},
        // Too little room below, but still more than above: stays below.
        {{200, 700}, QRect(100, 300, 150, 20), QPoint(100, 319)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuPosNextToRect(c.menu, c.r, screen), c.expected) << c.r.top();
}

namespace {

struct TreeMenu {
    QMenu menu;
    QMenu* sub = nullptr;
    TreeMenu()
    {
        menu.addAction(QStringLiteral("Punkt 1"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Punkt 2"));
        sub = menu.addMenu(QStringLiteral("Untermenü"));
        for (int i = 1; i <= 3; ++i)
            sub->addAction(QStringLiteral("Unterpunkt %1").arg(i));
    }
};

// Polls until done() holds (or gives up), then closes every menu.
void closeWhen(QMenu* menu, std::function<bool()> done)
{
    // The timer is parented to the menu, so it is deleted together with the menu.
    auto* timer = new QTimer(menu);
    // The counter is shared because the lambda captures by value yet must keep its count across
    // timeouts; 300 tries at 10 ms give up after about three seconds.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (done() || ++*tries > 300) {
            timer->stop();
            menu->close();
        }
    });
    timer->start(10);
}

} // namespace

TEST(MenuPopupTest, SelectionPathOpensSubmenusAndHighlightsTheEntry)
{
    TreeMenu t;
    QAction* target = t.sub->actions()[1];
    bool reached = false;
    closeWhen(&t.menu, [&] { return reached = t.sub->isVisible() && t.sub->activeAction() == target; });
    // Index 2 reaches the submenu, which is the fourth action, so the separator is not counted; 1
    // then selects target, and 255 ends the path.
    unsigned char path[] = {2, 1, 255};
    // closeWhen closes the menu without a choice being made, so nothing is returned.
    EXPECT_EQ(menuPopup(&t.menu, QPoint(50, 50), path), nullptr);
    EXPECT_TRUE(reached);
}

TEST(MenuPopupTest, PathOnAPlainEntryStopsThere)
{
    TreeMenu t;
    QAction* first = t.menu.actions()[0];
    bool reached = false;
    closeWhen(&t.menu, [&] { return reached = t.menu.activeAction() == first; });
    // Index 0 lands on Punkt 1, which has no submenu, so the following 1 has nothing to enter.
    unsigned char path[] = {0, 1, 255};
    menuPopup(&t.menu, QRect(40, 40, 100, 20), path);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(t.sub->isVisible());
}

TEST(MenuPopupTest, EaterSwallowsHoverUntilALeftPress)
{
    MouseMoveEater eater;
    QWidget target;
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent e(type, QPointF(3.4, 4.6), QPointF(3, 4), QPointF(3, 4), button, button, Qt::NoModifier);
        return eater.eventFilter(&target, &e);
    };
    QEvent enter(QEvent::Enter);
    // With no button held, moves and Enter events are swallowed.
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton));
    EXPECT_TRUE(eater.eventFilter(&target, &enter));
    // Moves with a button held and a right press pass through, and the swallowing goes on
    // afterwards.
    EXPECT_FALSE(mouse(QEvent::MouseMove, Qt::LeftButton));
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::RightButton));
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton));

    // A left press stops the swallowing until the left button is released; after that, plain moves
    // are swallowed again.
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::LeftButton));
    EXPECT_FALSE(mouse(QEvent::MouseMove, Qt::NoButton));
    EXPECT_FALSE(eater.eventFilter(&target, &enter));
    EXPECT_FALSE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton));
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton));
}

namespace {
struct MoveCounter : QWidget {
    int moves = 0;
    QPoint last;
    void mouseMoveEvent(QMouseEvent* e) override { ++moves; last = e->pos(); }
};
} // namespace

TEST(MenuPopupTest, SendMouseMoveReachesTheWidgetUnderTheCursor)
{
    MoveCounter w;
    w.setMouseTracking(true);
    w.setGeometry(517, 371, 100, 100);
    w.show();
    QCursor::setPos(w.mapToGlobal(QPoint(30, 40)));
    // Confirms that the cursor really sits on w before sendMouseMove is judged.
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), &w);
    sendMouseMove();
    EXPECT_EQ(w.moves, 1);
    // The synthesized move carries the cursor's position in w's coordinates.
    EXPECT_EQ(w.last, QPoint(30, 40));
}
