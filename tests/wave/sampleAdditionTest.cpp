/*
 * Tests of the weighted summation of spectrum frames: CSampleAddition sums mono frames and
 * CSampleAdditionStereo sums left/right pairs. Each test builds frames with makeFrame and feeds
 * them through add with a weight. It then reads back either getResult, which gives coded frames,
 * or getResultAmpl, which gives the raw amplitude sums, and checks how amplitudes, phases and
 * offsets are combined. clearArea resets lines so that the next add starts them afresh, and the
 * death test checks that a stereo pair of unequal sizes aborts with the stated message.
 */
#include "wave/CSampleAddition.h"
#include "wave/CSampleAdditionStereo.h"

#include "wave/CSpecSample.h"

#include <gtest/gtest.h>

namespace {

// Builds a frame with one line per entry of ampl; phase and offset are indexed by the same k, so
// they must be at least as long as ampl.
CSpecSample makeFrame(const std::vector<double>& ampl, const std::vector<double>& phase,
                      const std::vector<double>& offset)
{
    CSpecSample s;
    // The size must be set before the lines are indexed; it also fixes the line count that each
    // sum compares against.
    s.setSize(int(ampl.size()));
    for (int k = 0; k < s.getSize(); ++k) {
        s[k].setAmpl(ampl[k]);
        s[k].setPhase(phase[k]);
        s[k].setFrqOffset(offset[k]);
    }
    return s;
}

}

TEST(SampleAddition, SameFrameTwiceAtHalfWeightComesBack)
{
    CSpecSample frame = makeFrame({0.3, 0.8, 0.0, 0.05, 0.5}, {0.0, 1.0, -2.0, 2.5, -0.5}, {0, 12.5, 0, -7.25, 59});
    for (bool skipLine0 : {false, true}) {
        CSampleAddition sum(5, skipLine0);
        sum.add(frame, 0.5);
        sum.add(frame, 0.5);
        sum.add(frame, 0.0); // a zero weight adds nothing
        CSpecSample result;
        sum.getResult(result);
        ASSERT_EQ(result.getSize(), 5);
        for (int k = 1; k < 5; ++k) {
            if (frame[k].getAmpl() <= 0)
                continue;
            // Exact code equality shows that the summed amplitude re-encodes to the very same code
            // and that the phase is taken over unchanged.
            EXPECT_EQ(result[k].ampl, frame[k].ampl) << k;
            EXPECT_EQ(result[k].phase, frame[k].phase) << k;
            // Offsets are averaged in doubles and coded again, so only closeness is required.
            EXPECT_NEAR(result[k].getFrqOffset(), frame[k].getFrqOffset(), 1e-6) << k;
        }
        EXPECT_EQ(result[0].ampl, frame[0].ampl);
        if (skipLine0) {
            EXPECT_EQ(result[0].phase, CFrqPhase::PHASE_ZERO);
            EXPECT_EQ(result[0].frqOffset, CFrqPhase::OFFSET_ZERO);
        }
        // A line without amplitude gets phase 0 and offset 0.
        EXPECT_EQ(result[2].phase, CFrqPhase::PHASE_ZERO);
        EXPECT_EQ(result[2].frqOffset, CFrqPhase::OFFSET_ZERO);
    }
}

TEST(SampleAddition, OffsetsAverageByAmplitudeAndPhaseOfStrongest)
{
    CSampleAddition sum(2, true);
    CSpecSample weak = makeFrame({0, 0.2}, {0, 1.0}, {0, 10});
    CSpecSample strong = makeFrame({0, 0.6}, {0, -1.5}, {0, 20});
    sum.add(weak, 1.0);
    sum.add(strong, 1.0);
    sum.add(weak, 1.0);
    std::vector<double> ampl;
    sum.getResultAmpl(ampl);
    const double a1 = weak[1].getAmpl(), a2 = strong[1].getAmpl();
    EXPECT_NEAR(ampl[1], 2 * a1 + a2, 1e-12);
    CSpecSample result;
    sum.getResult(result);
    // The phase comes from the strongest single frame and not from a sum of phases: strong's 0.6
    // beats each 0.2 of weak.
    EXPECT_EQ(result[1].phase, strong[1].phase);
    EXPECT_NEAR(result[1].getFrqOffset(), (2 * a1 * 10 + a2 * 20) / (2 * a1 + a2), 0.01);

    // A weighted mean beyond the offset range is stored as its end code.
    CSampleAddition beyond(2, false);
    beyond.add(makeFrame({0, 0.5}, {0, 0}, {0, 60}), 1.0);
    // A negative weight takes amplitude away, so the mean is divided by a smaller sum and grows
    // past both input offsets.
    beyond.add(makeFrame({0, 0.5}, {0, 0}, {0, 45}), -0.5); // (60 - 22.5) / 0.5 = 75 Hz
    beyond.getResult(result);
    EXPECT_EQ(result[1].frqOffset, 65534);

    // A cleared line starts again.
    sum.clearArea(1, 5);
    sum.add(weak, 1.0);
    sum.getResult(result);
    // After clearing, only the one new weak frame is left, so its codes come back exactly.
    EXPECT_EQ(result[1].ampl, weak[1].ampl);
    EXPECT_EQ(result[1].phase, weak[1].phase);

    // Frames with more lines than the sums add only their first lines.
    CSampleAddition small(1, false);
    // strong has two lines, but this sum was made for one.
    small.add(strong, 1.0);
    small.getResult(result);
    EXPECT_EQ(result.getSize(), 1);
}

TEST(SampleAdditionStereo, PhasesOfTheStrongerPairInBothChannels)
{
    CSampleAdditionStereo sum(3, true);
    // First pair: mean amplitude 0.35 on line 1; second pair: 0.4 with a weak left channel.
    CSpecSample l1 = makeFrame({0.1, 0.6, 0.2}, {0, 0.5, 0.1}, {0, 5, 0});
    CSpecSample r1 = makeFrame({0.1, 0.1, 0.2}, {0, -0.5, 0.2}, {0, -5, 0});
    CSpecSample l2 = makeFrame({0.1, 0.05, 0.1}, {0, 2.0, 0.3}, {0, 0, 0});
    CSpecSample r2 = makeFrame({0.1, 0.75, 0.1}, {0, -2.0, 0.4}, {0, 0, 0});
    sum.add(l1, r1, 1.0);
    sum.add(l2, r2, 1.0);
    CSpecSample left, right;
    sum.getResult(left, right);
    EXPECT_EQ(left[1].phase, l2[1].phase);
    EXPECT_EQ(right[1].phase, r2[1].phase);
    EXPECT_EQ(left[2].phase, l1[2].phase); // the first pair stays the strongest on line 2
    EXPECT_EQ(right[2].phase, r1[2].phase);
    std::vector<double> al, ar;
    sum.getResultAmpl(al, ar);
    EXPECT_NEAR(al[1], l1[1].getAmpl() + l2[1].getAmpl(), 1e-12);
    EXPECT_NEAR(ar[1], r1[1].getAmpl() + r2[1].getAmpl(), 1e-12);
    // Each channel weights its own offsets: on the left 5 Hz at 0.6 and 0 Hz at 0.05 give about
    // 5*0.6/0.65 ≈ 4.6 Hz.
    EXPECT_NEAR(left[1].getFrqOffset(), 5.0 * l1[1].getAmpl() / al[1], 0.01);

    sum.clearArea(0, 2);
    sum.add(l1, r1, 1.0);
    sum.getResult(left, right);
    EXPECT_EQ(left[1].phase, l1[1].phase);
    EXPECT_EQ(right[1].phase, r1[1].phase);
}

TEST(SampleAdditionDeathTest, StereoFramesMustMatch)
{
    CSampleAdditionStereo sum(3, false);
    CSpecSample a, b;
    a.setSize(3);
    b.setSize(2);
    // Three lines against two lines.
    EXPECT_DEATH(sum.add(a, b, 1.0), "CSampleAdditionStereo::add - Sample sizes must be equal");
}
