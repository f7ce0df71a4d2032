/*
 * Tests SplitMdiArea, which places DropMdiArea MDI areas at the bottom of splitter chains of a
 * fixed depth, 5 in most tests. Splitting an area adds a sibling area; unsplitting or emptying one
 * merges its windows back. The split area keeps one current area, forwards activation only from
 * it, and walks all areas' windows in one list for Ctrl+Tab. Settings such as the tabbed view are
 * applied to each area. Tab drops pick a zone that either splits the area or moves a window, and
 * external drop handlers receive drops of their own MIME format.
 */
#include "mrvHelper/DropMdiArea.h"
#include "mrvHelper/SplitMdiArea.h"
#include "mrvHelper/SplitMdiExtDropHandler.h"
#include "widgetTestApp.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using MrvHelper::DropMdiArea;
using MrvHelper::SplitMdiArea;

namespace {

// Drag events straight to the area's handler: without a running drag the application routes
// drag moves and drops nowhere.
void deliver(QObject* area, QEvent* event)
{
    // Calls event() directly, so the area's handler runs without the application's drag routing.
    area->event(event);
}

// Number of splitters above a widget up to the split area.
int splitterDepth(const QWidget* w)
{
    int n = 0;
    // Counts consecutive QSplitter ancestors and stops at the first ancestor that is not a
    // splitter.
    for (const QWidget* p = w->parentWidget(); p && qobject_cast<const QSplitter*>(p); p = p->parentWidget())
        ++n;
    return n;
}

class SplitMdiAreaTest : public WidgetTestBase
{
protected:
    // Depth 5: every area sits under five nested splitters.
    SplitMdiAreaTest() : split(5)
    {
        split.resize(800, 600);
        split.show();
    }

    QMdiSubWindow* addDoc(const QString& name, QMdiArea* area = nullptr, int tabPos = -1)
    {
        auto* label = new QLabel(name);
        label->setWindowTitle(name);
        // A tabPos of -1 appends; any other value places the window at that tab index.
        QMdiSubWindow* w = split.addSubWindow(label, Qt::WindowFlags(), area, tabPos);
        // The file path is what the tabbed test expects as the tab tooltip.
        w->setWindowFilePath("/docs/" + name + ".mrvnp");
        w->show();
        return w;
    }

    static QStringList titles(const QList<QMdiSubWindow*>& windows)
    {
        QStringList l;
        for (QMdiSubWindow* w : windows)
            l << w->windowTitle();
        return l;
    }

    // Lets pending layout and deferred work run, so that splitter sizes are settled before they
    // are read.
    void settle() { QCoreApplication::processEvents(); }

    SplitMdiArea split;
};

TEST_F(SplitMdiAreaTest, FreshAreaCanBeSplitButNotMerged)
{
    EXPECT_EQ(split.numSplitAreas(), 1);
    EXPECT_TRUE(split.canSplit());
    EXPECT_FALSE(split.canUnsplit());
    // A fresh area is already nested at full depth, before any split.
    EXPECT_EQ(splitterDepth(split.currArea()), 5);
    const QSplitter* outermost = split.findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(outermost, nullptr);
    EXPECT_EQ(outermost->objectName(), "SplitMdiAreaSplitter");
    EXPECT_FALSE(outermost->childrenCollapsible());

    QSignalSpy changed(&split, &SplitMdiArea::si_structureChanged);
    DropMdiArea* first = split.currArea();
    // The new area is returned, and the current area stays the old one.
    DropMdiArea* second = split.split(Qt::Horizontal);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(outermost->count(), 2);  // the first split happens in the outermost splitter
    EXPECT_EQ(outermost->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitterDepth(second), 5);
    EXPECT_EQ(split.currArea(), first);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(split.canUnsplit());
    settle();
    const QList<int> sizes = outermost->sizes();
    // The two halves differ by at most one pixel, allowing for an odd width.
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1);
}

TEST_F(SplitMdiAreaTest, OneAreaSplitsAtMostDepthTimesInARow)
{
    DropMdiArea* first = split.currArea();
    QList<DropMdiArea*> created;
    for (int i = 0; i < 5; ++i) {
        // Orientation alternates on each split, and every new area still ends up five splitters
        // deep.
        DropMdiArea* a = split.split(i % 2 ? Qt::Vertical : Qt::Horizontal);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(splitterDepth(a), 5);
        // The new area is the second child of the splitter where the split happened.
        QWidget* top = a;
        // Climbs past single-child splitters to the widget at the level where the split took
        // place.
        while (SplitMdiArea::parentSplitter(top)->count() == 1)
            top = top->parentWidget();
        EXPECT_EQ(SplitMdiArea::parentSplitter(top)->widget(1), top);
        created << a;
    }
    EXPECT_EQ(split.currArea(), first);
    // After five splits of the same area, canSplit is false and split returns nullptr, leaving six
    // areas.
    EXPECT_FALSE(split.canSplit());
    EXPECT_EQ(split.split(Qt::Horizontal), nullptr);
    EXPECT_EQ(split.numSplitAreas(), 6);
    EXPECT_EQ(split.splitAreas().mid(1), created);
}

TEST_F(SplitMdiAreaTest, UnsplitPullsTheNeighbourWindowsIntoTheCurrentArea)
{
    addDoc("a");
    DropMdiArea* right = split.split(Qt::Horizontal);
    addDoc("b", right);
    addDoc("c", right);
    DropMdiArea* lower = nullptr;
    {
        // The whole list runs across areas in creation order a, b, c, d, so index 1 is b in the
        // right area.
        split.setActiveSubWindow(split.subWindowList()[1]);  // makes the right area current
        ASSERT_EQ(split.currArea(), right);
        lower = split.split(Qt::Vertical);
        addDoc("d", lower);
    }
    split.setActiveSubWindow(split.subWindowList()[0]);
    DropMdiArea* left = split.currArea();
    EXPECT_EQ(titles(split.subWindowList()), QStringList({"a", "b", "c", "d"}));

    QSignalSpy changed(&split, &SplitMdiArea::si_structureChanged);
    // Every window moves into the current left area in creation order, and the active window stays
    // a.
    split.unsplit();
    EXPECT_EQ(split.numSplitAreas(), 1);
    EXPECT_EQ(split.currArea(), left);
    EXPECT_EQ(titles(left->subWindowList(QMdiArea::CreationOrder)), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"a"}));
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(split.canUnsplit());
}

TEST_F(SplitMdiAreaTest, EmptiedAreaMergesAwayOnceTheEventLoopRuns)
{
    addDoc("a");
    DropMdiArea* right = split.split(Qt::Horizontal);
    QMdiSubWindow* b = addDoc("b", right);
    split.setActiveSubWindow(b);
    ASSERT_EQ(split.currArea(), right);
    QSignalSpy changed(&split, &SplitMdiArea::si_structureChanged);

    // Closing the last window does not merge its area at once; the merge waits for the event loop.
    b->close();
    EXPECT_EQ(split.numSplitAreas(), 2);  // not inside the area's own signal
    EXPECT_TRUE(QTest::qWaitFor([&] { return split.numSplitAreas() == 1; }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles(split.currArea()->subWindowList()), QStringList({"a"}));

    // A lone empty area stays.
    split.currArea()->subWindowList().first()->close();
    // Two passes give any deferred merge time to run; a single empty area is still kept.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(split.numSplitAreas(), 1);
    EXPECT_NE(split.currArea(), nullptr);
}

TEST_F(SplitMdiAreaTest, ControlTabCyclesThroughAllAreasUnlessAPopupIsOpen)
{
    addDoc("a");
    DropMdiArea* right = split.split(Qt::Horizontal);
    addDoc("b", right);
    addDoc("c", right);
    split.setActiveSubWindow(nullptr);

    auto ctrlTab = [&](Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier | mods);
        QApplication::sendEvent(&split, &e);
        return e.isAccepted();
    };
    // Ctrl+Tab runs through the combined list of all areas and makes the target window's area
    // current.
    ctrlTab(Qt::NoModifier);  // nothing active: the first window of the whole list
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"a"}));
    ctrlTab(Qt::NoModifier);
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"b"}));
    EXPECT_EQ(split.currArea(), right);
    ctrlTab(Qt::ShiftModifier);
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"a"}));
    // Going back from the first window wraps to the last, c.
    split.activatePreviousSubWindow();
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"c"}));

    QMenu menu;
    menu.addAction("x");
    // While a popup is open, Ctrl+Tab leaves the active window unchanged.
    menu.popup(QPoint(10, 10));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&split, &e);
    EXPECT_EQ(titles({split.activeSubWindow()}), QStringList({"c"}));
    menu.close();
}

TEST_F(SplitMdiAreaTest, OnlyWindowsOfTheCurrentAreaAreReported)
{
    // Hidden, so that no focus change makes an area current behind the test's back.
    SplitMdiArea hidden(2);
    QMdiSubWindow* a = hidden.addSubWindow(new QLabel("a"));
    DropMdiArea* right = hidden.split(Qt::Horizontal);
    QMdiSubWindow* b = hidden.addSubWindow(new QLabel("b"), Qt::WindowFlags(), right);
    QSignalSpy reported(&hidden, &SplitMdiArea::subWindowActivated);
    // Activation inside an area that is not current is not reported.
    right->setActiveSubWindow(b);  // the right area is not current
    EXPECT_EQ(reported.count(), 0);
    hidden.setActiveSubWindow(b);
    EXPECT_EQ(hidden.currArea(), right);
    QMdiSubWindow* c = hidden.addSubWindow(new QLabel("c"), Qt::WindowFlags(), right);
    right->setActiveSubWindow(c);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0].value<QMdiSubWindow*>(), c);
    // Sending the window that was just reported again emits nothing; a different window is
    // reported.
    hidden.sendSubWindowActivated(c);
    EXPECT_EQ(reported.count(), 1);
    hidden.sendSubWindowActivated(a);
    EXPECT_EQ(reported.count(), 2);
}

TEST_F(SplitMdiAreaTest, TabbedAreasCarryPathsPositionsAndTheActiveMark)
{
    split.setViewMode(QMdiArea::TabbedView);
    split.setTabsClosable(true);
    addDoc("a");
    addDoc("b");
    // Position 0 puts c in front of a and b in the tab bar.
    addDoc("c", nullptr, 0);  // moved to the front
    QTabBar* bar = MrvHelper::mdiAreaTabBar(split.currArea());
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->expanding());
    EXPECT_EQ(bar->tabText(0), "c");
    EXPECT_TRUE(bar->tabButton(0, QTabBar::RightSide)->isVisibleTo(bar));

    DropMdiArea* right = split.split(Qt::Horizontal);
    addDoc("d", right);
    QTabBar* rightBar = MrvHelper::mdiAreaTabBar(right);
    ASSERT_NE(rightBar, nullptr);
    // The "activeArea" property marks only the tab bar of the current area and follows activation.
    EXPECT_TRUE(bar->property("activeArea").toBool());
    EXPECT_FALSE(rightBar->property("activeArea").toBool());
    split.setActiveSubWindow(right->subWindowList().first());
    EXPECT_FALSE(bar->property("activeArea").toBool());
    EXPECT_TRUE(rightBar->property("activeArea").toBool());
    EXPECT_EQ(rightBar->tabToolTip(0), QDir::toNativeSeparators("/docs/d.mrvnp"));

    // With hover-only close buttons, the button is hidden until the tab is hovered.
    split.setTabCloseButtonsOnHoverOnly(true);
    EXPECT_FALSE(bar->tabButton(0, QTabBar::RightSide)->isVisibleTo(bar));

    // Moving a window between tabbed areas keeps both tabbed and hooked.
    split.moveSubWindow(right->subWindowList().first(), split.splitAreas().first());
    EXPECT_EQ(split.splitAreas().first()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(MrvHelper::mdiAreaTabBar(split.splitAreas().first())->count(), 4);
}

TEST_F(SplitMdiAreaTest, UnchangedSettingsLeaveTheAreasAlone)
{
    DropMdiArea* area = split.currArea();
    area->setBackground(Qt::red);  // changed behind the split area's back
    split.setBackground(QBrush(QColor(160, 160, 160)));
    split.setViewMode(QMdiArea::SubWindowView);
    split.setTabsMovable(false);
    // The area keeps the red it was given directly, since none of these calls changed a stored
    // setting. The real change to tabsMovable pushes the stored settings, background included, to
    // every area.
    EXPECT_EQ(area->background().color(), QColor(Qt::red));
    split.setTabsMovable(true);
    EXPECT_EQ(area->background().color(), QColor(160, 160, 160));
}

TEST_F(SplitMdiAreaTest, CloseAllStopsAtTheFirstRefusal)
{
    addDoc("a");
    QMdiSubWindow* b = addDoc("b");
    addDoc("c");
    struct Refuse : QObject
    {
        // Ignoring Close makes the window refuse to close.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::Close)
                return false;
            e->ignore();
            return true;
        }
    } refuse;
    b->installEventFilter(&refuse);
    // a closes, b refuses, and c is never tried, so the call reports failure.
    EXPECT_FALSE(split.closeAllSubWindows());
    // Flushes deferred deletions so that a has left the window list before it is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(titles(split.subWindowList()), QStringList({"b", "c"}));
    b->removeEventFilter(&refuse);
    EXPECT_TRUE(split.closeAllSubWindows());
}

// ---- Tab drops -------------------------------------------------------------------------------------

TEST(DropMdiAreaZoneTest, ZonesOfATabOverItsOwnArea)
{
    // The upper half always splits side by side. In the lower half, the nearer edge decides:
    // (195,60) is 6 px from the right and 41 px from the bottom; (110,95) is 91 px and 6 px.
    const QSize size(201, 101);  // half width 100, half height 50
    struct Case { QPoint pos; int zone; };
    const Case cases[] = {
        {{10, 10}, DropMdiArea::RightHalf},   // upper left: side by side
        {{150, 10}, DropMdiArea::RightHalf},  // upper right
        {{10, 80}, DropMdiArea::LowerHalf},   // lower left: one above the other
        {{195, 60}, DropMdiArea::RightHalf},  // lower right, nearer the right edge
        {{110, 95}, DropMdiArea::LowerHalf},  // lower right, nearer the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropMdiArea::splitZoneAt(c.pos, size), c.zone) << c.pos.x() << "," << c.pos.y();
    EXPECT_EQ(DropMdiArea::flashRect(DropMdiArea::WholeArea, size), QRect(0, 0, 201, 101));
    // The right half starts at x = 100 and is 101 wide; the lower half starts at y = 50 and is 51
    // high, so odd sizes are covered completely.
    EXPECT_EQ(DropMdiArea::flashRect(DropMdiArea::RightHalf, size), QRect(100, 0, 101, 101));
    EXPECT_EQ(DropMdiArea::flashRect(DropMdiArea::LowerHalf, size), QRect(0, 50, 201, 51));
}

TEST_F(SplitMdiAreaTest, DroppedTabSplitsItsAreaOrMovesToAnother)
{
    addDoc("a");
    QMdiSubWindow* b = addDoc("b");
    DropMdiArea* first = split.currArea();
    split.setActiveSubWindow(b);

    first->setPendingDropZone(DropMdiArea::RightHalf);
    // The drop runs with the stored zone and moves the active window b into the new right area.
    QMetaObject::invokeMethod(first, "performDrop");
    ASSERT_EQ(split.numSplitAreas(), 2);
    DropMdiArea* right = split.splitAreas()[1];
    EXPECT_EQ(b->mdiArea(), right);
    EXPECT_EQ(SplitMdiArea::parentSplitter(first)->parentWidget()->findChild<QSplitter*>()->orientation(),
              Qt::Horizontal);

    // A drop on the other area, as the drag would leave it: the zone is shown, the drop deferred.
    split.setActiveSubWindow(b);
    // Showing a zone creates a flash widget covering that part of the area.
    first->setDropZone(DropMdiArea::WholeArea);
    ASSERT_NE(first->flashWidget(), nullptr);
    EXPECT_EQ(first->flashWidget()->geometry(), first->rect());
    QMimeData mime;
    mime.setData("TAB_DRAG", QByteArray());
    QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    deliver(first, &drop);
    // The tab drop is accepted at once, but b moves only after the event loop has run.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(b->mdiArea(), right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->mdiArea() == first; }));
    first->finalizeDragDrop();
    // Finishing the drag removes the flash widget.
    EXPECT_EQ(first->flashWidget(), nullptr);
    // The emptied right area merges away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return split.numSplitAreas() == 1; }));
}

TEST_F(SplitMdiAreaTest, DragPreparationSilencesAndRestoresDescendants)
{
    QMdiSubWindow* a = addDoc("a");
    a->widget()->setAcceptDrops(true);
    DropMdiArea* area = split.currArea();
    // Preparing the drag turns off drop acceptance in the descendants while the area keeps its
    // own, and finishing restores each previous value.
    area->prepareDragDrop();
    EXPECT_FALSE(a->widget()->acceptDrops());
    EXPECT_TRUE(area->acceptDrops());
    area->finalizeDragDrop();
    EXPECT_TRUE(a->widget()->acceptDrops());
}

struct RecordingHandler : MrvHelper::SplitMdiExtDropHandler
{
    // Each override records its call. The comma expression returns true, and drop returns whatever
    // handles holds.
    bool dragEnter(QMdiArea*, QDragEnterEvent*) override { return calls << "enter", true; }
    bool dragMove(QMdiArea*, QDragMoveEvent*) override { return calls << "move", true; }
    bool dragLeave(QMdiArea*, QDragLeaveEvent*) override { return calls << "leave", true; }
    bool drop(QMdiArea*, QDropEvent*) override { return calls << "drop", handles; }
    QStringList calls;
    bool handles = true;
};

TEST_F(SplitMdiAreaTest, ExternalHandlersAreAskedForTheirFormatOnly)
{
    RecordingHandler files, silent;
    files.mimeFormat = "text/uri-list";
    split.addExtDropHandler(&files);
    split.addExtDropHandler(&files);
    split.addExtDropHandler(&silent);  // empty format: never asked
    // Adding the same handler twice keeps one entry; the handler with no format is still listed.
    EXPECT_EQ(split.extDropHandlers().size(), 2);

    DropMdiArea* area = split.currArea();
    QMimeData uris;
    uris.setData("text/uri-list", "file:///a.wav");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &uris, Qt::LeftButton, Qt::NoModifier);
    deliver(area, &drop);
    QMimeData other;
    other.setText("x");
    QDropEvent otherDrop(QPointF(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    deliver(area, &otherDrop);
    QDragLeaveEvent leave;
    deliver(area, &leave);
    // files receives only the uri-list drop, not the text drop. The leave event reaches every
    // handler, silent included.
    EXPECT_EQ(files.calls, QStringList({"drop", "leave"}));
    EXPECT_EQ(silent.calls, QStringList({"leave"}));

    // Removing a handler leaves only silent.
    split.removeExtDropHandler(&files);
    EXPECT_EQ(split.extDropHandlers().size(), 1);
}

} // namespace
