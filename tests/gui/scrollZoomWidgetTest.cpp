/*
 * Tests of ScrollZoomWidget, first as an axis model and then as a bar widget. As a model it covers
 * total and visible ranges, zoom limits, under-zoom modes, descending axes, change signals, pixel
 * mapping, visible-area shifts, animated scrolling, the manual-control stamp and fatal checks. As
 * a widget it covers bar extents, size hints, drags on the bar and its edges, wheel input, paging
 * clicks, cursor and mark-area ids, and painting. The helpers build synthetic mouse and wheel
 * events and send them straight to the widget. HeldModifiers swaps in a fixed answer for the
 * modifier keys the axis reads during a drag.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/ScrollZoomWidget.h"

#include "sysTools.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// The checks use EXPECT_DOUBLE_EQ, so results must match to within a few ulps, not just roughly.
void expectRange(const ScrollZoomWidget& axis, double x1, double x2)
{
    EXPECT_DOUBLE_EQ(axis.x1(), x1);
    EXPECT_DOUBLE_EQ(axis.x2(), x2);
}

// The axis of the examples: total 0..300 on 100 client pixels.
void initAxis(ScrollZoomWidget& axis, ScrollZoomWidget::UnderZoomMode mode)
{
    // Both setters use ConserveX1, so the view starts at 0. At 100 pixels and zoom 1 that is
    // 0..100 of the 0..300 total.
    axis.setTotalX(0, 300, ScrollZoomWidget::ConserveX1);
    axis.setPixelB(100, ScrollZoomWidget::ConserveX1);
    axis.setUnderZoomMode(mode);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is mapped from the local one, so both agree as they would for a real
    // pointer.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void sendWheel(QWidget* w, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixel = QPoint())
{
    QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), pixel, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Holds the modifier keys that the axis reads from the window system while a test runs.
class HeldModifiers {
public:
    explicit HeldModifiers(Qt::KeyboardModifiers mods)
    {
        // The lambda captures nothing and reads the static, so the installed query works apart
        // from this object. Only one HeldModifiers should be alive at a time.
        s_mods = mods;
        setKeyboardModifierQuery([] { return s_mods; });
    }
    // Passing nullptr on destruction stops the axis from seeing the fixed keys after the test.
    ~HeldModifiers() { setKeyboardModifierQuery(nullptr); }

private:
    static inline Qt::KeyboardModifiers s_mods;
};

struct UnderZoomCase {
    ScrollZoomWidget::UnderZoomMode mode;
    double x1, x2;
};

TEST(ScrollZoomAxisTest, ZoomingOutBeyondTheContentFollowsTheUnderZoomMode)
{
    // At zoom 0.1, 100 pixels show 1000 units against a total of 300. "Off" clamps back to the
    // total. "AtStart" runs 0..1000, "AtEnd" runs -700..300, and "Centered" puts the total's
    // centre 150 mid-view: 150 ± 500 gives -350..650.
    const UnderZoomCase cases[] = {
        {ScrollZoomWidget::UnderZoomOff, 0, 300},
        {ScrollZoomWidget::UnderZoomAtStart, 0, 1000},
        {ScrollZoomWidget::UnderZoomAtEnd, -700, 300},
        {ScrollZoomWidget::UnderZoomCentered, -350, 650},
    };
    for (const UnderZoomCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ScrollZoomWidget axis;
        initAxis(axis, c.mode);
        axis.setZoomF(0.1);
        expectRange(axis, c.x1, c.x2);
        EXPECT_EQ(axis.isUnderZoom(), c.mode != ScrollZoomWidget::UnderZoomOff);
    }
    ScrollZoomWidget axis;
    initAxis(axis, ScrollZoomWidget::UnderZoomOff);
    // With under-zoom off, the smallest zoom shows exactly the total: 100 pixels / 300 units =
    // 1/3. A zoom of 5000 is limited to 1000.
    EXPECT_DOUBLE_EQ(axis.limitZoomF(0.1), 1.0 / 3);
    EXPECT_DOUBLE_EQ(axis.limitZoomF(5000), 1000);
}

TEST(ScrollZoomAxisTest, RestrictionKeepsLengthDirectionAndTotalRange)
{
    ScrollZoomWidget axis;
    initAxis(axis, ScrollZoomWidget::UnderZoomOff);
    axis.setScrollZoomArea(0, 100, ScrollZoomWidget::ConserveX1);
    // The length of 100 is kept, so x1 = 250 would reach 350. The view is pushed back to end at
    // the total's end: 200..300.
    axis.setX1(250);
    expectRange(axis, 200, 300);

    // A range given backwards is turned round first.
    axis.setScrollZoomArea(120, 20, ScrollZoomWidget::ConserveX1);
    expectRange(axis, 20, 120);

    // A larger client keeps the zoom factor.
    axis.setX1(0);
    // With x1 at 0 and zoom 1, 200 pixels show 0..200.
    axis.setPixelB(200, ScrollZoomWidget::ConserveX1);
    expectRange(axis, 0, 200);
    EXPECT_DOUBLE_EQ(axis.zoomF(), 1);

    // A descending axis keeps its direction and limits.
    ScrollZoomWidget down;
    down.setTotalX(300, 0, ScrollZoomWidget::ConserveX1);
    down.setPixelB(100, ScrollZoomWidget::ConserveX1);
    down.setScrollZoomArea(100, 200, ScrollZoomWidget::ConserveX1);
    // The requested 100..200 is laid out in the axis's descending direction as 200..100, so the
    // signed zoom is -1.
    expectRange(down, 200, 100);
    EXPECT_DOUBLE_EQ(down.zoomFSigned(), -1);
    // x1 = 50 would run to -50, so the view is held at the lower limit as 100..0. x1 = 400 is past
    // the start and becomes 300..200.
    down.setX1(50);
    expectRange(down, 100, 0);
    down.setX1(400);
    expectRange(down, 300, 200);
}

TEST(ScrollZoomAxisTest, OnlyRealChangesAreSignalled)
{
    ScrollZoomWidget axis;
    initAxis(axis, ScrollZoomWidget::UnderZoomOff);
    QSignalSpy updates(&axis, &ScrollZoomWidget::si_update);
    // These three calls repeat the values initAxis already set, so no si_update is emitted. Only
    // the real change of the total to 0..400 emits one.
    axis.setTotalX(0, 300, ScrollZoomWidget::ConserveX1);
    axis.setX1(0);
    axis.setPixelB(100, ScrollZoomWidget::ConserveX1);
    EXPECT_EQ(updates.count(), 0);
    axis.setTotalX(0, 400, ScrollZoomWidget::ConserveX1);
    EXPECT_EQ(updates.count(), 1);
}

TEST(ScrollZoomAxisTest, PixelValuesPlaceTheContentInTheClient)
{
    ScrollZoomWidget axis;
    initAxis(axis, ScrollZoomWidget::UnderZoomOff);
    axis.setScrollZoomArea(50, 150, ScrollZoomWidget::ConserveX1);
    int offset, end, length, p0, p1;
    // At zoom 1, 50..150 maps to pixel offset 50 and end 150, and the whole total spans 300
    // pixels.
    axis.getPixelValues(offset, end, length);
    EXPECT_EQ(offset, 50);
    EXPECT_EQ(end, 150);
    EXPECT_EQ(length, 300);

    // Centred content of 30 pixels in a client of 100.
    axis.setUnderZoomMode(ScrollZoomWidget::UnderZoomCentered);
    // At zoom 0.1 the 300 units take 30 pixels. Centring them in 100 pixels leaves 35 on each
    // side, so the offset is -35 and the content occupies pixels 35..65.
    axis.setZoomF(0.1);
    axis.getPixelValues(offset, end, length);
    EXPECT_EQ(offset, -35);
    EXPECT_EQ(length, 30);
    axis.getPixelContentArea(p0, p1);
    EXPECT_EQ(p0, 35);
    EXPECT_EQ(p1, 65);
}

TEST(ScrollZoomAxisTest, VisibleAreaShiftsByTheSmallerDistance)
{
    ScrollZoomWidget axis;
    axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
    axis.setPixelB(100, ScrollZoomWidget::ConserveX1);
    axis.setScrollZoomArea(0, 100, ScrollZoomWidget::ConserveX1);
    double x1 = 0;
    // The view is 0..100. The smallest shift that shows 150..160 puts 160 at the right edge, so x1
    // is 60. A margin of 5 moves x1 to 65. The area 10..20 is already visible, so the call returns
    // false.
    EXPECT_TRUE(axis.calcX1ForVisibleArea(150, 160, x1, false, 0));
    EXPECT_DOUBLE_EQ(x1, 60);
    EXPECT_TRUE(axis.calcX1ForVisibleArea(150, 160, x1, false, 5));
    EXPECT_DOUBLE_EQ(x1, 65);
    EXPECT_FALSE(axis.calcX1ForVisibleArea(10, 20, x1, false, 0));
    x1 = 500;
    // With the flag set and x1 at 500, the view is moved to the area's start, 450.
    EXPECT_TRUE(axis.calcX1ForVisibleArea(450, 470, x1, true, 0));
    EXPECT_DOUBLE_EQ(x1, 450);
    // An area outside the total range is nothing to show.
    EXPECT_FALSE(axis.calcX1ForVisibleArea(1100, 1200, x1, false, 0));
}

TEST(ScrollZoomAxisTest, AnimatedScrollOnlyForMovesOfMoreThanOnePixel)
{
    ScrollZoomWidget axis;
    axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
    axis.setPixelB(100, ScrollZoomWidget::ConserveX1);
    axis.setScrollZoomArea(0, 100, ScrollZoomWidget::ConserveX1);
    // Half a unit at zoom 1 is half a pixel, below the one-pixel threshold. The move is applied at
    // once, with no animation.
    axis.setX1Anim(0.5, 0.3, QEasingCurve::Linear);
    EXPECT_FALSE(axis.isAnimRunning());
    EXPECT_DOUBLE_EQ(axis.x1(), 0.5);

    // The target 2000 runs animated. With 100 units visible, it is clamped to the last full page,
    // 900..1000.
    axis.setX1Anim(2000, 0.05, QEasingCurve::Linear);
    EXPECT_TRUE(axis.isAnimRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !axis.isAnimRunning(); }, 5000));
    expectRange(axis, 900, 1000); // the target was clamped to the last full page

    ScrollZoomWidget under;
    initAxis(under, ScrollZoomWidget::UnderZoomAtStart);
    under.setZoomF(0.1);
    // Under-zoomed at the start, the 0..1000 view cannot move, so no animation starts and the
    // range stays.
    under.setX1Anim(-200, 0.3, QEasingCurve::Linear);
    EXPECT_FALSE(under.isAnimRunning());
    expectRange(under, 0, 1000);
}

TEST(ScrollZoomAxisTest, HeldBarCountsAsManualControl)
{
    ScrollZoomWidget axis;
    EXPECT_EQ(axis.getLastManControlTime(), 0);
    // forceLastManControlTime returns the stamp it stores, and the getter then reports that same
    // value. A fresh axis reports 0.
    const double forced = axis.forceLastManControlTime();
    EXPECT_GT(forced, 0);
    EXPECT_EQ(axis.getLastManControlTime(), forced);
}

TEST(ScrollZoomAxisDeathTest, BrokenInvariantsEndTheProgram)
{
    // The "threadsafe" style re-executes the test binary to run each death statement in a fresh
    // child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A total range of zero length, 5..5, must end the process with exit code 1.
    EXPECT_EXIT(
        {
            ScrollZoomWidget axis;
            axis.setTotalX(5, 5, ScrollZoomWidget::ConserveX1);
        },
        ::testing::ExitedWithCode(1), "");
    // A maximum zoom of 0 must end the process the same way.
    EXPECT_EXIT(
        {
            ScrollZoomWidget axis;
            axis.setMaxZoomF(0, ScrollZoomWidget::ConserveX1);
        },
        ::testing::ExitedWithCode(1), "");
    // Removing a cursor id that addCursor never returned must also end the process.
    EXPECT_EXIT(
        {
            ScrollZoomWidget axis;
            const int id = axis.addCursor(3, QPen());
            axis.removeCursor(id + 1);
        },
        ::testing::ExitedWithCode(1), "");
}

// ---- The axis as a widget --------------------------------------------------------------------

struct BarCase {
    int width;
    double x1, x2;
    int bar0, bar1;
};

TEST(ScrollZoomBarTest, ShortBarsAreWidenedInsideTheWidget)
{
    // The total is 0..1000 on 200 pixels, which is 0.2 pixels per unit. 500..530 covers pixels
    // 100..106, only 6 pixels, so it is widened about its centre 103 to 96..110. Near either end
    // the widening stays inside the widget. In a 10-pixel widget the bar fills 0..9. 100..600
    // needs no widening: 20..119.
    const BarCase cases[] = {
        {200, 500, 530, 96, 110}, // 6 pixels, centred
        {200, 0, 30, 0, 14},      // at the start
        {200, 970, 1000, 185, 199},
        {10, 0, 30, 0, 9},        // shorter than the minimum: the whole widget
        {200, 100, 600, 20, 119},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.x1);
        ScrollZoomWidget axis;
        axis.resize(c.width, 31);
        axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
        axis.setScrollZoomArea(c.x1, c.x2, ScrollZoomWidget::ConserveX1);
        EXPECT_EQ(axis.barPx0(), c.bar0);
        EXPECT_EQ(axis.barPx1(), c.bar1);
    }
}

TEST(ScrollZoomBarTest, SizeFollowsOrientationAndFunnel)
{
    ScrollZoomWidget axis;
    // The bar is 31 pixels thick with no preferred length, and at least 50 pixels long. Funnel
    // mode makes it 46 thick. Vertical orientation swaps the two sizes and lets the length expand.
    EXPECT_EQ(axis.sizeHint(), QSize(0, 31));
    EXPECT_EQ(axis.minimumSizeHint(), QSize(50, 31));
    axis.setFunnelMode(true);
    EXPECT_EQ(axis.sizeHint(), QSize(0, 46));
    axis.setFunnelMode(false);
    axis.setOrientation(Qt::Vertical);
    EXPECT_EQ(axis.sizeHint(), QSize(31, 0));
    EXPECT_EQ(axis.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

class BarFixture : public ::testing::Test {
protected:
    // 0..1000 on 500 pixels (half a pixel per unit), showing 400..500 on pixels 200..250.
    void SetUp() override
    {
        // The total is 0..1000 on 500 pixels. The view 400..500 therefore sits on bar pixels
        // 200..250, and one pixel is 2 units.
        axis.resize(500, 31);
        axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
        axis.setScrollZoomArea(400, 500, ScrollZoomWidget::ConserveX1);
    }
    void drag(int from, int to)
    {
        // A move with no button comes before the press, as a real pointer gives, and lands on the
        // spot the press will use.
        sendMouse(&axis, QEvent::MouseMove, QPoint(from, 15), Qt::NoButton, Qt::NoButton);
        sendMouse(&axis, QEvent::MouseButtonPress, QPoint(from, 15), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&axis, QEvent::MouseMove, QPoint(to, 15), Qt::NoButton, Qt::LeftButton);
    }
    void release(int at) { sendMouse(&axis, QEvent::MouseButtonRelease, QPoint(at, 15), Qt::LeftButton, Qt::NoButton); }

    ScrollZoomWidget axis;
};

TEST_F(BarFixture, DraggingTheBarOrItsEdgesScrollsOrZooms)
{
    ASSERT_EQ(axis.barPx0(), 200);
    ASSERT_EQ(axis.barPx1(), 250);

    // Dragging the middle of the bar by 10 pixels moves the view by 20 units: 420..520. The cursor
    // is a closed hand while dragging.
    drag(225, 235);
    EXPECT_EQ(axis.cursor().shape(), Qt::ClosedHandCursor);
    expectRange(axis, 420, 520);
    release(235);
    EXPECT_FALSE(axis.isDragging());
    EXPECT_GT(axis.getLastManControlTime(), 0);

    axis.setScrollZoomArea(400, 500, ScrollZoomWidget::ConserveX1);
    // Grabbing the right edge gives drag mode 2. Moving it 10 pixels, or 20 units, out moves the
    // left edge 20 units the other way, so the centre 450 stays: 380..520.
    drag(250, 260);
    EXPECT_EQ(axis.dragMode(), 2);
    expectRange(axis, 380, 520);
    release(260);

    axis.setScrollZoomArea(400, 500, ScrollZoomWidget::ConserveX1);
    {
        // With Shift held, only the dragged edge moves, so x1 stays 400 and x2 goes to 520.
        HeldModifiers shift(Qt::ShiftModifier);
        drag(250, 260);
        expectRange(axis, 400, 520);
        // The moving edge stops at the other one (then the minimum length applies).
        sendMouse(&axis, QEvent::MouseMove, QPoint(100, 15), Qt::NoButton, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(axis.x1(), 400);
        EXPECT_NEAR(axis.x2(), 400.1, 1e-9);
        release(100);
    }
}

TEST_F(BarFixture, WheelDuringADragIsTakenButIgnored)
{
    axis.setWheelScrollF(0.1);
    drag(225, 225);
    // A wheel event with the left button still down in its buttons is accepted but changes nothing
    // while the drag runs.
    QWheelEvent event(QPointF(5, 5), axis.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::LeftButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&axis, &event);
    EXPECT_TRUE(event.isAccepted());
    expectRange(axis, 400, 500);
    release(225);

    // After the release the same notch scrolls back by 0.1 of the 100-unit view: 390..490.
    sendWheel(&axis, QPoint(0, 120), Qt::NoModifier);
    expectRange(axis, 390, 490);
}

TEST_F(BarFixture, ClickBesideTheBarPagesWithAnimation)
{
    // The view 0..100 puts the bar on pixels 0..50. A press at 300, right of the bar, starts an
    // animated page that ends at 90..190.
    axis.setScrollZoomArea(0, 100, ScrollZoomWidget::ConserveX1);
    sendMouse(&axis, QEvent::MouseMove, QPoint(300, 15), Qt::NoButton, Qt::NoButton);
    sendMouse(&axis, QEvent::MouseButtonPress, QPoint(300, 15), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(axis.isAnimRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !axis.isAnimRunning(); }, 5000));
    expectRange(axis, 90, 190);
}

TEST_F(BarFixture, ControlWheelZoomsAboutTheCentre)
{
    axis.setWheelZoomF(2);
    // Control with a notch up doubles the zoom about the view's centre 450. The 100 units become
    // 50: 425..475.
    sendWheel(&axis, QPoint(0, 120), Qt::ControlModifier);
    expectRange(axis, 425, 475);
}

TEST_F(BarFixture, CursorsAndMarkAreasKeepTheirIds)
{
    // Ids start at 1 and count up. Removing cursor 1 does not free its id, so the next cursor gets
    // 3.
    const int a = axis.addCursor(10, QPen(Qt::red));
    const int b = axis.addCursor(20, QPen(Qt::blue));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    axis.removeCursor(a);
    EXPECT_EQ(axis.addCursor(30, QPen()), 3);
    axis.setCursorPos(b, 25);
    EXPECT_EQ(axis.cursorPos(b), 25);

    const int m = axis.addMarkArea(100, 200, Qt::green);
    double p0, p1;
    axis.setMarkAreaPos(m, 150, 250);
    axis.getMarkAreaPos(m, p0, p1);
    EXPECT_EQ(p0, 150);
    EXPECT_EQ(p1, 250);
}

// Renders a hovered axis with a funnel, cursors and a mark area for a look at the drawing.
TEST(ScrollZoomBarTest, PaintsWithoutFault)
{
    ScrollZoomWidget axis;
    axis.resize(400, 46);
    axis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
    axis.setScrollZoomArea(300, 500, ScrollZoomWidget::ConserveX1);
    axis.setFunnelMode(true);
    axis.setFunnelArea(-1, -1);
    axis.setLightening(true, true);
    axis.addCursor(350, QPen(Qt::red, 1));
    axis.addMarkArea(600, 700, QColor(0, 200, 0, 80));
    // Grabbing renders the hover, funnel, cursor and mark area off-screen. Only the image size is
    // checked. Setting MRV_SAVE_TEST_IMAGES saves the image for a look.
    const QImage image = axis.grab().toImage();
    EXPECT_EQ(image.size(), QSize(400, 46));
    if (qEnvironmentVariableIsSet("MRV_SAVE_TEST_IMAGES"))
        image.save(QStringLiteral("scrollZoomWidget.png"));
}

} // namespace
