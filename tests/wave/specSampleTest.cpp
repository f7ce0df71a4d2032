/*
 * Tests of CSpecSample, a frame of coded spectral lines: its default codes and size, amplitude
 * scaling and normalisation, partial copies and clearing, and the death messages for size
 * mismatches. Expectations are written as raw codes, and encodeRealc8 gives the amplitude code of
 * a real value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "valueCodes.h"
#include "wave/CSpecSample.h"

namespace {
// Collects the raw amplitude codes in line order, so a whole frame can be compared with one
// EXPECT_EQ.
std::vector<uint8_t> amplCodes(const CSpecSample& s)
{
    std::vector<uint8_t> c;
    for (const CFrqPhase& l : s.lines())
        c.push_back(l.ampl);
    return c;
}
} // namespace

TEST(SpecSample, DefaultFrame)
{
    CSpecSample s;
    ASSERT_EQ(s.getSize(), 1);
    EXPECT_EQ(s[0].ampl, 127);
    EXPECT_EQ(s[0].phase, 127);
    EXPECT_EQ(s[0].frqOffset, 32767);
    EXPECT_EQ(s.getExactTime(), -1.0);
    // Growing the frame gives the new lines the same default codes as the first line.
    s.setSize(3);
    EXPECT_EQ(s[2].frqOffset, 32767);
}

TEST(SpecSample, ScaleSaturatesAndMirrors)
{
    CSpecSample s;
    s.setSize(2);
    s[0].setAmpl(0.6);
    s[1].setAmpl(0.3);
    CSpecSample neg = s;
    // 0.6 doubled is past the largest amplitude, so the code stops at 254; scaling by -1 mirrors
    // the code to 254 minus the positive code.
    s.scaleAmpl(2.0);
    EXPECT_EQ(s[0].ampl, 254);
    neg.scaleAmpl(-1.0);
    EXPECT_EQ(neg[1].ampl, 254 - encodeRealc8(0.3));
}

TEST(SpecSample, NormalizeSilentFramesGetFixedShape)
{
    // The shapes expected for silent frames of 1, 2 and 5 lines: with 5 lines the three inner
    // lines each get 1/sqrt(3), whose squares add up to 1.
    const unsigned char c = encodeRealc8(1 / std::sqrt(3.0));
    const std::pair<int, std::vector<uint8_t>> cases[] = {
        {1, {254}}, {2, {127, 254}}, {5, {127, c, c, c, 127}}};
    for (const auto& [n, codes] : cases) {
        CSpecSample s;
        s.setSize(n);
        s.normalize();
        EXPECT_EQ(amplCodes(s), codes) << n;
    }
    CSpecSample empty;
    // A frame with no lines normalises without failing and has norm 0.
    empty.setSize(0);
    empty.normalize();
    EXPECT_EQ(abs(empty), 0.0);
}

TEST(SpecSample, NormalizeGivesUnitNorm)
{
    CSpecSample s;
    s.setSize(4);
    s.setAmpl({0.1, 0.2, -0.3, 0.05});
    s.normalize();
    // The loose tolerance allows for the 8-bit amplitude codes; the negative amplitude keeps its
    // sign.
    EXPECT_NEAR(abs(s), 1.0, 0.03);
    EXPECT_LT(s[2].getAmpl(), 0);
}

TEST(SpecSample, CopyAndClearTouchOnlyWhatTheySay)
{
    CSpecSample a, b;
    a.setSize(3);
    b.setSize(3);
    for (int k = 0; k < 3; ++k) {
        a[k].ampl = uint8_t(200 + k);
        a[k].phase = uint8_t(10 + k);
        a[k].frqOffset = uint16_t(1000 + k);
    }
    a.setExactTime(1.5);
    b.setExactTime(2.5);
    b.copyFrom(a);
    EXPECT_EQ(b.getExactTime(), 2.5);
    EXPECT_EQ(b[2].frqOffset, 1002);

    CSpecSample c;
    c.setSize(3);
    c.copyAmplFrom(a);
    EXPECT_EQ(c[1].ampl, 201);
    EXPECT_EQ(c[1].phase, 127);

    // Only the second flag is set, so only the phases go back to their default.
    b.clear(false, true, false);
    EXPECT_EQ(b[1].ampl, 201);
    EXPECT_EQ(b[1].phase, 127);
    EXPECT_EQ(b[1].frqOffset, 1001);
}

TEST(SpecSampleDeathTest, SizeMismatches)
{
    CSpecSample a, b;
    a.setSize(3);
    b.setSize(4);
    // Two values for three lines.
    EXPECT_DEATH(a.setAmpl({1.0, 2.0}), "CSpecSample::setAmpl - Invalid vector size");
    EXPECT_DEATH(a.copyFrom(b), "CSpecSample::copyFrom - Invalid sizes");
    EXPECT_DEATH(a.copyAmplFrom(b), "CSpecSample::copyAmplFrom - Invalid sizes");
}
