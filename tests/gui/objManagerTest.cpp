/*
 * Checks ObjManager, which takes a host widget's mouse events and hands them to the ManagedObj
 * objects added to it. On each move it picks one hovered object by the priorities the objects
 * offer, then takes the cursor, status text and tooltip from it. A press can start a drag, and
 * only one drag may run at a time in the whole program: trackingManag() names the manager that is
 * dragging. FakeObj offers fixed candidates and records every hover and drag call; the free
 * helpers build mouse events and pass them straight to the manager.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/ManagedObj.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusBar>

#include <limits>
#include <memory>

namespace {

// A drawable that offers fixed candidates and records what the manager asks of it.
class FakeObj : public ManagedObj {
public:
    // The tests below show what a trackStart result means: 2 starts a drag, 1 takes the press
    // without dragging, and 0 leaves the press unhandled.
    explicit FakeObj(QVector<int> priorities, int trackResult = 2)
        : priorities(std::move(priorities))
        , trackResult(trackResult)
    {
    }

    QVector<ObjHoverData> queryHoverObjs(const QPoint&) const override
    {
        QVector<ObjHoverData> out;
        // Each offered value becomes one candidate, used for both fields of ObjHoverData.
        for (int p : priorities)
            out.append(ObjHoverData(p, p));
        return out;
    }
    void updateHover() override { ++hoverUpdates; }
    bool queryCursor(const ObjHoverData&, QCursor& cursor) const override
    {
        cursor = Qt::PointingHandCursor;
        return true;
    }
    QString queryToolTip(const ObjHoverData& d) const override { return QStringLiteral("tip %1").arg(d.priority); }
    QString queryStatusTip(const ObjHoverData& d) const override { return QStringLiteral("status %1").arg(d.priority); }
    int trackStart(QMouseEvent*) override
    {
        ++trackStarts;
        return trackResult;
    }
    void trackMove(int dx, int dy) override { moves.append(QPoint(dx, dy)); }
    void trackEnd(int dx, int dy) override
    {
        ends.append(QPoint(dx, dy));
        if (endLog)
            endLog->append(QPoint(dx, dy));
    }
    bool trackUsesScrollCoord() const override { return scrollCoord; }
    bool trackCanCancel() const override { return canCancel; }

    QVector<int> priorities;
    int trackResult;
    bool scrollCoord = false;
    bool canCancel = true;
    int hoverUpdates = 0;
    int trackStarts = 0;
    QVector<QPoint> moves;
    QVector<QPoint> ends;
    // Outlives the object (the manager deletes it).
    QVector<QPoint>* endLog = nullptr;
};

QMouseEvent mouseEvent(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // A move reports no changed button; a press or release reports the left button as the one that
    // changed.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, pos, pos, button, buttons, Qt::NoModifier);
}

bool move(ObjManager& m, QPoint pos)
{
    QMouseEvent e = mouseEvent(QEvent::MouseMove, pos, Qt::NoButton);
    return m.mouseMoveEvent(&e);
}

bool press(ObjManager& m, QPoint pos)
{
    QMouseEvent e = mouseEvent(QEvent::MouseButtonPress, pos);
    return m.mousePressEvent(&e);
}

bool release(ObjManager& m, QPoint pos)
{
    // After a release no button is held any more.
    QMouseEvent e = mouseEvent(QEvent::MouseButtonRelease, pos, Qt::NoButton);
    return m.mouseReleaseEvent(&e);
}

struct ElectionCase {
    const char* name;
    QVector<QVector<int>> offers; // per object, in order of addition
    int winner;                   // object index, -1 none
    int priority;
};

TEST(ObjManagerHoverTest, SmallestPriorityWinsAndLaterObjectsWinTies)
{
    const int maxInt = std::numeric_limits<int>::max();
    // Traced: in "tie" both objects offer 5 and the later one wins. In "own smaller candidate"
    // object 0's 3 beats 7. The max int still loses to 9, but it wins when nothing else is
    // offered. With no candidates nothing is hovered, and the priority 1 is never checked.
    const ElectionCase cases[] = {
        {"tie", {{5}, {5}}, 1, 5},
        {"own smaller candidate", {{3, 7}, {7}}, 0, 3},
        {"behind everything", {{maxInt}, {9}}, 1, 9},
        {"only the background", {{}, {maxInt}}, 1, maxInt},
        {"nothing offered", {{}, {}}, -1, 1},
    };
    for (const ElectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        ObjManager manager(&host);
        QVector<FakeObj*> objs;
        for (const QVector<int>& offer : c.offers) {
            objs.append(new FakeObj(offer));
            manager.addObject(objs.last());
        }
        // Hovering alone never consumes the move event.
        EXPECT_FALSE(move(manager, QPoint(3, 4)));
        EXPECT_EQ(manager.hoverObj(), c.winner < 0 ? nullptr : objs[c.winner]);
        if (c.winner >= 0) {
            EXPECT_TRUE(objs[c.winner]->isHovered());
            EXPECT_EQ(objs[c.winner]->hoverData().priority, c.priority);
        }
    }
}

TEST(ObjManagerHoverTest, UnchangedHoverRefreshesCursorAndStatusOnly)
{
    QWidget host;
    host.setStatusTip(QStringLiteral("pane"));
    QStatusBar statusBar;
    ObjManager manager(&host);
    manager.setStautsBar(&statusBar);
    auto* a = new FakeObj({4});
    auto* none = new FakeObj({});
    manager.addObject(a);
    manager.addObject(none);

    move(manager, QPoint(1, 1));
    // The first hover calls updateHover once, sets the object's cursor and puts its status text in
    // the bar.
    EXPECT_EQ(a->hoverUpdates, 1);
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("status 4"));

    host.setCursor(Qt::IBeamCursor);
    statusBar.clearMessage();
    // With the same object still hovered, updateHover is not called again, but a cursor or message
    // changed by others is put back.
    move(manager, QPoint(2, 2));
    EXPECT_EQ(a->hoverUpdates, 1);
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("status 4"));

    a->priorities.clear();
    // With no candidates left the object is unhovered and told so, the cursor falls back to an
    // arrow and the status bar shows the host's own status tip.
    move(manager, QPoint(3, 3));
    EXPECT_FALSE(a->isHovered());
    EXPECT_EQ(a->hoverUpdates, 2);
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("pane"));

    a->priorities = {4};
    move(manager, QPoint(3, 3));
    manager.leaveEvent(nullptr);
    EXPECT_EQ(manager.hoverObj(), nullptr);
    // Hovering again makes the third updateHover call and leaving makes the fourth, so every
    // change of hover is counted.
    EXPECT_EQ(a->hoverUpdates, 4);
}

TEST(ObjManagerHoverTest, ToolTipsComeFromTheHoveredObject)
{
    QWidget host;
    ObjManager manager(&host);
    auto* a = new FakeObj({2});
    manager.addObject(a);

    QHelpEvent empty(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    // The tooltip event is sent to the host, not the manager. With nothing hovered it must come
    // back unaccepted; after hovering, the same event is accepted.
    EXPECT_FALSE(QCoreApplication::sendEvent(&host, &empty) && empty.isAccepted());
    EXPECT_FALSE(empty.isAccepted());

    move(manager, QPoint(1, 1));
    QHelpEvent shown(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&host, &shown);
    EXPECT_TRUE(shown.isAccepted());
}

class DragFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Range 0 to 1000 at scroll 0 and zoom 1 makes content and widget coordinates match until
        // a test scrolls.
        axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
        axis.setScrollZoom(0, 1);
        managerA = std::make_unique<ObjManager>(&hostA);
        managerB = std::make_unique<ObjManager>(&hostB);
        a = new FakeObj({1});
        b = new FakeObj({1});
        managerA->addObject(a);
        managerB->addObject(b);
        // Each manager hovers its object at (10, 10), so a press there has a target.
        move(*managerA, QPoint(10, 10));
        move(*managerB, QPoint(10, 10));
    }
    void TearDown() override
    {
        managerA.reset();
        managerB.reset();
        // Destroying the managers must leave no drag registered program-wide.
        EXPECT_EQ(ObjManager::trackingManag(), nullptr);
    }

    ScrollZoomWidget axis;
    // Only pane A sits on the scroll axis, so content-coordinate dragging can be tested there.
    ScrollZoomClientWidget hostA{&axis, nullptr};
    QWidget hostB;
    std::unique_ptr<ObjManager> managerA;
    std::unique_ptr<ObjManager> managerB;
    FakeObj* a = nullptr;
    FakeObj* b = nullptr;
};

TEST_F(DragFixture, OneDragAtATimeInTheWholeProgram)
{
    EXPECT_TRUE(press(*managerA, QPoint(10, 10)));
    EXPECT_EQ(ObjManager::trackingManag(), managerA.get());

    // Everything in the other pane is swallowed while A drags.
    EXPECT_TRUE(press(*managerB, QPoint(10, 10)));
    QMouseEvent dbl = mouseEvent(QEvent::MouseButtonDblClick, QPoint(10, 10));
    // While A drags, presses and double clicks in B are consumed without asking b to start
    // anything; B's release is not consumed.
    EXPECT_TRUE(managerB->mouseDoubleClickEvent(&dbl));
    EXPECT_EQ(b->trackStarts, 0);
    EXPECT_FALSE(release(*managerB, QPoint(10, 10)));

    EXPECT_TRUE(move(*managerA, QPoint(15, 8)));
    EXPECT_TRUE(release(*managerA, QPoint(99, 99)));
    // The move from (10, 10) to (15, 8) gives (5, -2). The release at (99, 99) ends the drag with
    // that same last delta, not with (89, 89).
    EXPECT_EQ(a->moves, QVector<QPoint>({QPoint(5, -2)}));
    EXPECT_EQ(a->ends, QVector<QPoint>({QPoint(5, -2)}));
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);
}

TEST_F(DragFixture, DragInContentCoordinatesFollowsScrolling)
{
    a->scrollCoord = true;
    press(*managerA, QPoint(10, 10));
    axis.setX1(30);
    move(*managerA, QPoint(10, 10));
    // The mouse stays at (10, 10), but the view scrolled by 30, so the delta in content
    // coordinates is (30, 0).
    EXPECT_EQ(a->moves.last(), QPoint(30, 0));
    release(*managerA, QPoint(10, 10));
}

TEST_F(DragFixture, PressHandledWithoutDragStartsNothing)
{
    a->trackResult = 1;
    EXPECT_TRUE(press(*managerA, QPoint(10, 10)));
    EXPECT_FALSE(managerA->isTracking());
    // A press answered with 1 is consumed but starts no drag, so the release is not consumed; a
    // press answered with 0 is not consumed at all.
    EXPECT_FALSE(release(*managerA, QPoint(10, 10)));
    a->trackResult = 0;
    EXPECT_FALSE(press(*managerA, QPoint(10, 10)));
}

TEST_F(DragFixture, CancelRestoresUnlessTheObjectRefuses)
{
    a->canCancel = false;
    press(*managerA, QPoint(10, 10));
    move(*managerA, QPoint(20, 10));
    ObjManager::trackingManag()->cancelTracking();
    // The object refuses the cancel, so the drag keeps running until the release.
    EXPECT_TRUE(managerA->isTracking());
    release(*managerA, QPoint(20, 10));

    a->canCancel = true;
    a->moves.clear();
    a->ends.clear();
    press(*managerA, QPoint(10, 10));
    move(*managerA, QPoint(20, 10));
    ObjManager::trackingManag()->cancelTracking();
    EXPECT_FALSE(managerA->isTracking());
    EXPECT_EQ(a->moves.last(), QPoint(0, 0));
    // An accepted cancel moves the object back to a zero delta and ends it there, so the later
    // release is not consumed.
    EXPECT_EQ(a->ends, QVector<QPoint>({QPoint(0, 0)}));
    EXPECT_FALSE(release(*managerA, QPoint(20, 10)));
}

TEST_F(DragFixture, ClosingAPaneDuringADragEndsTheDragWhereItStands)
{
    QVector<QPoint> ends;
    b->endLog = &ends;
    press(*managerB, QPoint(10, 10));
    move(*managerB, QPoint(17, 12));
    ASSERT_EQ(ObjManager::trackingManag(), managerB.get());
    // Destroying B mid-drag ends b's drag at (17 − 10, 12 − 10) = (7, 2) and clears the
    // program-wide drag, so A can start its own afterwards.
    managerB.reset();
    // The dragged object closes what it opened, as on a release.
    EXPECT_EQ(ends, QVector<QPoint>({QPoint(7, 2)}));
    EXPECT_EQ(ObjManager::trackingManag(), nullptr);
    EXPECT_TRUE(press(*managerA, QPoint(10, 10)));
    EXPECT_EQ(a->trackStarts, 1);
    release(*managerA, QPoint(10, 10));
}

} // namespace
