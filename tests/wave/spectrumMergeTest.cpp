/*
 * Tests CWaveSpectrum's per-frame operations on tiny hand-built FFT spectra: merging two channels
 * to mono, regrouping lines by real frequency onto another grid, stereo phase filter profiles,
 * building a frame from a frequency table, and the pitch conversion functions. The spectra place
 * line k at k * spacing Hz, so each expected line can be read off directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "valueCodes.h"
#include "wave/CWaveSpectrum.h"

namespace {

// One sample of lines frames, with line k at k * spacing Hz and FFT mode on. The caller owns the
// returned pointer.
CWaveSpectrum* fftSpectrum(int lines, double spacing)
{
    auto* s = new CWaveSpectrum;
    s->setSize(1, lines);
    std::vector<double> f(static_cast<size_t>(lines));
    for (int k = 0; k < lines; ++k)
        f[size_t(k)] = k * spacing;
    s->setFrqs(f);
    s->setFFTMode(true);
    return s;
}

CSpecSample frame(int lines)
{
    CSpecSample s;
    s.setSize(lines);
    return s;
}

} // namespace

TEST(SpectrumMerge, MonoTakesPhaseOfLouderChannel)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(3, 10));
    // out starts with one line; the merge must resize it to three and keep its exact time of 7.
    CSpecSample l = frame(3), r = frame(3), out = frame(1);
    for (int k = 0; k < 3; ++k) {
        l[k].phase = 10;
        l[k].frqOffset = 100;
        r[k].phase = 20;
        r[k].frqOffset = 200;
    }
    l[1].setAmpl(0.5);
    r[1].setAmpl(0.5);
    l[2].setAmpl(0.6);
    r[2].setAmpl(0.2);
    l[0].setAmpl(0.4);
    out.setExactTime(7);
    s->getMonoSample(l, r, out);
    ASSERT_EQ(out.getSize(), 3);
    EXPECT_EQ(out[1].phase, 20) << "equal amplitudes take the right channel";
    EXPECT_EQ(out[2].phase, 10);
    EXPECT_EQ(out[2].frqOffset, 100);
    EXPECT_EQ(out[2].ampl, encodeRealc8((l[2].getAmpl() + r[2].getAmpl()) * 0.5));
    EXPECT_EQ(out[0].phase, 127);
    EXPECT_EQ(out[0].frqOffset, 32767);
    EXPECT_EQ(out.getExactTime(), 7);

    s->getMonoDifSample(l, r, out);
    EXPECT_EQ(out[2].ampl, encodeRealc8(std::abs(l[2].getAmpl() - r[2].getAmpl())));
    EXPECT_EQ(out[1].ampl, 127);
}

TEST(SpectrumMerge, RegroupPlacesLinesByRealFrequency)
{
    std::unique_ptr<CWaveSpectrum> target(fftSpectrum(9, 10));
    std::unique_ptr<CWaveSpectrum> src(fftSpectrum(5, 40));
    CSpecSample in = frame(5), out = frame(2);
    in[0].setAmpl(0.3);
    in[1].setAmpl(0.2);       // 40 Hz, real 52 Hz -> line 5
    in[1].setFrqOffset(12);
    in[2].setAmpl(0.1);       // 80 Hz, real 49 Hz -> line 5 too
    in[2].setFrqOffset(-31);
    in[3].setAmpl(0.05);      // 120 Hz, real 178 Hz -> beyond the grid
    in[3].setFrqOffset(58);
    target->regroupRealFrqs(src.get(), in, out, 0);
    ASSERT_EQ(out.getSize(), 9);
    EXPECT_EQ(out[0].ampl, in[0].ampl);
    EXPECT_EQ(out[0].frqOffset, 32767);
    const double a1 = in[1].getAmpl(), a2 = in[2].getAmpl();
    EXPECT_EQ(out[5].ampl, encodeRealc8(REALC8_VALUE[0][encodeRealc8(a1)] + a2));
    const double r1 = 40 + in[1].getFrqOffset(), r2 = 80 + in[2].getFrqOffset();
    EXPECT_NEAR(out[5].getFrqOffset(), ((r1 - 50) * a1 + (r2 - 50) * a2) / (a1 + a2), 0.01);
    for (int t : {1, 2, 3, 4, 6, 7, 8}) {
        EXPECT_EQ(out[t].ampl, 127) << t;
        EXPECT_EQ(out[t].frqOffset, 32767) << t;
    }
}

TEST(SpectrumMerge, RegroupSmoothingStaysOnTheGrid)
{
    std::unique_ptr<CWaveSpectrum> target(fftSpectrum(9, 10));
    std::unique_ptr<CWaveSpectrum> src(fftSpectrum(3, 40));
    CSpecSample in = frame(3), out = frame(9);
    in[1].setAmpl(0.4);
    in[1].setFrqOffset(-39); // real 1 Hz rounds to line 0, which no source line writes
    target->regroupRealFrqs(src.get(), in, out, 1);
    EXPECT_EQ(out[0].ampl, 127);
    EXPECT_GT(out[1].ampl, 127);
    EXPECT_EQ(out[2].ampl, 127);
}

TEST(SpectrumMergeDeathTest, RegroupChecks)
{
    std::unique_ptr<CWaveSpectrum> target(fftSpectrum(9, 10));
    std::unique_ptr<CWaveSpectrum> src(fftSpectrum(3, 40));
    CSpecSample in = frame(3), out;
    // Each call must abort with its message: for a negative smooth size, for a source frame of 4
    // lines against a 3-line source, and for a target no longer in FFT mode.
    EXPECT_DEATH(target->regroupRealFrqs(src.get(), in, out, -1), "invalid smooth size");
    CSpecSample wrong = frame(4);
    EXPECT_DEATH(target->regroupRealFrqs(src.get(), wrong, out, 0), "invalid src-sample size");
    target->setFFTMode(false);
    EXPECT_DEATH(target->regroupRealFrqs(src.get(), in, out, 0), "this-spectrum is no FFT spectrum");
}

TEST(SpectrumMerge, StereoFilterProfile)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(3, 100));
    CSpecSample l = frame(3), r = frame(3);
    l[1].setPhase(3.5);
    r[1].setPhase(0.0);
    l[2].setPhase(0.0);
    r[2].setPhase(0.0);
    std::vector<unsigned char> out;
    s->getStereoFilterProfile(l, r, 1, 3, 4, out);
    EXPECT_EQ(out, (std::vector<unsigned char>{0, 254, 0}));
    s->getStereoFilterProfile(l, r, 1, -1, 1, out);
    EXPECT_EQ(out[2], 254) << "a wrapping range passes a difference of 0";
    s->getStereoFilterProfile(l, r, 1, 0, 7, out);
    EXPECT_EQ(out[2], 0) << "a range of 2 pi or more blocks";

    l[1].setAmpl(0.5);
    r[1].setAmpl(0.25);
    s->getStereoFilterProfile(l, r, 2, -4, -2, out);
    EXPECT_EQ(out[1], 254);
    EXPECT_EQ(out[2], 0) << "silent lines never pass";
}

TEST(SpectrumMerge, FrameFromFrequencyTable)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(9, 10));
    CSpecSample out;
    s->buildFrqTabSample({33, 0, 95, 31, 200}, {0.5, 0.9, 0.2, 0.3, 0.9}, out);
    ASSERT_EQ(out.getSize(), 9);
    EXPECT_EQ(out[3].ampl, encodeRealc8(0.3)) << "a later entry on one line wins";
    EXPECT_NEAR(out[3].getFrqOffset(), 1.0, 0.01);
    EXPECT_EQ(out[8].ampl, 127) << "95 Hz lies beyond the highest line at 80 Hz";
    EXPECT_EQ(out[0].ampl, 127);

    s->setFFTMode(false);
    s->buildFrqTabSample({76}, {0.5}, out);
    EXPECT_EQ(out[8].ampl, encodeRealc8(0.5));
    EXPECT_EQ(out[3].ampl, 127);
}

TEST(PitchConversions, KnownValues)
{
    // 880 Hz, an octave above the 440 reference, is pitch 81; 220 Hz is pitch 57. A shift of 12
    // pitches doubles the frequency, and the two conversions invert each other.
    EXPECT_DOUBLE_EQ(frqToPitch(440, 880), 81);
    EXPECT_DOUBLE_EQ(pitchToFrq(440, 57), 220);
    EXPECT_DOUBLE_EQ(pitchShiftToFrqFact(12), 2);
    EXPECT_NEAR(frqToPitch(442, pitchToFrq(442, 60.3)), 60.3, 1e-12);
}
