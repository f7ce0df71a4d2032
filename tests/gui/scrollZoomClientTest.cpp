/*
 * Tests of a scroll-and-zoom client pane that is driven by two ScrollZoomWidget axes: one for x
 * and one for y. The axes hold the ranges and the zoom, and the pane turns its size, the wheel,
 * the mouse and pointer depth at its edges into calls on them. RecordingPane keeps every rectangle
 * passed to paintBackgr, so a test can see which strips a scroll or zoom made it repaint. The
 * fixture sets the totals, sizes and shows the pane, and only then sets scroll and zoom. The axes
 * therefore already know their pixel lengths when the zoom is applied.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/keyTools.h"
#include "gui/recogView/ScrollZoomBackgrWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <vector>

namespace {

// A background pane that records which parts of its picture it had to paint.
class RecordingPane : public ScrollZoomBackgrWidget {
public:
    using ScrollZoomBackgrWidget::ScrollZoomBackgrWidget;
    // Rectangles are appended in paint order. Tests clear the list just before the step they
    // check, so only that step's painting is counted.
    std::vector<QRect> backgrRects;

protected:
    void paintBackgr(QPainter* p, const QRect& rect) override
    {
        backgrRects.push_back(rect);
        p->fillRect(rect, Qt::white);
    }
};

// A time axis 0..1000 and a pitch axis 0..880 (tenths), both driving a 400 x 300 pane.
class ClientFixture : public ::testing::Test {
protected:
    // With a 400 x 300 pane, x at zoom 2 shows 400 / 2 = 200 units, so 100..300. y at zoom 1 shows
    // 300 units, so 100..400. These numbers hold only because the pane is shown before
    // setScrollZoom.
    void SetUp() override
    {
        xAxis.setTotalX(0, 1000, ScrollZoomWidget::ConserveX1);
        yAxis.setTotalX(0, 880, ScrollZoomWidget::ConserveX1);
        pane.resize(400, 300);
        pane.show();
        xAxis.setScrollZoom(100, 2); // 100..300
        yAxis.setScrollZoom(100, 1); // 100..400
    }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        // Only the angle delta is set, and the pixel delta stays empty. A vertical angle of 120 is
        // one standard notch. The event lands at (5, 5) inside the pane.
        QWheelEvent event(QPointF(5, 5), pane.mapToGlobal(QPoint(5, 5)), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&pane, &event);
    }

    ScrollZoomWidget xAxis;
    ScrollZoomWidget yAxis;
    // The pane is declared after both axes, so they exist when it is built with them, and C++
    // destroys it before them.
    RecordingPane pane{&xAxis, &yAxis};
};

TEST_F(ClientFixture, ScrollRepaintsOnlyTheUncoveredStrip)
{
    // The first grab paints the whole pane. After clearing, the next grab records only what the
    // scroll uncovers.
    pane.grab();
    pane.backgrRects.clear();
    xAxis.setX1(xAxis.x1() + 3.5); // 7 pixels at zoom 2
    // For x, 100 units at zoom 2 is 200 pixels, plus 7 makes 207. For y, 100 units at zoom 1 stay
    // 100.
    EXPECT_EQ(scrollPosPix(&pane), QPoint(207, 100));
    pane.grab();
    ASSERT_EQ(pane.backgrRects.size(), 1u);
    // Scrolling right by 7 pixels shifts the old picture left, so only the 7-pixel strip at the
    // right edge (x 393..400, full height) is painted anew.
    EXPECT_EQ(pane.backgrRects[0], QRect(393, 0, 7, 300));

    pane.backgrRects.clear();
    // A new zoom keeps none of the old pixels, so the whole pane is repainted.
    xAxis.setZoomF(4);
    pane.grab();
    ASSERT_EQ(pane.backgrRects.size(), 1u);
    EXPECT_EQ(pane.backgrRects[0], pane.rect());
}

TEST_F(ClientFixture, ResizeKeepsZoomAndTheRightAnchor)
{
    // At the unchanged zoom 2, a width of 500 shows 250 units from the kept x1: 100..350.
    pane.resize(500, 300);
    EXPECT_DOUBLE_EQ(xAxis.x1(), 100);
    EXPECT_DOUBLE_EQ(xAxis.x2(), 350);
    EXPECT_DOUBLE_EQ(xAxis.zoomF(), 2);
    // The y axis keeps its centre instead. The centre of 100..400 is 250, and 200 pixels at zoom 1
    // give 150..350.
    pane.resize(500, 200);
    EXPECT_DOUBLE_EQ(yAxis.x12(), 250);
    EXPECT_DOUBLE_EQ(yAxis.x2() - yAxis.x1(), 200);
    EXPECT_EQ(pane.contentRect(), QRect(0, 0, 500, 200));
}

TEST_F(ClientFixture, AHiddenPaneLeavesTheSharedAxesAlone)
{
    // A second pane on the same axes, hidden with its default size, gets its pending resize
    // when the window is grabbed.
    QWidget window;
    window.resize(400, 300);
    // This pane shares both axes but stays hidden at its default size. The check below shows that
    // the visible pane's 400 x 300 is still what the axes hold.
    RecordingPane hidden(&xAxis, &yAxis, &window);
    hidden.hide();
    window.show();
    window.grab();
    EXPECT_EQ(xAxis.pixelB(), 400);
    EXPECT_EQ(yAxis.pixelB(), 300);
}

TEST_F(ClientFixture, WheelScrollsOneAxisOrZoomsBoth)
{
    xAxis.setWheelScrollF(0.1);
    yAxis.setWheelScrollF(0.1);
    xAxis.setWheelZoomF(2);
    yAxis.setWheelZoomF(2);

    // A plain notch down scrolls x by the scroll factor times the visible length: 0.1 × 200 = 20,
    // so x1 goes from 100 to 120 and y stays put. The wheel also stamps a manual-control time.
    wheel(QPoint(0, -120), Qt::NoModifier);
    EXPECT_DOUBLE_EQ(xAxis.x1(), 120);
    EXPECT_DOUBLE_EQ(yAxis.x1(), 100);
    EXPECT_GT(xAxis.getLastManControlTime(), 0);

    // Shift sends the same notch to y: 0.1 × 300 = 30, so y1 goes from 100 to 130.
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(xAxis.x1(), 120);
    EXPECT_DOUBLE_EQ(yAxis.x1(), 130);

    // Control with a notch up multiplies both zooms by the wheel zoom factor 2: x goes from 2 to 4
    // and y from 1 to 2.
    wheel(QPoint(0, 120), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(xAxis.zoomF(), 4);
    EXPECT_DOUBLE_EQ(yAxis.zoomF(), 2);

    // An axis at its maximum holds the other one back as well.
    xAxis.setMaxZoomF(4, ScrollZoomWidget::ConserveCenter);
    wheel(QPoint(0, 120), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(xAxis.zoomF(), 4);
    EXPECT_DOUBLE_EQ(yAxis.zoomF(), 2);
}

TEST_F(ClientFixture, ZoomByAndScrollByPix)
{
    // zoomBy scales the zoom of both axes by 0.5: x goes from 2 to 1 and y from 1 to 0.5.
    pane.zoomBy(0.5);
    EXPECT_DOUBLE_EQ(xAxis.zoomF(), 1);
    EXPECT_DOUBLE_EQ(yAxis.zoomF(), 0.5);
    // Pixels are converted through each axis's zoom. On x, 10 pixels at zoom 1 are 10 units. On y,
    // -20 pixels at zoom 0.5 ask for 40 units back, which would pass the start.
    pane.scrollByPix(QPoint(10, -20));
    EXPECT_DOUBLE_EQ(xAxis.x1(), 10);   // 0..400 after zooming out about 200, then 10 units
    EXPECT_DOUBLE_EQ(yAxis.x1(), 0);    // clamped at the start
}

struct EdgeCase {
    int width;
    QPoint pos;
    QPoint step;
};

TEST_F(ClientFixture, EdgeAutoScrollDepth)
{
    // Each case gives a pane width, a pointer position and the expected step. A pointer inside the
    // pane gives (0, 0), and so does a pane too narrow for its edge zones.
    const EdgeCase cases[] = {
        {400, QPoint(415, 150), QPoint(13, 0)}, // 26 pixels deep at speed 0.5
        {400, QPoint(5, 150), QPoint(-2, 0)},   // -2.5 rounds upward
        {400, QPoint(200, -4), QPoint(0, -7)},
        {400, QPoint(200, 150), QPoint(0, 0)},
        {25, QPoint(30, 150), QPoint(0, 0)},    // narrower than three edges
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.pos.x());
        // The one pane is resized for each case. SCOPED_TRACE puts the case's x position into any
        // failure message.
        pane.resize(c.width, 300);
        EXPECT_EQ(pane.autoScrollStep(c.pos), c.step);
    }
}

TEST_F(ClientFixture, AutoScrollRunsOnlyWhileItsButtonIsHeld)
{
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(50, 50), pane.mapToGlobal(QPoint(50, 50)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&pane, &event);
    };
    // With no auto-scroll buttons set yet, a left press does not start auto-scroll.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(pane.isAutoScrollRunning());
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);

    pane.setAutoScrollButtons(Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(pane.isAutoScrollRunning());
    // Only the configured left button starts auto-scroll. Releasing the right button leaves it
    // running, and only releasing the left button stops it.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(pane.isAutoScrollRunning());
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(pane.isAutoScrollRunning());
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(pane.isAutoScrollRunning());
}

TEST(ScrollZoomClientTest, WithoutAxesTheWidgetSizeIsTheContent)
{
    // Both axes are null, so nothing scrolls. The position is the origin and the content is the
    // widget's own rectangle.
    ScrollZoomClientWidget client(nullptr, nullptr);
    client.resize(120, 80);
    client.show();
    EXPECT_EQ(client.scrollPosPix(), QPoint(0, 0));
    EXPECT_EQ(client.contentRect(), QRect(0, 0, 120, 80));
}

} // namespace
