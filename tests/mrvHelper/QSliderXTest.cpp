/*
 * Tests QSliderX on a horizontal 0..100 slider sized 220x40. The areas covered are the tri-state
 * value3 and its signal, click behaviour through style hints, the logarithmic mapping, tick items,
 * the scale strip with its jump buttons, and an empty range. render paints the slider into a
 * transparent image. countColor counts exact-colour pixels in a half-open rectangle, so painting
 * is judged by pixel counts at positions taken from calcMeasure and posToX.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/QSliderX.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using MrvHelper::QSliderX;
using MrvHelper::QSliderXScaleItem;
using MrvHelper::QSliderXTickItem;

namespace {

class QSliderXTest : public ::testing::Test
{
protected:
    // Every test starts from the same range and size; render sizes its image from the slider.
    void SetUp() override
    {
        slider.setRange(0, 100);
        slider.resize(220, 40);
    }

    QImage render()
    {
        QImage img(slider.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        slider.render(&img);
        return img;
    }

    // Counts pixels in [x0, x1) x [y0, y1) that match c exactly, so blended edge pixels do not
    // count.
    static int countColor(const QImage& img, const QColor& c, int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.pixelColor(x, y) == c ? 1 : 0;
        return n;
    }

    QSliderX slider{Qt::Horizontal};
};

// Here -1 is the tri-state value and 30 the position shown while in it, as the checks after
// setValue3(-1) confirm.
TEST_F(QSliderXTest, SetValue3EntersAndLeavesTriState)
{
    slider.setRange3(0, 100, -1, 30);
    slider.setValue(50);
    QSignalSpy spy(&slider, &QSliderX::si_value3Changed);

    // Setting the value already shown emits nothing.
    slider.setValue3(50); // already shown
    EXPECT_EQ(spy.count(), 0);

    slider.setValue3(-1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), -1);
    EXPECT_TRUE(slider.isInTriState());
    EXPECT_EQ(slider.value3(), -1);
    EXPECT_EQ(slider.value(), 30);

    // Moving the display position keeps tri-state and reports nothing.
    slider.setTriStateVisValue(40);
    EXPECT_EQ(slider.value(), 40);
    EXPECT_EQ(slider.value3(), -1);
    EXPECT_EQ(spy.count(), 0);

    slider.setValue3(70);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 70);
    EXPECT_FALSE(slider.isInTriState());

    // A plain value change by code leaves tri-state as well.
    slider.setValue3(-1);
    spy.clear();
    slider.setValue(10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 10);
    EXPECT_EQ(slider.value3(), 10);
}

// In tri-state, a click on the handle itself emits nothing and keeps tri-state. A ClickJump press
// at 75 jumps there and emits once, on the press, and the release adds nothing.
TEST_F(QSliderXTest, PressInTriStateReportsOnlyAMove)
{
    slider.setClickBehavior(QSliderX::ClickJump);
    slider.setRange3(0, 100, -1, 0);
    slider.setValue3(-1);
    slider.show();
    QSignalSpy spy(&slider, &QSliderX::si_value3Changed);

    const QSliderX::Measure m = slider.calcMeasure();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, m.handleRect.center());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, m.handleRect.center());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(slider.isInTriState());

    const QPoint target(slider.posToX(m, 75), m.handleRect.center().y());
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, target);
    ASSERT_EQ(spy.count(), 1);
    // Two positions of slack cover rounding between pixels and values.
    EXPECT_NEAR(spy.at(0).at(0).toInt(), 75, 2);
    EXPECT_FALSE(slider.isInTriState());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(spy.count(), 1);
}

// With ClickJump, all three buttons (1|2|4 = 7) set the value absolutely and none pages.
// ClickPageStep is the reverse.
TEST_F(QSliderXTest, ClickBehaviorAnswersTheButtonHints)
{
    const int all = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    struct Case
    {
        QSliderX::ClickBehavior behavior;
        int absolute;
        int page;
    };
    const Case cases[] = {{QSliderX::ClickJump, all, 0}, {QSliderX::ClickPageStep, 0, all}};
    for (const Case& c : cases) {
        slider.setClickBehavior(c.behavior);
        EXPECT_EQ(slider.style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), c.absolute);
        EXPECT_EQ(slider.style()->styleHint(QStyle::SH_Slider_PageSetButtons), c.page);
    }
    // The style default passes through to the application's style.
    slider.setClickBehavior(QSliderX::ClickStyleDefault);
    EXPECT_EQ(slider.style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons),
              QApplication::style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons));
}

// A click right of the handle moves one page towards it: 50 + 10 = 60, not 90.
TEST_F(QSliderXTest, ClickPageStepMovesByAPage)
{
    slider.setClickBehavior(QSliderX::ClickPageStep);
    slider.setPageStep(10);
    slider.setValue(50);
    slider.show();
    const QSliderX::Measure m = slider.calcMeasure();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider.posToX(m, 90), m.handleRect.center().y()));
    EXPECT_EQ(slider.value(), 60);
}

// The three points fit geometric interpolation; halfway gives 0.1 * (10 / 0.1)^0.5 = 1.0.
TEST_F(QSliderXTest, LogarithmicMapping)
{
    slider.setLogRange(0.1, 10.0);
    EXPECT_DOUBLE_EQ(slider.toLog(0), 0.1);
    EXPECT_DOUBLE_EQ(slider.toLog(100), 10.0);
    EXPECT_NEAR(slider.toLog(50), 1.0, 1e-12);
    EXPECT_EQ(slider.fromLog(0.1), 0);
    EXPECT_EQ(slider.fromLog(10.0), 100);
    EXPECT_EQ(slider.fromLog(1.0), 50);
    // Values outside the log range, zero and negatives included, clamp to the nearest end
    // position.
    EXPECT_EQ(slider.fromLog(0.01), 0);   // below the log range
    EXPECT_EQ(slider.fromLog(1000.0), 100);
    EXPECT_EQ(slider.fromLog(0.0), 0);
    EXPECT_EQ(slider.fromLog(-3.0), 0);
    // Round trips over every seventh position must return the same integer.
    for (int p = 0; p <= 100; p += 7)
        EXPECT_EQ(slider.fromLog(slider.toLog(p)), p);

    // A range with no span gives toLog 0.0 and fromLog 0.
    slider.setRange(5, 5);
    EXPECT_EQ(slider.toLog(5), 0.0);
    EXPECT_EQ(slider.fromLog(1.0), 0);
}

// A range that is not 0 < lo < hi would turn every position into NaN.
TEST(QSliderXDeathTest, LogRangeMustBePositiveAndRising)
{
    // The threadsafe style runs each death statement in a newly started copy of the test binary
    // rather than a fork of this process with its GUI application.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The four ranges are a zero low end, a negative low end, equal ends and falling ends; each
    // must end the process with code 1 and that message.
    for (const auto& range : {std::pair<double, double>{0.0, 10.0}, {-1.0, 10.0}, {2.0, 2.0}, {10.0, 0.1}}) {
        EXPECT_EXIT(
            {
                QSliderX s;
                s.setLogRange(range.first, range.second);
            },
            ::testing::ExitedWithCode(1), "QSliderX::setLogRange - Invalid log range")
            << range.first << " " << range.second;
    }
}

// Three items: red at 20, a long tick 3 px wide; green at 80, a short tick 1 px wide; blue at 150,
// outside 0..100.
TEST_F(QSliderXTest, PaintsTickItemsInTheTickBand)
{
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    slider.setTickPosition(QSlider::TicksBelow);
    slider.setTickItems({QSliderXTickItem(20, true, 3, red), QSliderXTickItem(80, false, 1, green),
                         QSliderXTickItem(150, true, 5, QColor(0, 0, 255))});
    ASSERT_TRUE(slider.ticksShown());
    const QSliderX::Measure m = slider.calcMeasure();
    ASSERT_LT(m.tickTop, m.tickBottom);
    const QImage img = render();

    // The red columns are xr-1, xr and xr+1, each spanning the whole band.
    const int xr = slider.posToX(m, 20);
    const int band = m.tickBottom - m.tickTop;
    // A long tick fills its whole width over the whole band, and nothing outside it.
    EXPECT_EQ(countColor(img, red, xr - 1, xr + 2, m.tickTop, m.tickBottom), 3 * band);
    EXPECT_EQ(countColor(img, red, 0, img.width(), 0, img.height()), 3 * band);
    // A short tick below the groove covers the upper half of the band only.
    const int xg = slider.posToX(m, 80);
    // With an integer midpoint, e.g. top 30 and bottom 37, middle is 33 and the green column has 3
    // pixels.
    const int middle = (m.tickTop + m.tickBottom) / 2;
    EXPECT_EQ(countColor(img, green, xg, xg + 1, m.tickTop, middle), middle - m.tickTop);
    EXPECT_EQ(countColor(img, green, 0, img.width(), middle, img.height()), 0);
    // Out of range: not painted.
    EXPECT_EQ(countColor(img, QColor(0, 0, 255), 0, img.width(), 0, img.height()), 0);
}

// Ticks and the scale stay off without one-sided horizontal ticks: for NoTicks, for TicksBothSides
// and for a vertical slider. Nothing red is painted, and a plain horizontal slider keeps QSlider's
// size hint.
TEST_F(QSliderXTest, PlainSliderWithoutOneSidedHorizontalTicks)
{
    const QColor red(255, 0, 0);
    const QSize plainHint = QSlider(Qt::Horizontal).sizeHint();
    slider.setTickItems({QSliderXTickItem(50, true, 3, red)});
    slider.setScaleItems({QSliderXScaleItem(50, "mid", false, QIcon())});
    struct Case
    {
        Qt::Orientation orientation;
        QSlider::TickPosition position;
    };
    const Case cases[] = {{Qt::Horizontal, QSlider::NoTicks},
                          {Qt::Horizontal, QSlider::TicksBothSides},
                          {Qt::Vertical, QSlider::TicksBelow}};
    for (const Case& c : cases) {
        slider.setOrientation(c.orientation);
        slider.setTickPosition(c.position);
        // The scale items are set again after each change, so the check covers items given under
        // the current orientation and tick position.
        slider.setScaleItems({});
        slider.setScaleItems({QSliderXScaleItem(50, "mid", false, QIcon())});
        EXPECT_FALSE(slider.ticksShown());
        EXPECT_EQ(slider.scaleHeight(), 0);
        const QImage img = render();
        EXPECT_EQ(countColor(img, red, 0, img.width(), 0, img.height()), 0);
        if (c.orientation == Qt::Horizontal && c.position == QSlider::NoTicks) {
            EXPECT_EQ(slider.sizeHint(), plainHint);
        }
    }
}

TEST_F(QSliderXTest, ScaleStripAddsHeightAndJumpButtons)
{
    slider.setTickPosition(QSlider::TicksBelow);
    const int plainHeight = slider.sizeHint().height();
    slider.setScaleItems({QSliderXScaleItem(0, "leise", false, QIcon()),
                          QSliderXScaleItem(100, "laut", true, QIcon())});
    // The strip is at least one font line high and adds exactly its height to the size hint.
    EXPECT_GE(slider.scaleHeight(), slider.fontMetrics().height());
    EXPECT_EQ(slider.sizeHint().height(), plainHeight + slider.scaleHeight());

    slider.resize(220, plainHeight + slider.scaleHeight());
    slider.show();
    // Only the "laut" item, the one with true as its third argument, gets a tool button.
    const QList<QToolButton*> buttons = slider.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QToolButton* bu = buttons.first();
    EXPECT_EQ(bu->text(), "laut");
    // Placed inside the widget, within the scale strip.
    EXPECT_GE(bu->x(), 0);
    EXPECT_LE(bu->geometry().right(), slider.width() - 1);
    EXPECT_GE(bu->y(), slider.calcMeasure().scaleRect.top());

    QSignalSpy spy(&slider, &QSliderX::si_value3Changed);
    // Entering tri-state emits the first signal and hides the button.
    slider.setTriStateValue(-5);
    slider.setValue3(-5);
    EXPECT_FALSE(bu->isVisible());
    bu->click(); // hidden buttons still jump when clicked in code
    EXPECT_EQ(slider.value3(), 100);
    EXPECT_TRUE(bu->isVisible());
    // The hidden button's click jumps to 100, emits the second signal and shows the button again.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 100);
}

// In a range of 10..10 even a tick at the only value is not painted.
TEST_F(QSliderXTest, EmptyRangePlacesAndPaintsNothing)
{
    const QColor red(255, 0, 0);
    slider.setRange(10, 10);
    slider.setTickPosition(QSlider::TicksAbove);
    slider.setTickItems({QSliderXTickItem(10, true, 3, red)});
    const QImage img = render();
    EXPECT_EQ(countColor(img, red, 0, img.width(), 0, img.height()), 0);
}

} // namespace
