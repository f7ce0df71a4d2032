/*
 * Checks the pixel, linear, logarithmic and combined scales. It covers mapping between values and
 * pixels with rounding and clamping, choosing grid lines for decimal and time axes, and the fatal
 * checks on invalid ranges. CPixelScale and MrvHelper::PixelScale are expected to round alike.
 * calcScaleLines and calcTimeScaleLines fill parallel output vectors with one entry per line;
 * level 0 marks main lines and higher levels mark help lines.
 */
#include "CLogScale.h"
#include "CMultiScale.h"
#include "CPixelScale.h"
#include "CUniScale.h"
#include "PixelScale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::ElementsAre;

TEST(ScalesPixel, MapsWithExactEndsAndHalvesAwayFromZero)
{
    CPixelScale s;
    s.init(0, 100, 0, 1);
    MrvHelper::PixelScale h;
    h.init(0, 100, 0, 1);
    // init(0, 100, 0, 1) maps value v to 100·v pixels. 0.005 gives half a pixel, which rounds to
    // 1, and -0.005 rounds to -1.
    for (const double v : {0.5, 0.005, -0.005, 0.994, 1.0}) {
        EXPECT_EQ(s.dToPix(v), h.dToPix(v)) << v;
        EXPECT_DOUBLE_EQ(s.dToPixD(v), 100 * v);
    }
    EXPECT_EQ(s.dToPix(0.5), 50);
    EXPECT_EQ(s.dToPix(0.005), 1);
    EXPECT_EQ(s.dToPix(-0.005), -1);

    s.init(3, 10, 0.1, 0.7);
    // Exact comparisons: the ends of the pixel range must give back the value ends with no
    // rounding error.
    EXPECT_EQ(s.pixToD(10), 0.7);
    EXPECT_EQ(s.pixToD(3), 0.1);
    // Values may fall as pixels rise. 30 lies 70 of the 100 units away from the start value 100,
    // so it maps to 7 of the 10 pixels.
    s.init(0, 10, 100, 0);
    EXPECT_EQ(s.dToPix(30), 7);
    EXPECT_DOUBLE_EQ(s.pixToD(4), 60);
}

TEST(ScalesPixel, DecimalLinesOnAnUpwardScale)
{
    CPixelScale s;
    s.init(0, 1000, 0, 1);
    std::vector<int> pix, level;
    std::vector<double> values, pixD;
    int decimals = -1, factor = -1;
    // After the three flags come the exponent range, the minimum help-line distance and the
    // minimum main-line distance, in pixels. On 0..1 over 1000 pixels, 10^-2 is 10 pixels: enough
    // for help lines but below 50 for main lines. 10^-1 is 100 pixels, so main lines fall every
    // 0.1 and help lines every 0.01, giving 101 lines. Non-main multiples of 0.05 get level 1 and
    // the rest level 2.
    s.calcScaleLines(true, false, false, -3, 3, 5, 50, pix, level, values, decimals, factor, &pixD);
    EXPECT_EQ(decimals, 1);
    EXPECT_EQ(factor, 1);
    ASSERT_EQ(pix.size(), 101u);
    ASSERT_EQ(pixD.size(), 101u);
    for (int k = 0; k <= 100; ++k) {
        EXPECT_EQ(pix[k], 10 * k);
        EXPECT_NEAR(values[k], k / 100.0, 1e-12);
        EXPECT_EQ(level[k], k % 10 == 0 ? 0 : (k % 5 == 0 ? 1 : 2)) << k;
    }

    // 2-steps are tried before 5-steps of the same exponent; every help line is level 1.
    s.calcScaleLines(false, true, true, -3, 3, 5, 150, pix, level, values, decimals, factor, nullptr);
    // A step of 0.2 is 200 pixels, enough for 150, so factor 2 is chosen. Its lines every 0.1
    // alternate between main and help.
    EXPECT_EQ(factor, 2);
    EXPECT_EQ(decimals, 1);
    ASSERT_EQ(pix.size(), 11u);
    EXPECT_THAT(std::vector<int>(level.begin(), level.begin() + 4), ElementsAre(0, 1, 0, 1));
    s.calcScaleLines(false, false, true, -3, 3, 5, 300, pix, level, values, decimals, factor, nullptr);
    // With 300 pixels required, 0.2 (200 pixels) fails and 0.5 (500 pixels) is taken. Its help
    // lines at 0.1 all get level 1 between main lines five apart.
    EXPECT_EQ(factor, 5);
    EXPECT_THAT(std::vector<int>(level.begin(), level.begin() + 6), ElementsAre(0, 1, 1, 1, 1, 0));
}

TEST(ScalesPixel, DecimalLinesOnADownwardScaleAndAtAnInexactStart)
{
    CPixelScale s;
    s.init(0, 100, 100, 0);
    std::vector<int> pix, level;
    std::vector<double> values;
    int decimals, factor;
    // A step of 1 (1 pixel) fails the help distance of 5, and 10 passes it. 100 is the first step
    // wide enough for main lines, and the midpoint 50 gets level 1. Values run from 100 down to 0
    // as the pixels rise.
    s.calcScaleLines(true, false, false, 0, 2, 5, 50, pix, level, values, decimals, factor, nullptr);
    EXPECT_THAT(pix, ElementsAre(0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100));
    EXPECT_THAT(values, ElementsAre(100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0));
    EXPECT_THAT(level, ElementsAre(0, 2, 2, 2, 2, 1, 2, 2, 2, 2, 0));

    // 1.1 / 0.01 is a hair above 110 in floating point; the line at 1.1 must not be lost.
    s.init(0, 1000, 1.1, 2.1);
    s.calcScaleLines(true, false, false, -3, 3, 5, 50, pix, level, values, decimals, factor, nullptr);
    ASSERT_EQ(pix.size(), 101u);
    EXPECT_EQ(pix[0], 0);
    EXPECT_NEAR(values[0], 1.1, 1e-12);
    EXPECT_EQ(level[0], 0);
    EXPECT_EQ(pix.back(), 1000);
}

TEST(ScalesPixel, NoFittingStepGivesNoLines)
{
    CPixelScale s;
    s.init(0, 10, 0, 1);
    std::vector<int> pix{1}, level{1};
    std::vector<double> values{1}, pixD{1};
    int decimals = 7, factor = 7;
    // Exponents -2 and -1 allow steps of at most 0.1, which is 1 pixel here, so no step fits.
    // Every output, pixD included, is emptied, and decimals and factor are reset to 0 and 1.
    s.calcScaleLines(true, true, true, -2, -1, 5, 50, pix, level, values, decimals, factor, &pixD);
    EXPECT_TRUE(pix.empty() && level.empty() && values.empty() && pixD.empty());
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(factor, 1);
    // With all three flags false no step is tried, even at distances of 1 pixel.
    s.calcScaleLines(false, false, false, -1, 5, 1, 1, pix, level, values, decimals, factor, &pixD);
    EXPECT_TRUE(pix.empty());
}

TEST(ScalesPixel, TimeLines)
{
    CPixelScale s;
    s.init(0, 1000, 0, 10);
    std::vector<int> pix, level;
    std::vector<QString> labels;
    // Ten seconds over 1000 pixels gives help lines every 0.1 s (10 pixels). At a main distance of
    // 50, main lines fall every 0.5 s and are labelled with a decimal comma; help lines get empty
    // labels.
    s.calcTimeScaleLines(5, 50, pix, level, labels, nullptr);
    ASSERT_EQ(pix.size(), 101u);
    EXPECT_EQ(pix[5], 50);
    EXPECT_THAT(std::vector<int>(level.begin(), level.begin() + 6), ElementsAre(0, 1, 1, 1, 1, 0));
    EXPECT_EQ(labels[0], "00:00,0");
    EXPECT_EQ(labels[5], "00:00,5");
    EXPECT_EQ(labels[10], "00:01,0");
    EXPECT_EQ(labels[1], "");

    // At 60 pixels the half second (50 pixels) is too close, so main lines fall on whole seconds.
    // The half second drops to level 1 and the labels lose their fraction.
    s.calcTimeScaleLines(5, 60, pix, level, labels, nullptr);
    EXPECT_EQ(labels[0], "00:00");
    EXPECT_EQ(labels[10], "00:01");
    EXPECT_THAT(std::vector<int>(level.begin(), level.begin() + 6), ElementsAre(0, 2, 2, 2, 2, 1));

    // Ten-minute steps: the hour appears once it is non-zero.
    s.init(0, 1000, 0, 7200);
    s.calcTimeScaleLines(5, 50, pix, level, labels, nullptr);
    EXPECT_EQ(labels[10], "10:00");
    EXPECT_EQ(labels[60], "01:00:00");

    // Hour steps always show the hour, and hours go on past one day.
    s.init(0, 1000, 0, 100000);
    s.calcTimeScaleLines(5, 50, pix, level, labels, nullptr);
    std::vector<QString> mainLabels;
    for (size_t i = 0; i < labels.size(); ++i)
        if (level[i] == 0)
            mainLabels.push_back(labels[i]);
    ASSERT_FALSE(mainLabels.empty());
    // Main lines fall every two hours; the last one, 26:00:00, is at 93600 s, inside the range end
    // of 100000.
    EXPECT_EQ(mainLabels.front(), "00:00:00");
    EXPECT_EQ(mainLabels[1], "02:00:00");
    EXPECT_EQ(mainLabels.back(), "26:00:00");

    // A range start between lines: the first line is the next help multiple.
    s.init(0, 1000, 0.55, 10.55);
    s.calcTimeScaleLines(5, 60, pix, level, labels, nullptr);
    // The first help multiple after 0.55 is 0.6, 5 pixels in. The line at 1.0 s is the fifth one
    // (index 4) and is a main line.
    EXPECT_EQ(pix[0], 5);
    EXPECT_EQ(level[4], 0);
    EXPECT_EQ(labels[4], "00:01");
}

TEST(ScalesUniAndLog, MapBothWaysWithClamping)
{
    CUniScale u;
    u.init(10, 20, 100, 0);
    // x 10..20 maps to y 100..0, so 12 gives 80. 30 lies outside and gives -100 unless clamping is
    // asked, which pins it to the y end 0.
    EXPECT_DOUBLE_EQ(u.xToY(12), 80);
    EXPECT_DOUBLE_EQ(u.yToX(80), 12);
    EXPECT_DOUBLE_EQ(u.xToY(30), -100);
    EXPECT_DOUBLE_EQ(u.xToY(30, true), 0);
    // The y range runs downwards: clamping keeps values inside it instead of pinning them
    // to one end.
    EXPECT_DOUBLE_EQ(u.yToX(50, true), 15);
    // A clamped y of 150 becomes 100, the y of x 10; -5 becomes 0, the y of x 20.
    EXPECT_DOUBLE_EQ(u.yToX(150, true), 10);
    EXPECT_DOUBLE_EQ(u.yToX(-5, true), 20);

    CLogScale l;
    // Each linear unit multiplies the log value by 100 here: 0.5 gives 1, 1 gives 10 and 2 gives
    // 1000. With clamping, 2 stops at 10. fromLog inverts this, so 0.1 gives 0, and a clamped 0.01
    // also gives 0.
    EXPECT_DOUBLE_EQ(l.toLog(0.5), 1);
    EXPECT_DOUBLE_EQ(l.fromLog(1), 0.5);
    EXPECT_EQ(l.toLog(2, true), 10);
    EXPECT_EQ(l.toLog(1), 10);
    EXPECT_EQ(l.fromLog(0.1), 0);
    EXPECT_EQ(l.fromLog(0.01, true), 0);
    EXPECT_DOUBLE_EQ(l.toLog(2), 1000);
    l.init(0, 100, 20, 20000);
    // After init the two directions round-trip: 440 comes back as itself.
    EXPECT_DOUBLE_EQ(l.toLog(l.fromLog(440)), 440);
}

TEST(ScalesUniAndLog, MultiScaleInitialisesOnlyTheCurrentMode)
{
    CMultiScale m;
    m.setLogMode(true);
    m.init(0, 2, 1, 100);
    // In log mode 1 lies midway between 0 and 2, so y is the geometric midpoint of 1 and 100,
    // which is 10.
    EXPECT_DOUBLE_EQ(m.xToY(1), 10);
    EXPECT_DOUBLE_EQ(m.yToX(10), 1);
    // The linear scale keeps x1 = 1, not the 0 passed to init, so init in log mode left it
    // untouched.
    EXPECT_EQ(m.getUniScale().getX1(), 1);
    EXPECT_EQ(m.getUniScale().getY1(), 1);
    m.setLogMode(false);
    EXPECT_DOUBLE_EQ(m.xToY(0.25), 0.25);
    m.init(0, 2, 0, 1);
    EXPECT_DOUBLE_EQ(m.xToY(1), 0.5);
    // The log scale likewise keeps its end 100 from the earlier log-mode init.
    EXPECT_EQ(m.getLogScale().getLog1(), 100);
}

TEST(ScalesDeathTest, BrokenRangesEndTheProgram)
{
    struct Case { std::function<void()> call; const char* message; };
    std::vector<int> p, l;
    std::vector<double> v;
    std::vector<QString> t;
    int d, f;
    CPixelScale down;
    down.init(0, 10, 1, 0);
    // EXPECT_EXIT runs each call in a child process, which must end with exit code 1 and print the
    // given message. Equal ends are rejected on every scale, CLogScale rejects log ranges starting
    // at 0 or below, and time lines reject a falling value range.
    const Case cases[] = {
        {[] { CPixelScale().init(5, 5, 0, 1); }, "CPixelScale::init - Invalid pixel range"},
        {[] { CPixelScale().init(0, 5, 1, 1); }, "CPixelScale::init - Invalid scale range"},
        {[] { MrvHelper::PixelScale().init(6, 5, 0, 1); }, "PixelScale::init - Invalid pixel range"},
        {[] { MrvHelper::PixelScale().init(0, 5, 2, 2); }, "PixelScale::init - Invalid scale range"},
        {[&] { CPixelScale().calcScaleLines(true, true, true, 2, 1, 1, 1, p, l, v, d, f, nullptr); },
         "CPixelScale::calcScaleLines - Invalid exp range"},
        {[&] { CPixelScale().calcScaleLines(true, true, true, 0, 1, 0, 1, p, l, v, d, f, nullptr); },
         "CPixelScale::calcScaleLines - Invalid min help-pixel distance"},
        {[&] { CPixelScale().calcScaleLines(true, true, true, 0, 1, 1, 0, p, l, v, d, f, nullptr); },
         "CPixelScale::calcScaleLines - Invalid min main-pixel distance"},
        {[&] { down.calcTimeScaleLines(1, 1, p, l, t, nullptr); }, "CPixelScale::calcTimeScaleLines - Invalid time range"},
        {[&] { CPixelScale().calcTimeScaleLines(0, 1, p, l, t, nullptr); },
         "CPixelScale::calcTimeScaleLines - Invalid min help-pixel distance"},
        {[&] { CPixelScale().calcTimeScaleLines(1, 0, p, l, t, nullptr); },
         "CPixelScale::calcTimeScaleLines - Invalid min main-pixel distance"},
        {[] { CUniScale().init(1, 1, 0, 1); }, "CUniScale::init - Invalid x range"},
        {[] { CUniScale().init(0, 1, 3, 3); }, "CUniScale::init - Invalid y range"},
        {[] { CLogScale().init(1, 0, 1, 2); }, "CLogScale::init - Invalid lin range"},
        {[] { CLogScale().init(0, 1, 0, 2); }, "CLogScale::init - Invalid log range"},
        {[] { CLogScale().init(0, 1, 2, 2); }, "CLogScale::init - Invalid log range"},
        {[] { CMultiScale m; m.setLogMode(true); m.init(0, 1, -1, 2); }, "CLogScale::init - Invalid log range"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.message);
}
