#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "numTools.h"
#include "valueCodes.h"
#include "sineSpectrum.h"
#include "wave/CWaveFilterMask.h"
#include "wave/spectrumPitch.h"

namespace {

// `frames` frames on a grid of `lines` lines 10 Hz apart from 0 Hz.
void tenHzGrid(CWaveSpectrum& spec, int lines, int frames)
{
    spec.setSize(frames, lines);
    // The spacing is rate / fftSize = 20*lines / (2*lines) = 10 Hz; for example 8 lines give 160
    // Hz over 16 points.
    spec.setFFTFrqs(lines * 20, 2 * lines);
    spec.setFFTMode(true);
}

// Every line of every frame gets ampl(frame, line).
void fillAmpl(CWaveSpectrum& spec, const std::function<double(int, int)>& ampl)
{
    for (int i = 0; i < spec.getNumSamples(); ++i) {
        for (int k = 0; k < spec.getNumFrqs(); ++k)
            spec.getSample(i)[k].setAmpl(ampl(i, k));
    }
}

// Pseudo-random but fixed amplitudes.
double noiseAmpl(int i, int k) { return 0.05 + 0.4 * std::fabs(std::sin(i * 1.7 + k * 2.3)); }

// A line counts as silent only when its code is exactly AMPL_ZERO.
bool silent(const CWaveSpectrum& spec, int i, int k) { return spec.getSample(i)[k].ampl == CFrqPhase::AMPL_ZERO; }

std::vector<unsigned char> amplCodes(const CWaveSpectrum& spec)
{
    std::vector<unsigned char> codes;
    for (int i = 0; i < spec.getNumSamples(); ++i) {
        for (int k = 0; k < spec.getNumFrqs(); ++k)
            codes.push_back(spec.getSample(i)[k].ampl);
    }
    return codes;
}

// values is indexed by frame first and line second, with centerT and centerF marking the element
// on the filtered line: {{0.5}, {0.5}} with centerT 1 mixes a frame with the frame before it.
CWaveFilterMask maskOf(std::vector<std::vector<double>> values, int centerT, int centerF, double norm = 1.0)
{
    CWaveFilterMask m;
    m.values = std::move(values);
    m.centerT = centerT;
    m.centerF = centerF;
    m.norm = norm;
    return m;
}

} // namespace

TEST(SpectrumFilterRealFrqs, KeepsLinesWithSteadyOffsets)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 8, 7);
    fillAmpl(spec, [](int, int) { return 0.5; });
    for (int i = 0; i < 7; ++i) {
        spec.getSample(i)[5].setFrqOffset(1.0);
        spec.getSample(i)[6].setFrqOffset(i == 3 ? 6.0 : 1.0);
    }
    spec.filterConsistRealFrqs(0, 6, 1, 1, 2.0);
    for (int i : {0, 6})
        EXPECT_TRUE(silent(spec, i, 5)) << "border frame " << i << " lacks neighbours";
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(silent(spec, i, 5)) << i;
        EXPECT_EQ(silent(spec, i, 6), i >= 2 && i <= 4) << i;
    }
    EXPECT_FALSE(silent(spec, 0, 0)) << "the mean line is never changed";

    // A range shorter than the context silences everything in it.
    CWaveSpectrum shortRange;
    tenHzGrid(shortRange, 8, 6);
    fillAmpl(shortRange, [](int, int) { return 0.5; });
    // Two frames of context on each side need five frames, and the range 1 to 4 has only four.
    shortRange.filterConsistRealFrqs(1, 4, 2, 2, 100.0);
    for (int k = 1; k < 8; ++k) {
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(silent(shortRange, i, k));
        EXPECT_FALSE(silent(shortRange, 0, k));
        EXPECT_FALSE(silent(shortRange, 5, k));
    }
}

TEST(SpectrumFilterRealPitches, KeepsStableRunsAndMovesThemToTheirMeanPitch)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 50, 6);
    fillAmpl(spec, [](int, int) { return 0.5; });
    const double offsets[6] = {1.0, 1.2, 0.8, 1.0, 9.0, 1.0};
    for (int i = 0; i < 6; ++i)
        spec.getSample(i)[44].setFrqOffset(offsets[i]);
    spec.getSample(0)[1].setFrqOffset(-20.0); // 10 Hz pulled below 0 Hz: no pitch
    const unsigned char a = spec.getSample(0)[44].ampl;

    // Frames 0 to 3 form a run of at least three stable frames; the 9 Hz jump at frame 4 breaks
    // it, and frame 5 alone is too short, so both go silent.
    spec.filterConsistRealPitches(0, 5, 3, 0.0, 0.05, true, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(spec.getSample(i)[44].ampl, i <= 3 ? a : CFrqPhase::AMPL_ZERO) << i;
    EXPECT_NEAR(spec.getSample(3)[44].getFrqOffset(), 1.0, 0.01) << "the mean pitch of 1.2, 0.8 and 1.0 Hz";
    EXPECT_NEAR(spec.getSample(0)[44].getFrqOffset(), 1.0, 0.01);
    EXPECT_TRUE(silent(spec, 0, 1));
    EXPECT_FALSE(silent(spec, 1, 1)) << "steady lines elsewhere stay";

    struct Case {
        const char* name;
        int count;
        double maxDev;
        bool useMults;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"deviation limit too tight for 1 Hz", 2, 0.03, false, {false, false, false, false, false, false}},
        {"deviation limit of half a semitone", 2, 0.5, false, {true, true, true, true, true, true}},
        {"no run without frames", 0, 0.0, false, {false, false, false, false, false, false}},
        // Every second frame with a run of 2 and spread 0.05 pairs 0-2, 1-3, 2-4 (rejected), 3-5.
        {"line multiple 2", 2, 0.0, true, {true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        CWaveSpectrum s;
        tenHzGrid(s, 50, 6);
        fillAmpl(s, [](int, int) { return 0.5; });
        for (int i = 0; i < 6; ++i)
            s.getSample(i)[44].setFrqOffset(offsets[i]);
        std::vector<int> mults(50, 1);
        mults[44] = 2;
        s.setEffFrqLineMults(mults);
        // The spread 0.05 is passed only together with useMults; the other cases pass 0.
        s.filterConsistRealPitches(0, 5, c.count, c.maxDev, c.useMults ? 0.05 : 0.0, false, c.useMults);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(!silent(s, i, 44), c.kept[size_t(i)]) << c.name << ", frame " << i;
    }
}

TEST(SpectrumFilterBackground, ConstantLinesAreAllBackground)
{
    struct Case {
        const char* name;
        std::function<void(CWaveSpectrum&, bool)> filter;
    };
    const Case cases[] = {
        {"minimum", [](CWaveSpectrum& s, bool sub) { s.filterBackgroundMin(0, 5, 2, sub); }},
        {"rectangle", [](CWaveSpectrum& s, bool sub) { s.filterBackgroundSmooth(0, 5, 2, 0, 0, sub); }},
        {"gauss", [](CWaveSpectrum& s, bool sub) { s.filterBackgroundSmooth(0, 5, 3, 1, 2.0, sub); }},
        {"exponential", [](CWaveSpectrum& s, bool sub) { s.filterBackgroundSmooth(1, 4, 1, 3, 2.0, sub); }},
    };
    for (const Case& c : cases) {
        CWaveSpectrum spec;
        tenHzGrid(spec, 10, 6);
        // The amplitudes differ by line but not by frame, so every background estimate equals the
        // line itself.
        fillAmpl(spec, [](int, int k) { return 0.1 * k; });
        const std::vector<unsigned char> before = amplCodes(spec);
        c.filter(spec, false);
        EXPECT_EQ(amplCodes(spec), before) << c.name << " without subtract";
        c.filter(spec, true);
        // Only frames 1 to 4 are checked, the range that all four cases share.
        for (int i = 1; i <= 4; ++i) {
            for (int k = 1; k < 10; ++k)
                EXPECT_TRUE(silent(spec, i, k)) << c.name << " frame " << i << " line " << k;
            EXPECT_EQ(spec.getSample(i)[0].ampl, before[0]) << c.name;
        }
    }
}

TEST(SpectrumFilterBackground, MinimumAndSmoothFollowTheRange)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 4, 6);
    const double line[6] = {0.5, 0.5, 0.5, 0.1, 0.5, 0.5};
    fillAmpl(spec, [&](int i, int) { return line[i]; });
    const double dip = spec.getSample(3)[1].getAmpl();
    // A minimum over one frame on each side lets the dip at frame 3 reach frames 2, 3 and 4 and no
    // others.
    spec.filterBackgroundMin(0, 5, 1, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(spec.getSample(i)[1].getAmpl() == dip, i >= 2 && i <= 4) << i;

    // The smooth background is renormalised at the range edges and reads unfiltered frames.
    CWaveSpectrum smooth;
    tenHzGrid(smooth, 4, 6);
    fillAmpl(smooth, [&](int i, int) { return line[i]; });
    CSpecSample sample;
    sample.setExactTime(9.0);
    // For frame 2 with one frame on each side the mean covers frames 1 to 3: about (0.5 + 0.5 +
    // 0.1) / 3 ≈ 0.37.
    smooth.getBackgroundSmoothSample(0, 5, 2, 1, 0, 0, false, sample);
    const double a = smooth.getSample(0)[1].getAmpl();
    EXPECT_NEAR(sample[1].getAmpl(), (2 * a + dip) / 3, 0.01);
    EXPECT_EQ(sample.getExactTime(), 9.0) << "the copy keeps its own time";
    // At frame 0 the window loses the frame before the range, so the weights are normalised over
    // two frames of 0.5 and give 0.5 and not 2/3 of it.
    smooth.getBackgroundSmoothSample(0, 5, 0, 1, 0, 0, false, sample);
    EXPECT_NEAR(sample[1].getAmpl(), a, 0.01) << "edge window of two frames";
    std::vector<CSpecSample> samples(6);
    for (int i = 0; i < 6; ++i)
        smooth.getBackgroundSmoothSample(0, 5, i, 1, 0, 0, true, samples[size_t(i)]);
    smooth.filterBackgroundSmooth(0, 5, 1, 0, 0, true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(samples[size_t(i)][1].ampl, smooth.getSample(i)[1].ampl) << i;
}

TEST(SpectrumFilterBackground, RunningMeanOfTheFramesBefore)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 4, 5);
    const double line[5] = {0.2, 0.6, 0.4, 0.9, 0.3};
    fillAmpl(spec, [&](int i, int) { return line[i]; });
    std::vector<double> a(5);
    for (int i = 0; i < 5; ++i)
        a[size_t(i)] = spec.getSample(i)[2].getAmpl();
    CSpecSample first, third;
    spec.getBackgroundSmooth2Sample(1, 1, 2, true, first);
    // For frame 3 the two frames before are frames 1 and 2: (0.6 + 0.4) / 2 = 0.5.
    spec.getBackgroundSmooth2Sample(1, 3, 2, false, third);
    EXPECT_EQ(first[2].ampl, spec.getSample(1)[2].ampl) << "the first frame of the range has no background";
    EXPECT_NEAR(third[2].getAmpl(), (a[1] + a[2]) / 2, 0.01);

    spec.filterBackgroundSmooth2(1, 4, 2, true);
    EXPECT_EQ(spec.getSample(1)[2].ampl, first[2].ampl);
    // The range starts at frame 1, so frame 2 has only frame 1 before it.
    EXPECT_TRUE(silent(spec, 2, 2)) << "0.4 lies below the background 0.6";
    // 0.9 - 0.5 = 0.4.
    EXPECT_NEAR(spec.getSample(3)[2].getAmpl(), a[3] - (a[1] + a[2]) / 2, 0.01);
    // The unfiltered frames 2 and 3 average 0.65, which is above frame 4's 0.3, so the result is
    // 0.
    EXPECT_NEAR(spec.getSample(4)[2].getAmpl(), 0.0, 1e-12) << "backgrounds come from unfiltered frames";
    EXPECT_NEAR(spec.getSample(0)[2].getAmpl(), a[0], 1e-12) << "outside the range";
}

TEST(SpectrumFilterThreshold, SilencesQuietLinesOnly)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 6, 2);
    fillAmpl(spec, [](int, int k) { return 0.1 * k + 0.05; });
    spec.filterThreshold(1, 1, 0.3);
    for (int k = 1; k < 6; ++k) {
        EXPECT_EQ(silent(spec, 1, k), k < 3) << k;
        EXPECT_FALSE(silent(spec, 0, k));
    }
    EXPECT_FALSE(silent(spec, 1, 0));
}

TEST(SpectrumFilterPitchSmooth, StoresTheSmoothedAmplitudes)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 60, 2);
    fillAmpl(spec, noiseAmpl);
    std::vector<double> smoothed;
    // The getter computes the smoothed amplitudes that the filter then stores, so the two can be
    // compared code by code.
    spec.getSmoothedPitchAmpl(1, 2.0, 1, 2.0, smoothed);
    const unsigned char mean = spec.getSample(1)[0].ampl;
    spec.filterPitchSmooth(1, 1, 2.0, 1, 2.0);
    for (int k = 1; k < 60; ++k)
        EXPECT_EQ(spec.getSample(1)[k].ampl, encodeRealc8(smoothed[size_t(k)])) << k;
    EXPECT_EQ(spec.getSample(1)[0].ampl, mean);
}

TEST(SpectrumFilterHarmonicNoise, HarmonicPartKeepsOnlyPeaks)
{
    CWaveSpectrum spec;
    sinespec::Layout layout;
    layout.frames = 3;
    sinespec::fillSineSpectrum(spec, layout, {{300.0, 0.5, 0.1}, {610.0, 0.3, 0.5}, {1250.0, 0.2, 1.0}});
    std::vector<double> s;
    std::vector<int> groupOf;
    spec.getSmoothedPitchAmpl(1, 1.0, 1, 2.0, s);
    // Each line gets the index of the group its smoothed amplitude belongs to.
    spec.splitAmplInGroups(s, groupOf);
    spec.filterHarmonicNoise(1, 1, 1.0, 1, 2.0, 1.5, true, false);
    std::map<int, int> keptPerGroup;
    for (int k = 1; k < spec.getNumFrqs(); ++k) {
        if (!silent(spec, 1, k))
            ++keptPerGroup[groupOf[size_t(k)]];
    }
    // Exactly one line survives in each group that keeps anything.
    for (const auto& g : keptPerGroup)
        EXPECT_EQ(g.second, 1) << "group of peak " << g.first;
    for (double f : {300.0, 610.0, 1250.0})
        EXPECT_FALSE(silent(spec, 1, RND(f / 7.8125))) << f;
}

TEST(SpectrumFilterHarmonicNoise, NoisePartIsTheFloorWithRandomPhases)
{
    CWaveSpectrum spec;
    sinespec::Layout layout;
    layout.frames = 2;
    sinespec::fillSineSpectrum(spec, layout, {{300.0, 0.5, 0.1}});
    const int peak = RND(300.0 / 7.8125);
    const double peakBefore = spec.getSample(0)[peak].getAmpl();
    CWaveSpectrum randomised;
    // An identical second spectrum lets the run with random phases be compared with the run
    // without them.
    sinespec::fillSineSpectrum(randomised, layout, {{300.0, 0.5, 0.1}});

    spec.filterHarmonicNoise(0, 0, 1.0, 1, 2.0, 1.5, false, false);
    EXPECT_LT(spec.getSample(0)[peak].getAmpl(), peakBefore * 0.2) << "the peak is cut down to the floor";
    // A fixed seed makes the random phases the same on every run.
    seedZufDZahl(7);
    randomised.filterHarmonicNoise(0, 0, 1.0, 1, 2.0, 1.5, false, true);
    int changedPhases = 0;
    for (int k = 1; k < spec.getNumFrqs(); ++k) {
        // Random phases change neither amplitude codes nor the noise floor.
        EXPECT_EQ(randomised.getSample(0)[k].ampl, spec.getSample(0)[k].ampl);
        changedPhases += randomised.getSample(0)[k].phase != spec.getSample(0)[k].phase;
        const double offset = randomised.getSample(0)[k].getFrqOffset();
        EXPECT_GE(offset, -0.01);
        EXPECT_LE(offset, 7.82) << "within the distance to the next line";
    }
    // More than half the lines must get a new phase.
    EXPECT_GT(changedPhases, spec.getNumFrqs() / 2);
}

TEST(SpectrumFilterHarmonicNoise, PeakMeasureSplitsIntoComplementaryParts)
{
    CWaveSpectrum spec;
    sinespec::Layout layout;
    layout.frames = 2;
    sinespec::fillSineSpectrum(spec, layout, {{300.0, 0.5, 0.1}, {900.0, 0.3, 0.5}});
    const int peak = RND(300.0 / 7.8125);
    std::vector<double> harmonic, noise, all;
    spec.getHarmonicNoiseAmpl2(0, 1.0, 0.5, true, harmonic);
    spec.getHarmonicNoiseAmpl2(0, 1.0, 0.5, false, noise);
    spec.getSample(0).getAmpl(all);
    for (size_t k = 1; k < all.size(); ++k) {
        // Exact equality means that each line goes wholly to one part or wholly to the other, as
        // the next check also requires.
        EXPECT_EQ(harmonic[k] + noise[k], all[k]) << k;
        EXPECT_TRUE(harmonic[k] == 0 || noise[k] == 0) << k;
    }
    EXPECT_GT(harmonic[size_t(peak)], 0.0);

    CWaveSpectrum filtered2, filtered3;
    sinespec::fillSineSpectrum(filtered2, layout, {{300.0, 0.5, 0.1}, {900.0, 0.3, 0.5}});
    sinespec::fillSineSpectrum(filtered3, layout, {{300.0, 0.5, 0.1}, {900.0, 0.3, 0.5}});
    filtered2.filterHarmonicNoise2(0, 0, 1.0, 0.5, true);
    for (int k = 1; k < spec.getNumFrqs(); ++k)
        EXPECT_EQ(silent(filtered2, 0, k), harmonic[size_t(k)] == 0) << k;
    filtered3.filterHarmonicNoise3(0, 0, 3, true, 0.5);
    EXPECT_FALSE(silent(filtered3, 0, peak));
    EXPECT_TRUE(silent(filtered3, 0, peak + 20));
}

TEST(SpectrumFilterMask, IdentityAndNeighbourMasks)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 12, 5);
    fillAmpl(spec, noiseAmpl);
    const std::vector<unsigned char> before = amplCodes(spec);
    // A default-constructed mask acts as the identity.
    spec.filterMask(0, 4, CWaveFilterMask(), 0, nullptr);
    EXPECT_EQ(amplCodes(spec), before) << "the identity mask";
    // A norm of 0 would divide by zero; the plain sum is used instead.
    spec.filterMask(0, 4, maskOf({{1.0}}, 0, 0, 0.0), 0, nullptr);
    EXPECT_EQ(amplCodes(spec), before) << "norm 0";

    const CWaveFilterMask pair = maskOf({{0.5}, {0.5}}, 1, 0);
    // Mode 2 never raises an amplitude: each code after is at most the code before.
    spec.filterMask(0, 4, pair, 2, nullptr);
    const std::vector<unsigned char> after = amplCodes(spec);
    for (size_t j = 0; j < after.size(); ++j)
        EXPECT_LE(after[j], before[j]) << "mode 2 never raises an amplitude";
    spec.filterMask(0, 4, pair, 1, nullptr);
    // EXPECT_GE on vectors compares them lexicographically, so this checks only the first code
    // that differs.
    EXPECT_GE(amplCodes(spec), after);
}

TEST(SpectrumFilterMask, ReadsTheOldValuesAndBlendsWithWeights)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 3, 4);
    const double line[4] = {0.0, 1.0, 0.0, 0.0};
    fillAmpl(spec, [&](int i, int) { return line[i]; });
    const CWaveFilterMask pair = maskOf({{0.5}, {0.5}}, 1, 0);
    CSpecSample sample;
    // The sample is taken before filtering, for frame 2.
    spec.getFilterMaskSample(0, 3, 2, pair, 0, nullptr, sample);
    EXPECT_DOUBLE_EQ(spec.getFilterMaskValue(0, 3, 2, 1, pair), 0.5);
    spec.filterMask(0, 3, pair, 0, nullptr);
    // Frame 1 gets 0.5 times its own 1.0; frame 0 before it holds 0.
    EXPECT_NEAR(spec.getSample(1)[1].getAmpl(), 0.5, 0.01);
    EXPECT_NEAR(spec.getSample(2)[1].getAmpl(), 0.5, 0.01) << "frame 1 is read as it was";
    EXPECT_TRUE(silent(spec, 0, 1)) << "the frame before the range does not count";
    EXPECT_EQ(sample[1].ampl, spec.getSample(2)[1].ampl);

    CWaveSpectrum blend;
    tenHzGrid(blend, 3, 1);
    fillAmpl(blend, [](int, int) { return 0.8; });
    const std::vector<double> weights{1.0, 0.0, 0.5};
    // The mask {{0.0}} would silence every line; the weight blends the result with the original,
    // so 0.5 gives 0.5*0 + 0.5*0.8 = 0.4.
    blend.filterMask(0, 0, maskOf({{0.0}}, 0, 0), 0, &weights);
    EXPECT_NEAR(blend.getSample(0)[1].getAmpl(), 0.8, 0.01) << "weight 0 keeps the line";
    EXPECT_NEAR(blend.getSample(0)[2].getAmpl(), 0.4, 0.01);
    EXPECT_NEAR(blend.getSample(0)[0].getAmpl(), 0.8, 0.01) << "the mean line is never changed";
}

TEST(SpectrumFilterMask, SingleValueSkipsTheMeanLine)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 4, 1);
    fillAmpl(spec, [](int, int k) { return 0.2 * (k + 1); });
    const CWaveFilterMask left = maskOf({{1.0, 1.0}}, 0, 1);
    EXPECT_DOUBLE_EQ(spec.getFilterMaskValue(0, 0, 0, 0, left), spec.getSample(0)[0].getAmpl());
    EXPECT_DOUBLE_EQ(spec.getFilterMaskValue(0, 0, 0, 1, left), spec.getSample(0)[1].getAmpl());
    EXPECT_DOUBLE_EQ(spec.getFilterMaskValue(0, 0, 0, 2, left),
                     spec.getSample(0)[1].getAmpl() + spec.getSample(0)[2].getAmpl());
}

TEST(SpectrumFilterMaskDeathTest, BrokenInvariants)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 4, 2);
    CWaveFilterMask mask;
    CSpecSample out;
    const std::vector<double> shortWeights(3, 1.0);
    // Mode 3 is out of range, and 3 weights do not match 4 lines.
    EXPECT_DEATH(spec.filterMask(0, 1, mask, 3, nullptr), "CWaveSpectrum::filterMask - Invalid mode");
    EXPECT_DEATH(spec.filterMask(0, 1, mask, 0, &shortWeights), "CWaveSpectrum::filterMask - Invalid weight tab size");
    EXPECT_DEATH(spec.getFilterMaskSample(0, 1, 0, mask, -1, nullptr, out),
                 "CWaveSpectrum::getFilterMaskSample - Invalid mode");
    EXPECT_DEATH(spec.getFilterMaskSample(0, 1, 0, mask, 0, &shortWeights, out),
                 "CWaveSpectrum::getFilterMaskSample - Invalid weight tab size");
}

TEST(SpectrumMorphology, DilationErosionOpeningClosing)
{
    // A column of three frames on one line, centred on the middle frame, so it reaches one frame
    // on each side.
    const CWaveFilterMask across = maskOf({{1.0}, {1.0}, {1.0}}, 1, 0);
    auto spike = [](CWaveSpectrum& s, const std::vector<double>& line) {
        tenHzGrid(s, 3, int(line.size()));
        fillAmpl(s, [&](int i, int k) { return k == 1 ? line[size_t(i)] : 0.3; });
        for (int i = 0; i < s.getNumSamples(); ++i)
            s.getSample(i)[1].setFrqOffset(i);
    };
    CWaveSpectrum spec;
    spike(spec, {0, 0, 0.8, 0, 0, 0});
    const std::vector<unsigned char> before = amplCodes(spec);
    // The last argument is a count of 0, so neither call changes anything.
    spec.doOpening(0, 5, 1, 2, across, 0);
    spec.doClosing(0, 5, 1, 2, across, 0);
    EXPECT_EQ(amplCodes(spec), before) << "count 0";

    // Dilation spreads frame 2's 0.8 to frames 1 and 3 and brings its 2 Hz offset with it.
    spec.doDilation(0, 5, 1, 1, across);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(!silent(spec, i, 1), i >= 1 && i <= 3) << i;
        if (i >= 1 && i <= 3) {
            EXPECT_NEAR(spec.getSample(i)[1].getFrqOffset(), 2.0, 0.01) << "the spike's offset travels with it";
        }
    }
    EXPECT_NEAR(spec.getSample(5)[1].getFrqOffset(), 5.0, 0.01) << "nothing positive: own offset";
    // Only frame 2 has 0.8 on both sides after the dilation; frames 1 and 3 each border a zero.
    spec.doErosion(0, 5, 1, 1, across);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(!silent(spec, i, 1), i == 2) << "erosion with weights 1 is the minimum, frame " << i;

    CWaveSpectrum opened;
    spike(opened, {0, 0, 0.8, 0, 0, 0});
    // Erosion takes the one-frame spike to zero first, so the dilation that follows has nothing to
    // spread.
    opened.doOpening(0, 5, 1, 1, across, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(silent(opened, i, 1)) << "opening removes a spike narrower than the mask";

    CWaveSpectrum closed;
    spike(closed, {0.6, 0.6, 0.6, 0, 0.6, 0.6});
    // Dilation first fills frame 3 from its neighbours, and the erosion that follows keeps it,
    // since every neighbour is now 0.6.
    closed.doClosing(0, 5, 1, 1, across, 1);
    EXPECT_NEAR(closed.getSample(3)[1].getAmpl(), 0.6, 0.01) << "closing fills a one-frame gap";
    EXPECT_NEAR(closed.getSample(2)[0].getAmpl(), 0.3, 0.01) << "outside the lines";

    // Weights below 1 erode only part of the way to the minimum.
    CWaveSpectrum soft;
    spike(soft, {0.2, 0.8, 0.2});
    // Weights of 0.5 on the neighbours pull frame 1 only partly towards 0.2.
    soft.doErosion(1, 1, 1, 1, maskOf({{0.5}, {1.0}, {0.5}}, 1, 0));
    const double m = soft.getSample(1)[1].getAmpl();
    EXPECT_GT(m, 0.2);
    EXPECT_LT(m, 0.8);
}

TEST(SpectrumFilterDegenerate, MeanLineOnlyAndEmptyRanges)
{
    CWaveSpectrum spec;
    // A single line, which is the mean line.
    tenHzGrid(spec, 1, 3);
    fillAmpl(spec, [](int, int) { return 0.5; });
    const std::vector<unsigned char> before = amplCodes(spec);
    std::vector<double> out;
    CSpecSample sample;
    spec.filterConsistRealFrqs(0, 2, 1, 1, 1.0);
    spec.filterConsistRealPitches(0, 2, 2, 0.1, 0.1, true, true);
    spec.filterBackgroundMin(0, 2, 1, true);
    spec.filterBackgroundSmooth(0, 2, 1, 1, 2.0, true);
    spec.filterBackgroundSmooth2(0, 2, 1, true);
    spec.filterThreshold(0, 2, 0.9);
    spec.filterPitchSmooth(0, 2, 1.0, 1, 2.0);
    spec.filterHarmonicNoise(0, 2, 1.0, 1, 2.0, 1.5, false, true);
    spec.filterHarmonicNoise2(0, 2, 1.0, 0.5, false);
    spec.filterHarmonicNoise3(0, 2, 3, true, 0.5);
    spec.filterMask(0, 2, CWaveFilterMask(), 0, nullptr);
    // Count 2 and a default mask.
    spec.doClosing(0, 2, 0, 0, CWaveFilterMask(), 2);
    EXPECT_EQ(amplCodes(spec), before) << "the mean line is never filtered";

    CWaveSpectrum empty;
    // Zero lines.
    tenHzGrid(empty, 0, 2);
    empty.filterBackgroundSmooth(0, 1, 1, 1, 2.0, true);
    empty.filterHarmonicNoise(0, 1, 1.0, 1, 2.0, 1.5, true, false);
    empty.filterHarmonicNoise2(0, 1, 1.0, 0.5, true);
    empty.getHarmonicNoiseAmpl2(0, 1.0, 0.5, true, out);
    EXPECT_TRUE(out.empty());

    CWaveSpectrum normal;
    tenHzGrid(normal, 8, 3);
    fillAmpl(normal, noiseAmpl);
    const std::vector<unsigned char> normalBefore = amplCodes(normal);
    // In every call the range starts at 2 and ends at 1.
    normal.filterConsistRealFrqs(2, 1, 0, 0, 1.0);
    normal.filterConsistRealPitches(2, 1, 1, 0.1, 0.0, false, false);
    normal.filterBackgroundMin(2, 1, 1, true);
    normal.filterBackgroundSmooth(2, 1, 1, 1, 2.0, true);
    normal.filterMask(2, 1, CWaveFilterMask(), 0, nullptr);
    EXPECT_EQ(amplCodes(normal), normalBefore) << "an empty frame range changes nothing";
}
