/*
 * Checks the pitch tools of CWaveSpectrum on small synthetic spectra: pitch-area sizes, smoothing
 * over a pitch window, the tuning estimate, the fundamental search, the peak measure, weight and
 * comb tables, and pitch shifting in mono and stereo. Most tests build a 10 Hz grid with tenHzGrid
 * and set single lines by hand. Others take measured sine spectra from fillSineSpectrum, so
 * leakage and real frequency offsets come into play. Invalid arguments and non-FFT spectra must
 * end the process with a named message, and spectra of zero or one line must go through every
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "numTools.h"
#include "sineSpectrum.h"
#include "wave/CFrqEnvelope.h"
#include "wave/spectrumPitch.h"

namespace {

// `frames` frames on a grid of `lines` lines 10 Hz apart from 0 Hz.
void tenHzGrid(CWaveSpectrum& spec, int lines, int frames = 1, bool fft = true)
{
    spec.setSize(frames, lines);
    // A rate of lines * 20 over a transform of 2 * lines points gives 10 Hz per line for any
    // count, e.g. 2400 / 240 for 120 lines, so line k sits at k * 10 Hz.
    spec.setFFTFrqs(lines * 20, 2 * lines);
    spec.setFFTMode(fft);
}

// A steady sine on the 8000 Hz / 1024 grid (7.8125 Hz a line), real offsets measured.
void sineFrames(CWaveSpectrum& spec, const std::vector<sinespec::Partial>& partials, int frames = 4)
{
    sinespec::Layout layout;
    layout.frames = frames;
    sinespec::fillSineSpectrum(spec, layout, partials);
}

int loudestLine(const CSpecSample& s)
{
    int best = 1;
    for (int k = 1; k < s.getSize(); ++k) {
        if (s[k].getAmpl() > s[best].getAmpl())
            best = k;
    }
    return best;
}

// Tolerance unit for the stereo phase comparison, which allows two of these steps.
const double PHASE_STEP = 2 * M_PI / 254;

} // namespace

TEST(SpectrumPitchAreas, SizesSpanThePitchIntervalAndNeverShrink)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 120);
    std::vector<int> sizes;
    spec.getPitchAreaSizes(12, sizes);
    ASSERT_EQ(sizes.size(), 120u);
    EXPECT_EQ(sizes[0], 0);
    EXPECT_EQ(sizes[1], 1) << "10 Hz to 20 Hz";
    EXPECT_EQ(sizes[50], 50) << "500 Hz to 1000 Hz";
    EXPECT_EQ(sizes[119], sizes[59]) << "near the top the size is held, not cut";
    for (size_t k = 1; k < sizes.size(); ++k)
        EXPECT_GE(sizes[k], sizes[k - 1]);
}

TEST(SpectrumPitchSmooth, ConstantAmplitudesStayInsideAndFallAtTheTop)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 64);
    CSpecSample& s = spec.getSample(0);
    for (int k = 0; k < 64; ++k)
        s[k].setAmpl(k == 0 ? 0.9 : 0.5);
    // Amplitudes are kept as byte codes, so the expected value is the one read back rather than
    // 0.5.
    const double a = s[1].getAmpl();
    std::vector<double> out;
    spec.getSmoothedPitchAmpl(0, 2, CFilterWindow::Rectangle, 0, out);
    ASSERT_EQ(out.size(), 64u);
    EXPECT_DOUBLE_EQ(out[0], s[0].getAmpl()) << "the mean line is not smoothed";
    EXPECT_NEAR(out[20], a, 1e-8);
    // The window is not renormalised where it runs off the last line.
    EXPECT_LT(out[63], a * 0.9);
    // A plateau keeps strict alternating peaks for the group split.
    EXPECT_NE(out[20], out[21]);
}

TEST(SpectrumPitchSmooth, SpreadsAWiderWindowOverHigherLines)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 200);
    CSpecSample& s = spec.getSample(0);
    s[10].setAmpl(0.5);
    s[100].setAmpl(0.5);
    std::vector<double> out;
    // Two equal lines at 100 Hz and 1000 Hz under a window of three semitones, which spans about
    // ten times as many 10 Hz lines at the upper one.
    spec.getSmoothedPitchAmpl(0, 3, CFilterWindow::Rectangle, 0, out);
    auto width = [&](int centre) {
        int n = 0;
        for (int k = std::max(centre - 40, 0); k <= centre + 40; ++k)
            n += out[size_t(k)] > 0;
        return n;
    };
    EXPECT_LT(width(10), width(100));
}

TEST(SpectrumStdPitch, LinesOnEqualTemperedPitchesGive440)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 100, 2);
    spec.getSample(0)[44].setAmpl(1.0); // 440 Hz
    spec.getSample(1)[22].setAmpl(0.8); // 220 Hz
    spec.getSample(1)[30].setAmpl(0.1); // too weak to count
    double frq = 0, dev = -1;
    // The range runs from first to last frame, here both frames, so the 440 Hz line of frame 0 and
    // the 220 Hz line of frame 1 both count; each lies exactly on a semitone of the 440 Hz grid,
    // so the deviation is zero.
    ASSERT_TRUE(spec.calcStdPitchFrq(0, 1, frq, dev));
    EXPECT_DOUBLE_EQ(frq, 440.0);
    EXPECT_NEAR(dev, 0.0, 1e-12);
}

TEST(SpectrumStdPitch, FollowsATuningInBothChannels)
{
    // Tuned to 445 Hz: every strong line lies 0.1955 semitones above the 440 Hz grid.
    CWaveSpectrum left, right;
    tenHzGrid(left, 100);
    tenHzGrid(right, 100);
    left.getSample(0)[44].setAmpl(1.0);
    // The 5 Hz offset puts the left line at 445 Hz and the 2.5 Hz offset puts the right line at
    // 222.5 Hz, exactly an octave lower, so both channels agree on 445 Hz.
    left.getSample(0)[44].setFrqOffset(5.0);
    right.getSample(0)[22].setAmpl(1.0);
    right.getSample(0)[22].setFrqOffset(2.5);
    double frq = 0, dev = -1;
    // The right spectrum, passed as the last argument, adds its lines to the estimate.
    ASSERT_TRUE(left.calcStdPitchFrq(0, 0, frq, dev, &right));
    EXPECT_NEAR(frq, 445.0, 0.01);
    EXPECT_NEAR(dev, 0.0, 1e-3);

    CWaveSpectrum sine;
    // 659.2551 Hz is seven semitones above 440 Hz, so both partials sit on the 440 Hz grid
    // although neither falls on a 7.8125 Hz line centre.
    sineFrames(sine, {{440.0, 0.5, 0.3}, {659.2551, 0.4, 1.0}});
    ASSERT_TRUE(sine.calcStdPitchFrq(1, 3, frq, dev));
    EXPECT_NEAR(frq, 440.0, 0.5) << "from measured real frequencies";
}

TEST(SpectrumStdPitch, NoEstimateWithoutSoundLeavesTheOutputs)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 50, 2);
    double frq = 1.5, dev = 2.5;
    EXPECT_FALSE(spec.calcStdPitchFrq(0, 1, frq, dev)) << "silence";
    spec.getSample(0)[44].setAmpl(1.0);
    // A first frame after the last frame gives no frames, even though frame 0 now has sound.
    EXPECT_FALSE(spec.calcStdPitchFrq(1, 0, frq, dev)) << "empty frame range";
    // A line pulled below 0 Hz by its offset has no pitch and must not poison the mean.
    spec.getSample(0)[1].setAmpl(1.0);
    spec.getSample(0)[1].setFrqOffset(-30.0);
    EXPECT_TRUE(spec.calcStdPitchFrq(0, 0, frq, dev));
    EXPECT_DOUBLE_EQ(frq, 440.0);
}

TEST(SpectrumCalcPitch, FindsTheFundamentalOfAHarmonicFrame)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 100);
    CSpecSample& s = spec.getSample(0);
    for (int k : {22, 44, 66, 88}) // 220 Hz, pitch 57
        s[k].setAmpl(0.5);
    // Read as start pitch, step and count, a count of 0 tests no candidate, and the start value
    // comes back unchanged.
    EXPECT_EQ(spec.calcPitch(0, 61.5, 1.0, 0), 61.5) << "no candidates";
    // Candidates 50, 50.5, ..., 64 (29 of them) include 57, where 220 Hz has harmonics at 440, 660
    // and 880 Hz matching the other lines.
    EXPECT_DOUBLE_EQ(spec.calcPitch(0, 50, 0.5, 29), 57.0);
    // The octave below fits every line as well; on equal cost the first candidate wins.
    EXPECT_DOUBLE_EQ(spec.calcPitch(0, 45, 1.0, 20), 45.0);
}

TEST(SpectrumPeakMeasure, PeaksArePositiveDipsNegativeFlatZero)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 100);
    CSpecSample& s = spec.getSample(0);
    for (int k = 1; k < 100; ++k)
        s[k].setAmpl(0.3);
    EXPECT_EQ(spec.calcPeakMeasure(0, 500.0, 1.0), 0.0) << "flat";
    for (int t = -3; t <= 3; ++t)
        s[50 + t].setAmpl(0.3 + 0.5 * std::exp(-t * t / 2.0));
    for (int t = -3; t <= 3; ++t)
        s[20 + t].setAmpl(0.3 - 0.25 * std::exp(-t * t / 2.0));
    EXPECT_GT(spec.calcPeakMeasure(0, 500.0, 1.0), 0.8);
    EXPECT_LT(spec.calcPeakMeasure(0, 200.0, 1.0), -0.8);
    EXPECT_EQ(spec.calcPeakMeasure(0, 0.0, 1.0), 0.0);
    EXPECT_EQ(spec.calcPeakMeasure(0, 995.0, 1.0), 0.0) << "above the highest line";
}

TEST(SpectrumWeightTabs, LinearRampsBetweenAnchorLines)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 101);
    std::vector<double> out;
    spec.createFrqWeightTabLin({200.0, 500.0}, {0.0, 1.0, 1.0, 0.0}, out);
    ASSERT_EQ(out.size(), 101u);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_NEAR(out[10], 9.0 / 19, 1e-12);
    EXPECT_EQ(out[20], 1.0);
    EXPECT_EQ(out[35], 1.0);
    EXPECT_DOUBLE_EQ(out[75], 0.5);
    EXPECT_EQ(out[100], 0.0);

    // Anchors that fall on one line are pushed apart instead of dividing by zero.
    spec.createFrqWeightTabLin({5.0, 5.0}, {0.0, 1.0, 2.0, 2.0}, out);
    EXPECT_EQ(out[2], 1.0);
    EXPECT_EQ(out[3], 2.0);
}

TEST(SpectrumWeightTabs, CombPeaksReachOneAtEachFrequency)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 101);
    std::vector<double> out;
    // Only 300 Hz lies within the grid's 0 to 990 Hz; 5000 Hz and -10 Hz fall outside it.
    spec.createFrqCombTab({300.0, 5000.0, -10.0}, 12, CFilterWindow::Linear, 31, out);
    EXPECT_DOUBLE_EQ(out[30], 1.0);
    EXPECT_DOUBLE_EQ(out[20], out[40]);
    EXPECT_GT(out[59], 0.0);
    EXPECT_EQ(out[61], 0.0);
    EXPECT_EQ(out[0], 0.0) << "the mean line is never part of a tooth";
}

TEST(SpectrumWeightTabs, PiCombHasAPlateauAndSoftFlanks)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 101);
    std::vector<double> out;
    spec.createFrqCombPiTab({200.0}, {300.0}, {0.5}, 0, 12, 0, 0, 0, 100, out);
    EXPECT_EQ(out[20], 0.5);
    EXPECT_EQ(out[30], 0.5);
    EXPECT_DOUBLE_EQ(out[15], 0.25) << "half way down the flank from 10 to 20";
    EXPECT_EQ(out[10], 0.0);
    EXPECT_EQ(out[60], 0.0);
    EXPECT_GT(out[45], 0.0);
    // Limits in lines narrow the flanks.
    spec.createFrqCombPiTab({200.0}, {300.0}, {1.0}, 0, 12, 0, 0, 0, 2, out);
    EXPECT_EQ(out[17], 0.0);
    EXPECT_GT(out[19], 0.0);
    EXPECT_EQ(out[32], 0.0);
}

TEST(SpectrumWeightTabsDeathTest, BrokenInvariants)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 20);
    std::vector<double> out;
    // One anchor needs three values, as in the calls above: the first line, the anchor and the top
    // line.
    EXPECT_DEATH(spec.createFrqWeightTabLin({100.0}, {1.0}, out),
                 "CWaveSpectrum::createFrqWeightTabLin - Invalid vector sizes");
    EXPECT_DEATH(spec.createFrqWeightTabLin({0.0}, {1.0, 1.0, 1.0}, out),
                 "CWaveSpectrum::createFrqWeightTabLin - Invalid frq value \\(<= 0.0\\)");
    EXPECT_DEATH(spec.createFrqWeightTabLin({90.0, 80.0}, {1.0, 1.0, 1.0, 1.0}, out),
                 "CWaveSpectrum::createFrqWeightTabLin - Invalid frq value order");
    EXPECT_DEATH(spec.createFrqCombTab({100.0}, -1, 0, 0, out),
                 "CWaveSpectrum::createFrqCombTab - Invalid pitch-window-size");
    struct Case {
        std::vector<double> lo, hi, values;
        double add1, fuzzy;
        int add1Min, add1Max, fuzzyMin, fuzzyMax;
        const char* message;
    };
    // Each case breaks one rule: unequal vector sizes, an upper frequency below the lower, a lower
    // frequency of 0, a negative add-1 or fuzzy size, add-1 limits with the minimum above the
    // maximum, and a negative fuzzy minimum.
    const Case cases[] = {
        {{100.0}, {}, {1.0}, 0, 0, 0, 0, 0, 0, "Invalid vector sizes"},
        {{100.0}, {90.0}, {1.0}, 0, 0, 0, 0, 0, 0, "Invalid frq values"},
        {{0.0}, {90.0}, {1.0}, 0, 0, 0, 0, 0, 0, "Invalid frq values"},
        {{100.0}, {100.0}, {1.0}, -1, 0, 0, 0, 0, 0, "Invalid add-1-area size"},
        {{100.0}, {100.0}, {1.0}, 0, -1, 0, 0, 0, 0, "Invalid fuzzy-area size"},
        {{100.0}, {100.0}, {1.0}, 0, 0, 2, 1, 0, 0, "Invalid add-1-area index limits"},
        {{100.0}, {100.0}, {1.0}, 0, 0, 0, 0, -1, 0, "Invalid fuzzy-area index limits"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(spec.createFrqCombPiTab(c.lo, c.hi, c.values, c.add1, c.fuzzy, c.add1Min, c.add1Max,
                                             c.fuzzyMin, c.fuzzyMax, out),
                     std::string("CWaveSpectrum::createFrqCombPiTab - ") + c.message);
    }
}

TEST(SpectrumPitchShift, AnOctaveUpMovesThePeakGroupAndSilencesTheRest)
{
    CWaveSpectrum spec;
    tenHzGrid(spec, 128, 2);
    for (int i = 0; i < 2; ++i) {
        CSpecSample& s = spec.getSample(i);
        s[0].setAmpl(0.7);
        const double shape[5] = {0.1, 0.3, 0.6, 0.3, 0.1};
        for (int t = 0; t < 5; ++t) {
            s[38 + t].setAmpl(shape[t]);
            s[38 + t].setPhase(0.1 * t);
        }
        s[40].setFrqOffset(2.0);
    }
    const CSpecSample before = spec.getSample(0);
    const double real = spec.getRealFrq(0, 40);

    // Frames 0 to 0, shifted by 12 semitones, which doubles the frequency.
    spec.shiftPitch(0, 0, 12, 0);
    const CSpecSample& after = spec.getSample(0);
    // Doubling about 402 Hz gives about 804 Hz, line RND(80.4) = 80, so the group 38 to 42 should
    // land on 78 to 82 with unchanged amplitudes and phases.
    const int peak = RND(2 * real / 10);
    EXPECT_EQ(peak, 80);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(after[78 + t].ampl, before[38 + t].ampl) << t;
        EXPECT_EQ(after[78 + t].phase, before[38 + t].phase) << t;
        EXPECT_NEAR(spec.getRealFrq(0, 78 + t), 2 * real, 0.01) << "the group carries the peak frequency";
    }
    for (int k = 1; k <= 77; ++k)
        EXPECT_EQ(after[k].ampl, CFrqPhase::AMPL_ZERO) << "line " << k << ": no group lands there";
    EXPECT_EQ(after[0].ampl, before[0].ampl) << "the mean line is left alone";
    EXPECT_EQ(spec.getSample(1)[40].ampl, before[40].ampl) << "frames outside the range stay";

    // A sine measured with its leakage moves the same way.
    CWaveSpectrum sine;
    sineFrames(sine, {{40 * 7.8125 + 1.3, 0.5, 0.7}}, 2);
    const unsigned char sineAmpl = sine.getSample(0)[40].ampl;
    sine.shiftPitch(0, 0, 12, 0);
    EXPECT_EQ(loudestLine(sine.getSample(0)), 80);
    EXPECT_EQ(sine.getSample(0)[80].ampl, sineAmpl);
}

TEST(SpectrumPitchShift, EnvelopeKeepsTheTimbre)
{
    CWaveSpectrum plain, kept;
    sineFrames(plain, {{312.5, 0.5, 0.0}}, 2);
    sineFrames(kept, {{312.5, 0.5, 0.0}}, 2);
    CFrqEnvelope env;
    // Envelope through the overtone structure of a 312.5 Hz tone: weight 1.0 at the fundamental
    // and 0.25 at the second partial, 625 Hz.
    env.initFromOT(312.5, {1.0, 0.25}, 0);
    plain.shiftPitch(0, 0, 12, 0);
    kept.shiftPitch(0, 0, 12, 2, 0, &env);
    // The line at 625 Hz came from 312.5 Hz, where the envelope is four times louder.
    EXPECT_NEAR(kept.getSample(0)[80].getAmpl(), plain.getSample(0)[80].getAmpl() * 0.25, 0.01);

    CFrqEnvelope flat;
    // Equal weights at every partial make the envelope's gain the same at source and target.
    flat.initFromOT(312.5, {0.5, 0.5, 0.5}, 1);
    CWaveSpectrum same;
    sineFrames(same, {{312.5, 0.5, 0.0}}, 2);
    same.shiftPitch(0, 0, 12, 0, 0, &flat);
    EXPECT_EQ(same.getSample(0)[80].ampl, plain.getSample(0)[80].ampl);
}

TEST(SpectrumPitchShift, StereoKeepsThePhaseDistanceScaledWithFrequency)
{
    CWaveSpectrum left, right;
    sineFrames(left, {{40 * 7.8125, 0.5, 0.0}}, 2);
    // The right channel is quieter, which makes the left the louder one that must keep its phase.
    sineFrames(right, {{40 * 7.8125, 0.2, 0.5}}, 2);
    const double diffBefore = normPhase(right.getSample(0)[40].getPhase() - left.getSample(0)[40].getPhase());
    const unsigned char leftPhase = left.getSample(0)[40].phase;
    CWaveSpectrum* pair[2] = {&left, &right};
    shiftPitchStereo(pair, 0, 0, 12, 0);
    EXPECT_EQ(loudestLine(left.getSample(0)), 80);
    EXPECT_EQ(loudestLine(right.getSample(0)), 80);
    EXPECT_EQ(left.getSample(0)[80].phase, leftPhase) << "the louder channel keeps its phase";
    const double diffAfter = normPhase(right.getSample(0)[80].getPhase() - left.getSample(0)[80].getPhase());
    // An octave doubles every frequency, so the phase distance doubles too; two phase steps allow
    // for rounding of the stored byte phases.
    EXPECT_NEAR(diffAfter, normPhase(2 * diffBefore), 2 * PHASE_STEP);
    EXPECT_DOUBLE_EQ(right.getRealFrq(0, 80), left.getRealFrq(0, 80));
}

TEST(SpectrumPitchShiftDeathTest, NeedsFFTSpectra)
{
    CWaveSpectrum fft, free;
    tenHzGrid(fft, 16);
    // The last argument false turns FFT mode off.
    tenHzGrid(free, 16, 1, false);
    EXPECT_DEATH(free.shiftPitch(0, 0, 1, 0), "CWaveSpectrum::shiftPitch - Spectrum is no FFT spectrum");
    CWaveSpectrum* pair[2] = {&fft, &free};
    // One non-FFT spectrum in the pair is enough to end the process.
    EXPECT_DEATH(shiftPitchStereo(pair, 0, 0, 1, 0), "shiftPitchStereo - Spectrums are no FFT spectrums");
}

TEST(SpectrumPitchDegenerate, EmptyAndSingleLineSpectraAreHandled)
{
    // With 0 or 1 lines every call must return, and the table outputs must have as many entries as
    // there are lines.
    for (int lines : {0, 1}) {
        SCOPED_TRACE(lines);
        CWaveSpectrum spec;
        tenHzGrid(spec, lines, 2);
        std::vector<int> sizes;
        std::vector<double> out;
        spec.getPitchAreaSizes(12, sizes);
        EXPECT_EQ(sizes.size(), size_t(lines));
        spec.getSmoothedPitchAmpl(0, 12, 1, 2.0, out);
        EXPECT_EQ(out.size(), size_t(lines));
        EXPECT_EQ(spec.calcPeakMeasure(0, 100.0, 1.0), 0.0);
        EXPECT_EQ(spec.calcPitch(0, 60, 1, 3), 60.0);
        spec.createFrqWeightTabLin({100.0}, {1, 1, 1}, out);
        EXPECT_EQ(out.size(), size_t(lines));
        spec.createFrqCombTab({100.0}, 1, 1, 2.0, out);
        spec.createFrqCombPiTab({100.0}, {100.0}, {1.0}, 1, 1, 0, 5, 0, 5, out);
        EXPECT_EQ(out.size(), size_t(lines));
        spec.shiftPitch(0, 1, 3, 0);
        // The same spectrum on both sides of the pair.
        CWaveSpectrum* pair[2] = {&spec, &spec};
        shiftPitchStereo(pair, 0, 1, 3, 0);
    }
}
