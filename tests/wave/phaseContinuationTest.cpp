/*
 * Checks phase continuation in CWaveSpectrum. correctPhasesArea and correctPhases rewrite a frame
 * range so each phase continues the previous frame, falling by 2π·frequency·time step. They work
 * per line (type 1) or per amplitude group whose lines all turn with one leading line (type 2),
 * with masks and a stereo form where the louder channel leads. Frame 0 continues the last frame.
 * getSmoothedAmpl and splitAmplInGroups, which build those groups, are checked too. Phases are
 * stored as byte codes, so expectations go through phaseCode and tolerances are one code step.
 */
#include "wave/spectrumPhases.h"

#include "numTools.h"
#include "sineSpectrum.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Codes a phase the way a spectrum line stores it, so expected values carry the same rounding as
// the results.
unsigned char phaseCode(double p)
{
    CFrqPhase line;
    line.setPhase(p);
    return line.phase;
}

// Phase distance between two coded phases, folded into (-pi, pi].
double phaseDist(const CFrqPhase& a, const CFrqPhase& b)
{
    return normPhase(a.getPhase() - b.getPhase());
}

// One code step in radians, used as the tolerance for phases that went through coding.
const double CODE_STEP = 2 * M_PI / 254;

// Free grid spectrum with `frames` frames 0.01 s apart and the given line frequencies.
void makeGrid(CWaveSpectrum& spec, int frames, const std::vector<double>& frqs)
{
    spec.setSize(frames, int(frqs.size()));
    // 100 frames per second puts the frames 0.01 s apart.
    spec.setSampleRate(100);
    spec.setFrqs(frqs);
}

}

TEST(PhaseContinuationLine, PhaseAdvancesByTheRealFrequency)
{
    CWaveSpectrum spec;
    makeGrid(spec, 3, {0, 100, 130});
    spec.getSample(0)[1].setPhase(1.0);
    spec.getSample(0)[2].setPhase(-0.4);
    spec.getSample(0)[2].setFrqOffset(5);
    spec.getSample(1)[1].setPhase(-2.0);
    spec.getSample(1)[0].setPhase(0.3);
    const unsigned char line0Before = spec.getSample(1)[0].phase;
    // Continues frame 1 only, line by line (type 1), without a mask.
    spec.correctPhasesArea(1, 1, 1, 0, nullptr);
    // 100 Hz over 0.01 s is one whole turn: the phase code repeats.
    EXPECT_EQ(spec.getSample(1)[1].phase, spec.getSample(0)[1].phase);
    const double prev = spec.getSample(0)[2].getPhase();
    EXPECT_EQ(spec.getSample(1)[2].phase, phaseCode(prev - (130 + spec.getSample(0)[2].getFrqOffset()) * 2 * M_PI * 0.01));
    EXPECT_EQ(spec.getSample(1)[0].phase, line0Before); // a line of frequency 0 is left alone
}

TEST(PhaseContinuationLine, FrameZeroContinuesTheLastFrameAcrossTheCycle)
{
    CWaveSpectrum spec;
    makeGrid(spec, 3, {0, 125});
    spec.getSample(2)[1].setPhase(0.5);
    const double last = spec.getSample(2)[1].getPhase();
    // Frame 0 takes the last frame as its predecessor, as though the frames repeat in a cycle.
    spec.correctPhasesArea(0, 0, 1, 0, nullptr);
    // dt(0) = 0 - 0.02 + 3 / 100 = 0.01 s: a turn and a quarter at 125 Hz.
    EXPECT_EQ(spec.getSample(0)[1].phase, phaseCode(last - 2.5 * M_PI));

    // With exact times the step across the cycle uses them too.
    spec.getSample(0).setExactTime(0.0);
    spec.getSample(2).setExactTime(0.024);
    spec.correctPhasesArea(0, 0, 1, 0, nullptr);
    // 0 - 0.024 + 3/100 = 0.006 s lie between the last frame and frame 0.
    EXPECT_EQ(spec.getSample(0)[1].phase, phaseCode(last - 2 * M_PI * 125 * 0.006));
}

TEST(PhaseContinuationLine, SteadySinePlayedAtAnotherSpeedStaysSteady)
{
    sinespec::Layout layout;
    layout.frames = 10;
    // Line 129 turns by a fraction of a turn per frame, so a wrong frame step shows.
    const double frq = 1008.1;
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        CWaveSpectrum spec;
        sinespec::fillSineSpectrum(spec, layout, {{frq, 0.5, 0.2}});
        // peak is the line nearest to the tone, the one whose frequency is measured below.
        const int peak = spec.getNearestFrqInd(frq);
        // The frames are played 50 ms apart instead of 32 ms: slower, same pitch.
        for (int i = 0; i < layout.frames; ++i)
            spec.getSample(i).setExactTime(0.05 * i);
        std::vector<double> distBefore;
        for (int j = peak - 2; j <= peak + 2; ++j)
            distBefore.push_back(phaseDist(spec.getSample(4)[j], spec.getSample(4)[peak]));

        CWaveSpectrum uncorrected;
        sinespec::fillSineSpectrum(uncorrected, layout, {{frq, 0.5, 0.2}});
        for (int i = 0; i < layout.frames; ++i)
            uncorrected.getSample(i).setExactTime(0.05 * i);
        // Without continuation, the phase advance over the stretched step misreads the tone by
        // more than 1 Hz. The close match after correctPhases is therefore a result of the
        // rewriting.
        uncorrected.calcRealFrqOffset(4, peak, 1);
        EXPECT_GT(std::fabs(uncorrected.getRealFrq(4, peak) - frq), 1.0); // the test can tell

        // The rewritten phases follow the exact 50 ms steps, so the measured frequency comes back
        // to about 1008.1 Hz.
        spec.correctPhases(type, 1);
        // Measured from the corrected phase advance, the tone keeps its frequency.
        for (int i = 1; i < layout.frames - 1; ++i) {
            spec.calcRealFrqOffset(i, peak, 1);
            EXPECT_NEAR(spec.getRealFrq(i, peak), frq, 0.3) << "frame " << i;
        }
        if (type == 2) {
            // The lines of the peak's group keep their phase distance to the peak.
            for (int j = peak - 2; j <= peak + 2; ++j) {
                double dist = phaseDist(spec.getSample(4)[j], spec.getSample(4)[peak]);
                // distBefore is indexed from peak - 2, hence j - peak + 2. normPhase folds the
                // change into (-π, π] before the comparison with one code step.
                EXPECT_NEAR(normPhase(dist - distBefore[j - peak + 2]), 0.0, 1.01 * CODE_STEP) << "line " << j;
            }
        }
    }
}

TEST(PhaseContinuationLine, ConsistentSpectrumIsLeftAsItIs)
{
    sinespec::Layout layout;
    CWaveSpectrum spec;
    sinespec::fillSineSpectrum(spec, layout, {{700.2, 0.6, 1.1}, {1900.6, 0.3, -0.7}});
    CWaveSpectrum reference;
    sinespec::fillSineSpectrum(reference, layout, {{700.2, 0.6, 1.1}, {1900.6, 0.3, -0.7}});
    // Phases that already follow their tones change by at most one code step, the rounding of
    // recoding.
    spec.correctPhases(1, 0);
    for (double frq : {700.2, 1900.6}) {
        const int k = spec.getNearestFrqInd(frq);
        for (int i = 1; i < layout.frames; ++i)
            EXPECT_LE(std::fabs(phaseDist(spec.getSample(i)[k], reference.getSample(i)[k])), 1.01 * CODE_STEP)
                << frq << " " << i;
    }
}

TEST(PhaseContinuationGroup, FlatFrameMovesAllLinesWithTheMiddleLine)
{
    CWaveSpectrum spec;
    makeGrid(spec, 2, {0, 100, 110, 120, 130, 140});
    const double phases[] = {0.3, 1.0, -2.0, 2.5, 0.1, -0.7};
    for (int k = 0; k < 6; ++k)
        spec.getSample(1)[k].setPhase(phases[k]);
    spec.getSample(0)[3].setPhase(0.9);
    CSpecSample before = spec.getSample(1);
    // Continues frame 1 in groups (type 2) without a mask.
    spec.correctPhasesArea(1, 1, 2, 0, nullptr);
    // No peak: one group around line (1 + 5) / 2 = 3, which continues by 120 Hz.
    EXPECT_EQ(spec.getSample(1)[3].phase, phaseCode(spec.getSample(0)[3].getPhase() - 2 * M_PI * 120 * 0.01));
    // delta is how far the middle line turned. Every other line except the zero-frequency one
    // turns by the same amount, so their phase differences stay.
    const double delta = spec.getSample(1)[3].getPhase() - before[3].getPhase();
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(spec.getSample(1)[k].phase, phaseCode(before[k].getPhase() + delta)) << k;
    EXPECT_EQ(spec.getSample(1)[0].phase, before[0].phase);
}

TEST(PhaseContinuationGroup, TopLineOfAnFFTSpectrumIsSilenced)
{
    struct Case {
        bool stereo;
        bool maskTop;
        bool silenced;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, false}, {true, false, true}, {true, true, true},
    };
    for (const Case& c : cases) {
        for (int type : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "stereo " << c.stereo << " mask " << c.maskTop << " type " << type);
            CWaveSpectrum left, right;
            for (CWaveSpectrum* s : {&left, &right}) {
                s->setSize(3, 5);
                s->setFFTFrqs(800, 8);
                s->setFFTMode(true);
                s->setSampleRate(100);
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 5; ++k)
                        s->getSample(i)[k].setAmpl(0.5);
            }
            std::vector<unsigned char> mask(5, 1);
            if (c.maskTop)
                mask[4] = 0;
            CWaveSpectrum* pair[2] = {&left, &right};
            // Both forms process frames 1 to 2.
            if (c.stereo)
                correctPhasesAreaStereo(pair, 1, 2, type, 0, &mask);
            else
                left.correctPhasesArea(1, 2, type, 0, &mask);
            EXPECT_EQ(left.getSample(1)[4].ampl == CFrqPhase::AMPL_ZERO, c.silenced);
            EXPECT_EQ(left.getSample(2)[4].ampl == CFrqPhase::AMPL_ZERO, c.silenced);
            EXPECT_NE(left.getSample(0)[4].ampl, CFrqPhase::AMPL_ZERO); // outside the range
            EXPECT_NE(left.getSample(1)[3].ampl, CFrqPhase::AMPL_ZERO);
            if (c.stereo) {
                EXPECT_EQ(right.getSample(1)[4].ampl, CFrqPhase::AMPL_ZERO);
            }
        }
    }
}

TEST(PhaseContinuationGroup, MaskedLinesKeepTheirPhases)
{
    CWaveSpectrum spec;
    makeGrid(spec, 2, {0, 105, 115});
    for (int k = 0; k < 3; ++k)
        spec.getSample(1)[k].setPhase(0.25 * k);
    CSpecSample before = spec.getSample(1);
    std::vector<unsigned char> mask = {1, 0, 1};
    for (int type : {1, 2}) {
        spec.correctPhasesArea(1, 1, type, 0, &mask);
        EXPECT_EQ(spec.getSample(1)[1].phase, before[1].phase) << type;
    }
    spec.correctPhasesArea(1, 1, 7, 0, nullptr); // unknown type: nothing
    spec.correctPhasesArea(1, 0, 1, 0, nullptr); // empty range: nothing
    EXPECT_EQ(spec.getSample(1)[1].phase, before[1].phase);
}

TEST(PhaseContinuationStereo, LouderChannelLeadsAndTheDifferenceStays)
{
    CWaveSpectrum left, right;
    for (CWaveSpectrum* s : {&left, &right})
        makeGrid(*s, 2, {0, 100, 130});
    // Line 1: right is louder; line 2: equal amplitudes, left leads.
    left.getSample(1)[1].setAmpl(0.2);
    right.getSample(1)[1].setAmpl(0.6);
    left.getSample(1)[2].setAmpl(0.4);
    right.getSample(1)[2].setAmpl(0.4);
    left.getSample(0)[1].setPhase(1.0);
    right.getSample(0)[1].setPhase(-1.2);
    left.getSample(0)[2].setPhase(0.3);
    right.getSample(0)[2].setPhase(2.0);
    left.getSample(1)[1].setPhase(0.5);
    right.getSample(1)[1].setPhase(0.1);
    left.getSample(1)[2].setPhase(-1.0);
    right.getSample(1)[2].setPhase(-0.2);
    const double diff1 = right.getSample(1)[1].getPhase() - left.getSample(1)[1].getPhase();
    const double diff2 = left.getSample(1)[2].getPhase() - right.getSample(1)[2].getPhase();

    CWaveSpectrum* pair[2] = {&left, &right};
    correctPhasesStereo(pair, 1);
    const double p1 = right.getSample(0)[1].getPhase() - 2 * M_PI * 100 * 0.01;
    EXPECT_EQ(right.getSample(1)[1].phase, phaseCode(p1));
    EXPECT_EQ(left.getSample(1)[1].phase, phaseCode(p1 - diff1));
    const double p2 = left.getSample(0)[2].getPhase() - 2 * M_PI * 130 * 0.01;
    EXPECT_EQ(left.getSample(1)[2].phase, phaseCode(p2));
    EXPECT_EQ(right.getSample(1)[2].phase, phaseCode(p2 - diff2));
}

TEST(PhaseContinuationStereo, GroupsTurnBothChannelsAlike)
{
    CWaveSpectrum left, right;
    for (CWaveSpectrum* s : {&left, &right})
        makeGrid(*s, 2, {0, 100, 110, 120, 130});
    // One peak on line 2 in the mean of the previous frames; the right channel is louder there.
    const double aLeft[] = {0, 0.1, 0.2, 0.1, 0.05};
    const double aRight[] = {0, 0.1, 0.6, 0.1, 0.05};
    for (int k = 0; k < 5; ++k) {
        left.getSample(0)[k].setAmpl(aLeft[k]);
        right.getSample(0)[k].setAmpl(aRight[k]);
        left.getSample(1)[k].setPhase(0.2 * k);
        right.getSample(1)[k].setPhase(-0.3 * k);
    }
    right.getSample(0)[2].setPhase(1.5);
    left.getSample(0)[2].setPhase(-2.5);
    CSpecSample beforeLeft = left.getSample(1), beforeRight = right.getSample(1);
    CWaveSpectrum* pair[2] = {&left, &right};
    correctPhasesAreaStereo(pair, 1, 1, 2, 0);
    const double delta = right.getSample(0)[2].getPhase() - 2 * M_PI * 110 * 0.01 - beforeRight[2].getPhase();
    for (int k = 1; k < 5; ++k) {
        EXPECT_EQ(left.getSample(1)[k].phase, phaseCode(beforeLeft[k].getPhase() + delta)) << k;
        EXPECT_EQ(right.getSample(1)[k].phase, phaseCode(beforeRight[k].getPhase() + delta)) << k;
    }
}

TEST(PhaseContinuationDeathTest, BrokenInvariantsEndTheProgram)
{
    CWaveSpectrum spec, shorter;
    makeGrid(spec, 2, {0, 100, 110});
    makeGrid(shorter, 3, {0, 100, 110});
    CWaveSpectrum* unequal[2] = {&spec, &shorter};
    // The two channels must have the same frame count; here they have 2 and 3.
    EXPECT_DEATH(correctPhasesStereo(unequal, 1), "correctPhasesStereo - Invalid spectrum sizes");
    CSpecSample wrongSize;
    wrongSize.setSize(2);
    std::vector<double> out;
    EXPECT_DEATH(spec.getSmoothedAmpl(wrongSize, 1, out, nullptr), "CWaveSpectrum::getSmoothedAmpl - Invalid sample size");
    EXPECT_DEATH(spec.getSmoothedAmpl(spec.getSample(0), 1, out, &wrongSize),
                 "CWaveSpectrum::getSmoothedAmpl - Invalid chan1-sample size");
    std::vector<int> groupOf;
    // A vector of 2 values for a spectrum of 3 lines.
    EXPECT_DEATH(spec.splitAmplInGroups({1, 2}, groupOf, nullptr, nullptr),
                 "CWaveSpectrum::splitAmplInGroups - Invalid vector length");
}

TEST(AmplitudeGroups, SmoothedAmplitudes)
{
    CWaveSpectrum spec;
    makeGrid(spec, 1, {0, 10, 20, 30, 40, 50});
    CSpecSample& s = spec.getSample(0);
    const double a[] = {0.7, 0.0, 0.0, 0.8, 0.0, 0.0};
    for (int k = 0; k < 6; ++k)
        s[k].setAmpl(a[k]);
    const double line0 = s[0].getAmpl(), peak = s[3].getAmpl();
    std::vector<double> out;

    spec.getSmoothedAmpl(s, 3, out, nullptr); // 7 taps do not fit into 5 lines
    EXPECT_EQ(out, (std::vector<double>{line0, 0, 0, 0, 0, 0}));

    spec.getSmoothedAmpl(s, 1, out, nullptr); // weights 1/4, 1/2, 1/4
    EXPECT_EQ(out.size(), 6u);
    EXPECT_DOUBLE_EQ(out[0], line0);
    EXPECT_DOUBLE_EQ(out[1], 0.0); // edge lines of the window get 0
    EXPECT_DOUBLE_EQ(out[2], peak / 4);
    EXPECT_DOUBLE_EQ(out[3], peak / 2);
    EXPECT_DOUBLE_EQ(out[4], peak / 4);
    EXPECT_DOUBLE_EQ(out[5], 0.0);

    // The mean of two channels; a plateau alternates to keep strict peaks.
    CSpecSample other = s;
    for (int k = 0; k < 6; ++k)
        other[k].setAmpl(0.0);
    s[4].setAmpl(s[3].getAmpl());
    s[5].setAmpl(s[3].getAmpl());
    // Half-width 0 leaves each line as the mean of the two channels. other is silent, so every
    // value halves.
    spec.getSmoothedAmpl(s, 0, out, &other);
    EXPECT_DOUBLE_EQ(out[0], line0 / 2);
    EXPECT_DOUBLE_EQ(out[3], peak / 2);
    EXPECT_DOUBLE_EQ(out[4], peak / 2 + 1e-9);
    EXPECT_DOUBLE_EQ(out[5], peak / 2);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], 0.0);

    // Without a zero-frequency line, line 0 is smoothed like the others.
    CWaveSpectrum noDC;
    makeGrid(noDC, 1, {10, 20, 30});
    noDC.getSample(0)[0].setAmpl(0.5);
    noDC.getSmoothedAmpl(noDC.getSample(0), 1, out, nullptr);
    EXPECT_EQ(out, (std::vector<double>{0, noDC.getSample(0)[0].getAmpl() / 4, 0}));
}

TEST(AmplitudeGroups, TwoPeakFrameSplitsAtTheLowestLineBetween)
{
    CWaveSpectrum spec;
    makeGrid(spec, 1, {0, 10, 20, 30, 40, 50, 60, 70});
    const double a[] = {9, 1, 3, 1, 2, 5, 2, 2};
    CSpecSample& s = spec.getSample(0);
    for (int k = 0; k < 8; ++k)
        s[k].setAmpl(a[k] / 10);
    std::vector<double> smoothed;
    spec.getSmoothedAmpl(s, 0, smoothed, nullptr);
    std::vector<int> groupOf, first, last;
    spec.splitAmplInGroups(smoothed, groupOf, &first, &last);
    // groupOf names each line's group by its peak line. The lowest line between the peaks is 3
    // (0.1). groupOf gives it to the upper group, but it also ends the lower group's range in last
    // and starts the upper group's range in first, so ranges 1..3 and 3..7 share it.
    EXPECT_EQ(groupOf, (std::vector<int>{0, 2, 2, 5, 5, 5, 5, 5}));
    EXPECT_EQ(first, (std::vector<int>{0, 1, 1, 3, 3, 3, 3, 3}));
    EXPECT_EQ(last, (std::vector<int>{0, 3, 3, 7, 7, 7, 7, 7}));

    // Equal lows between two peaks: the lowest line of them is the boundary.
    std::vector<double> ties = {0, 1, 5, 0.5, 0.5, 0.5, 6, 1};
    spec.splitAmplInGroups(ties, groupOf, nullptr, nullptr);
    EXPECT_EQ(groupOf, (std::vector<int>{0, 2, 2, 6, 6, 6, 6, 6}));

    // Without peaks one group around the middle line; without a zero-frequency line
    // line 0 takes part.
    CWaveSpectrum noDC;
    makeGrid(noDC, 1, {10, 20, 30, 40, 50});
    noDC.splitAmplInGroups({1, 2, 3, 4, 5}, groupOf, &first, &last);
    EXPECT_EQ(groupOf, (std::vector<int>(5, 2)));
    EXPECT_EQ(first, (std::vector<int>(5, 0)));
    EXPECT_EQ(last, (std::vector<int>(5, 4)));
    noDC.splitAmplInGroups({3, 1, 2, 1, 3}, groupOf, nullptr, nullptr);
    EXPECT_EQ(groupOf, (std::vector<int>(5, 2)));
}
