/*
 * Checks CFrqEnvelope, which turns overtone amplitudes into a function of frequency (mode 0 linear
 * and, by these tests, mode 1 a spline), built from a list or from a spectrum frame. It also
 * checks CWaveSpectrum::calcOTAmpl, which assigns spectrum lines to overtones by their real
 * frequency for one or two channels, and CWaveFilterMask::compact. The death tests match the
 * messages of the failing checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wave/CFrqEnvelope.h"
#include "wave/CWaveFilterMask.h"
#include "wave/CWaveSpectrum.h"

namespace {

// One frame on a 10 Hz grid starting at 0 Hz.
void tenHzGrid(CWaveSpectrum& spec, int lines)
{
    spec.setSize(1, lines);
    // lines * 20 over 2 * lines is 10 for any line count, which gives the 10 Hz step.
    spec.setFFTFrqs(lines * 20, 2 * lines);
}

void setLine(CSpecSample& s, int k, double ampl, double offset)
{
    s[k].setAmpl(ampl);
    s[k].setFrqOffset(offset);
}

} // namespace

TEST(FrqEnvelope, PassesThroughTheOvertoneAmplitudesInBothModes)
{
    const std::vector<double> amps{0.8, 0.4, 0.6, 0.2};
    for (int mode : {0, 1}) {
        CFrqEnvelope env;
        env.initFromOT(100.0, amps, mode);
        // Overtone k sits at k·f0, so 100 Hz gives the first amplitude and 300 Hz the third.
        EXPECT_DOUBLE_EQ(env.calcValue(100.0), 0.8) << "mode " << mode;
        EXPECT_NEAR(env.calcValue(300.0), 0.6, 1e-12) << "mode " << mode;
        EXPECT_NEAR(env.calcValue(400.0), 0.2, 1e-12) << "mode " << mode;
        // One overtone distance beyond the last is extrapolated, then the value stays.
        EXPECT_DOUBLE_EQ(env.calcValue(900.0), env.calcValue(500.0)) << "mode " << mode;
    }
}

TEST(FrqEnvelope, NeverNegativeAndLinearBetweenOvertones)
{
    CFrqEnvelope env;
    env.initFromOT(50.0, {1.0, 0.1}, 0);
    // Midway between 50 Hz (1.0) and 100 Hz (0.1): (1.0 + 0.1) / 2 = 0.55.
    EXPECT_DOUBLE_EQ(env.calcValue(75.0), 0.55);
    // The slope continues past 100 Hz: 0.1 - 0.9 = -0.8 at 150 Hz, which is cut to 0.
    EXPECT_EQ(env.calcValue(150.0), 0.0) << "the falling extrapolation is cut at 0";
    // Extrapolating backwards gives 1.0 + 0.45 = 1.45 at 25 Hz, above every given amplitude.
    EXPECT_DOUBLE_EQ(env.calcValue(25.0), 1.45) << "below the fundamental there is no limit";
}

TEST(FrqEnvelope, ReinitialisingSwitchesTheInterpolator)
{
    const std::vector<double> amps{0.0, 1.0, 0.0, 1.0};
    CFrqEnvelope spline;
    spline.initFromOT(100.0, amps, 1);

    CFrqEnvelope env;
    env.initFromOT(100.0, amps, 0);
    // Linear between 0.0 at 100 Hz and 1.0 at 200 Hz gives 0.5.
    EXPECT_DOUBLE_EQ(env.calcValue(150.0), 0.5);
    env.initFromOT(100.0, amps, 1);
    EXPECT_EQ(env.getMode(), 1);
    EXPECT_DOUBLE_EQ(env.calcValue(150.0), spline.calcValue(150.0));
    EXPECT_GT(std::fabs(env.calcValue(150.0) - 0.5), 0.01) << "a spline between the points is not linear";

    // The copy is taken while env uses the spline, and reinitialising env afterwards must not
    // change the copy.
    CFrqEnvelope copy(env);
    env.initFromOT(200.0, {0.3}, 0);
    EXPECT_DOUBLE_EQ(copy.calcValue(150.0), spline.calcValue(150.0)) << "a copy owns its own interpolator";
}

TEST(FrqEnvelope, InitialisesFromTheOvertonesOfASpectrumFrame)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 64);
    CSpecSample& s = spec.getSample(0);
    setLine(s, 10, 0.5, 0.0);
    setLine(s, 20, 0.25, 0.0);
    CFrqEnvelope env;
    env.initFromSpec(100.0, 2, &spec, s, nullptr, 0);
    EXPECT_EQ(env.getCount(), 2);
    // Expectations are read back through getAmpl, so they hold however setAmpl stores the value.
    EXPECT_DOUBLE_EQ(env.calcValue(100.0), s[10].getAmpl());
    EXPECT_DOUBLE_EQ(env.calcValue(200.0), s[20].getAmpl());
}

TEST(FrqEnvelopeDeathTest, BrokenInvariants)
{
    CFrqEnvelope env;
    EXPECT_DEATH(env.calcValue(100.0), "CFrqEnvelope::calcValue - Not init");
    EXPECT_DEATH(env.initFromOT(0.0, {1.0}, 0), "CFrqEnvelope::initFromOT - Invalid f0 value");
    EXPECT_DEATH(env.initFromOT(100.0, {}, 0), "CFrqEnvelope::initFromOT - Invalid ampl count");
    EXPECT_DEATH(env.initFromOT(100.0, {1.0}, 2), "CFrqEnvelope::initFromOT - Invalid mode");
    CSpecSample s;
    EXPECT_DEATH(env.initFromSpec(100.0, 2, nullptr, s, nullptr, 0),
                 "CFrqEnvelope::initFromSpec - No spectrum specified");
}

TEST(SpectrumOTAmpl, AssignsLinesToTheNearestOvertoneByRealFrequency)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 64);
    CSpecSample& s = spec.getSample(0);
    setLine(s, 0, 0.9, 0.0);   // the mean line is no overtone
    setLine(s, 4, 0.7, 0.0);   // 40 Hz rounds to overtone 0
    setLine(s, 15, 0.3, -1.0); // 149 Hz: overtone 1
    setLine(s, 14, 0.2, 5.0);  // 145 Hz: overtone 1, weaker
    setLine(s, 16, 0.4, -9.0); // 151 Hz: overtone 2
    setLine(s, 40, 0.6, 0.0);  // overtone 4, beyond the count
    std::vector<double> amps{7.0};
    // A line's real frequency (grid frequency plus offset) over f0 is rounded, and 1 fills
    // amps[0]. 149 and 145 Hz both round to 1, and the louder 149 Hz line counts. 151 Hz rounds to
    // 2. amps is resized to the count, so its old 7.0 is gone.
    spec.calcOTAmpl(s, 100.0, 3, amps);
    ASSERT_EQ(amps.size(), 3u);
    EXPECT_DOUBLE_EQ(amps[0], s[15].getAmpl());
    EXPECT_DOUBLE_EQ(amps[1], s[16].getAmpl());
    // No line lies near 300 Hz, so the third overtone stays 0.
    EXPECT_EQ(amps[2], 0.0);
}

TEST(SpectrumOTAmpl, TwoChannelsGiveTheMeanAndTheLouderChannelsFrequency)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 64);
    CSpecSample left = spec.getSample(0), right = spec.getSample(0);
    setLine(left, 20, 0.2, 0.0);  // 200 Hz, the quieter channel
    setLine(right, 20, 0.6, 60.0); // 260 Hz decides: overtone 3
    setLine(left, 10, 0.4, 0.0);
    std::vector<double> amps;
    spec.calcOTAmpl(left, 100.0, 3, amps, &right);
    EXPECT_DOUBLE_EQ(amps[0], left[10].getAmpl() * 0.5);
    EXPECT_EQ(amps[1], 0.0);
    EXPECT_DOUBLE_EQ(amps[2], (left[20].getAmpl() + right[20].getAmpl()) * 0.5);
}

TEST(SpectrumOTAmplDeathTest, BrokenInvariants)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 8);
    CSpecSample good = spec.getSample(0), bad;
    std::vector<double> amps;
    // bad is a default sample whose size does not match the spectrum's 8 lines.
    EXPECT_DEATH(spec.calcOTAmpl(bad, 100.0, 2, amps), "CWaveSpectrum::calcOTAmpl - Invalid sample0 size");
    EXPECT_DEATH(spec.calcOTAmpl(good, -1.0, 2, amps), "CWaveSpectrum::calcOTAmpl - Invalid f0 value");
    EXPECT_DEATH(spec.calcOTAmpl(good, 100.0, 0, amps), "CWaveSpectrum::calcOTAmpl - Invalid ot count");
    EXPECT_DEATH(spec.calcOTAmpl(good, 100.0, 2, amps, &bad), "CWaveSpectrum::calcOTAmpl - Invalid sample1 size");
}

TEST(WaveFilterMask, CompactRemovesZeroBordersAndFollowsTheCentre)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<double>> values;
        int centerT, centerF;
        size_t rows, cols;
        int wantT, wantF;
    };
    const Case cases[] = {
        {"identity", {{1.0}}, 0, 0, 1, 1, 0, 0},
        {"middle cell", {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, 1, 1, 1, 1, 0, 0},
        {"NaN keeps its border", {{0, 0, nan}, {0, 2, 0}, {0, 0, 0}}, 1, 1, 2, 2, 1, 0},
        {"all zero keeps one cell", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, 1, 1, 1, -1, -1},
        {"right column only", {{0, 0, 1}, {0, 0, 1}}, 0, 1, 2, 1, 0, -1},
    };
    for (const Case& c : cases) {
        CWaveFilterMask m;
        m.values = c.values;
        m.centerT = c.centerT;
        m.centerF = c.centerF;
        // compact drops outer rows and columns whose values are all zero and moves the centre by
        // the leading rows and columns removed. NaN is not zero, so its row and column stay: the
        // 3×3 mask with NaN at the top right becomes 2×2, and centerF goes from 1 to 0. The centre
        // can end at -1, as when everything is zero or its column was cut.
        m.compact();
        EXPECT_EQ(size_t(m.rowCount()), c.rows) << c.name;
        EXPECT_EQ(size_t(m.columnCount()), c.cols) << c.name;
        EXPECT_EQ(m.centerT, c.wantT) << c.name;
        EXPECT_EQ(m.centerF, c.wantF) << c.name;
    }
    CWaveFilterMask fresh;
    // A new mask is the single cell 1.0 with norm 1.
    EXPECT_EQ(fresh.values, std::vector<std::vector<double>>{{1.0}});
    EXPECT_EQ(fresh.norm, 1.0);
}
