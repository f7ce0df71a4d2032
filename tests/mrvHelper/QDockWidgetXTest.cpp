/*
 * Drives QDockWidgetX inside a real main window holding two docks on the left area. The Dock
 * subclass exposes the protected slots, so tests call on_visChanged, on_timer and saveSize
 * directly instead of waiting for signals or timers. It also ages the last visibility change to
 * skip the quiet time. The tests cover tab-dependent title bars and style sheets, the delayed size
 * memory, deletion during the size adoption, close veto and Escape, and the locked floating dock.
 * They also cover activation hand-back and the horizontal size-policy slots.
 */
#include "mrvHelper/QDockWidgetX.h"
#include "widgetTestApp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using MrvHelper::QDockWidgetX;

namespace {

// Reaches the protected steps, and moves the last visibility change into the past instead of
// waiting for the quiet time to run out.
class Dock : public QDockWidgetX
{
public:
    using QDockWidgetX::QDockWidgetX;
    using QDockWidgetX::on_timer;
    using QDockWidgetX::on_visChanged;
    using QDockWidgetX::saveSize;
    // The stored time is moved back by secs; two seconds is enough for saveSize to accept the size
    // in the tests below.
    void pretendShownSecondsAgo(double secs) { m_lastVisChange -= secs; }
};

class DockWidgetXTest : public WidgetTestBase
{
protected:
    DockWidgetXTest()
    {
        // Both docks are parented to mainWindow, which owns them, so the fixture never deletes
        // them itself.
        for (Dock** d : {&dockA, &dockB}) {
            *d = new Dock(d == &dockA ? "A" : "B", &mainWindow);
            (*d)->setWidget(new QLabel("content"));
            mainWindow.addDockWidget(Qt::LeftDockWidgetArea, *d);
        }
        mainWindow.setCentralWidget(new QLabel("centre"));
        mainWindow.resize(600, 400);
        mainWindow.show();
        // Lets the queued visibility calls from showing reach the docks before a test starts.
        settle();
    }

    // Visibility changes reach the docks through queued calls.
    void settle()
    {
        // Several passes give calls queued while earlier events are handled a chance to run as
        // well.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QMainWindow mainWindow;
    // Raw pointers owned by mainWindow; a test that deletes a dock sets its pointer to null
    // afterwards.
    Dock* dockA = nullptr;
    Dock* dockB = nullptr;
};

// With none of the controls enabled, tabbing and a visibility change leave the title bar, the
// style sheet and the content's minimum size alone. No width is remembered either, so it stays -1.
TEST_F(DockWidgetXTest, DefaultDockKeepsItsLook)
{
    const QSize minSize = dockA->widget()->minimumSize();
    mainWindow.tabifyDockWidget(dockA, dockB);
    settle();
    // Called by hand so the check does not depend on when the queued visibility call arrives.
    dockA->on_visChanged(true);
    EXPECT_EQ(dockA->titleBarWidget(), nullptr);
    EXPECT_TRUE(dockA->styleSheet().isEmpty());
    EXPECT_EQ(dockA->widget()->minimumSize(), minSize);
    EXPECT_EQ(dockA->rememberedWidth(), -1);
}

// When tabbed, dock A gets a title bar widget with no children and the second style sheet.
// Floating dock B breaks the tab group, so A returns to the default title bar and the first sheet.
TEST_F(DockWidgetXTest, TabbedDocksLoseTheirTitleBarAndSwitchStyle)
{
    for (Dock* d : {dockA, dockB}) {
        d->setTitleBarControlEnabled(true);
        d->setStyleSheetControlEnabled(true, "QDockWidget { color: black; }", "QDockWidget { color: blue; }");
    }
    mainWindow.tabifyDockWidget(dockA, dockB);
    settle();
    dockA->on_visChanged(true);
    ASSERT_TRUE(dockA->isTabbed());
    ASSERT_NE(dockA->titleBarWidget(), nullptr);
    EXPECT_TRUE(dockA->titleBarWidget()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(dockA->styleSheet(), "QDockWidget { color: blue; }");

    dockB->setFloating(true);
    settle();
    dockA->on_visChanged(true);
    EXPECT_FALSE(dockA->isTabbed());
    EXPECT_EQ(dockA->titleBarWidget(), nullptr);
    EXPECT_EQ(dockA->styleSheet(), "QDockWidget { color: black; }");
    EXPECT_FALSE(dockB->isTabbed());  // floating
}

// After showing, the width limits are released again (minimum 0, maximum QWIDGETSIZE_MAX) and
// visState is 2.
TEST_F(DockWidgetXTest, SizeIsRememberedOnlyAfterTheQuietTime)
{
    dockA->setSizeRememberEnabled(true, false);
    dockA->on_visChanged(true);
    // Right after showing: width fixed to the size hint while the layout adopts it, then freed.
    EXPECT_EQ(dockA->widget()->minimumWidth(), 0);
    EXPECT_EQ(dockA->widget()->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(dockA->visState(), 2);

    // Inside the quiet time saveSize takes nothing, so the width stays -1.
    dockA->saveSize();
    EXPECT_EQ(dockA->rememberedWidth(), -1);
    // Once the last change lies two seconds back, only the width is stored here, and the height
    // stays -1.
    dockA->pretendShownSecondsAgo(2);
    dockA->saveSize();
    EXPECT_EQ(dockA->rememberedWidth(), dockA->widget()->width());
    EXPECT_EQ(dockA->rememberedHeight(), -1);

    // Once hidden, visState drops to 0. Even past the quiet time the preset 77 is kept.
    dockA->hide();
    settle();
    dockA->setRememberedWidth(77);
    dockA->pretendShownSecondsAgo(2);
    dockA->saveSize();  // hidden: nothing is taken
    EXPECT_EQ(dockA->rememberedWidth(), 77);
    EXPECT_EQ(dockA->visState(), 0);
}

// The size adoption runs the event loop; what it runs may delete the content or the dock itself.
TEST_F(DockWidgetXTest, DeletionDuringTheSizeAdoptionIsSurvived)
{
    dockA->setSizeRememberEnabled(true, true);
    // The timer fires 20 ms later, inside the event loop run by on_visChanged. The content's
    // deletion leaves widget() null while the dock still reaches visState 2.
    QTimer::singleShot(20, dockA->widget(), [this] { delete dockA->widget(); });
    dockA->on_visChanged(true);
    EXPECT_EQ(dockA->widget(), nullptr);
    EXPECT_EQ(dockA->visState(), 2);

    dockB->setSizeRememberEnabled(true, false);
    QPointer<Dock> watched(dockB);
    // This time the timer deletes the dock itself; the QPointer detects it, and dockB is nulled so
    // nothing uses the freed object.
    QTimer::singleShot(20, dockB, [this] { delete dockB; });
    watched->on_visChanged(true);
    EXPECT_TRUE(watched.isNull());
    dockB = nullptr;
}

TEST_F(DockWidgetXTest, CloseVetoEscapeAndLockedFloatingDock)
{
    // The handler vetoes through the bool reference, so close() returns false and dock A stays
    // visible. Dock B has no handler and closes.
    QObject::connect(dockA, &QDockWidgetX::si_close, [](bool& dontClose) { dontClose = true; });
    EXPECT_FALSE(dockA->close());
    EXPECT_TRUE(dockA->isVisible());
    EXPECT_TRUE(dockB->close());

    // Escape on the dock emits si_escPressed once.
    QSignalSpy esc(dockA, &QDockWidgetX::si_escPressed);
    QTest::keyClick(dockA, Qt::Key_Escape);
    EXPECT_EQ(esc.count(), 1);

    // A floating dock with no allowed area consumes a double-click on its title, since event
    // returns true, and stays floating.
    dockA->setFloating(true);
    dockA->setAllowedAreas(Qt::NoDockWidgetArea);
    QMouseEvent dbl(QEvent::NonClientAreaMouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // QDockWidget::event is protected; calling the public QObject::event through a base pointer
    // still dispatches to the dock's override.
    EXPECT_TRUE(static_cast<QObject*>(dockA)->event(&dbl));
    EXPECT_TRUE(dockA->isFloating());
}

// With the flag set, on_timer takes activation from the floating dock and hands it back to the
// main window.
TEST_F(DockWidgetXTest, FloatingDockHandsTheActivationBack)
{
    dockA->setFloating(true);
    dockA->setDontActivateWhenFloating(true);
    settle();
    QApplication::setActiveWindow(dockA);
    ASSERT_EQ(QApplication::activeWindow(), dockA);
    dockA->on_timer();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &mainWindow);

    // After forceActivate, the next on_timer leaves the dock active.
    dockA->forceActivate();
    QApplication::setActiveWindow(dockA);
    dockA->on_timer();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), dockA);
}

// Each slot changes only the horizontal policy, so the vertical Fixed set up front must survive
// all four calls.
TEST_F(DockWidgetXTest, HorizontalSizePolicySlotsKeepTheRest)
{
    QWidget* content = dockA->widget();
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A pointer to a base-class slot, invoked on the Dock below.
    struct Case { void (QDockWidgetX::*slot)(); QSizePolicy::Policy policy; };
    const Case cases[] = {
        {&QDockWidgetX::setSizePolicyHPreferred, QSizePolicy::Preferred},
        {&QDockWidgetX::setSizePolicyHMinimum, QSizePolicy::Minimum},
        {&QDockWidgetX::setSizePolicyHFixed, QSizePolicy::Fixed},
        {&QDockWidgetX::setSizePolicyHIgnored, QSizePolicy::Ignored},
    };
    for (const Case& c : cases) {
        // Through a local: GCC 12's undefined-behaviour checks misread such a call on a member.
        Dock* dock = dockA;
        (dock->*c.slot)();
        EXPECT_EQ(content->sizePolicy().horizontalPolicy(), c.policy);
        EXPECT_EQ(content->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
}

} // namespace
