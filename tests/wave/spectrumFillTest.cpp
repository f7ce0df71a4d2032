/*
 * Tests of how CWaveSpectrum turns FFT output into coded frames and reads it back: fillFromFFT
 * codes a transform as amplitudes and phases, fillValuesForIFFT rebuilds the complex values, and
 * the calcRealFrqOffset family derives each line's frequency offset from the phase advance between
 * frames. fftSpectrum sets up a spectrum on an FFT frequency grid with phase point 0.
 * cosineTransform gives the transform of a cosine that falls exactly on one line. Offsets are
 * checked per frame, line by line and every few frames, and the variants must agree with one
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numTools.h"
#include "valueCodes.h"
#include "wave/CFourierTransform.h"
#include "wave/CWaveSpectrum.h"

namespace {

using cvec = std::vector<std::complex<double>>;

// A spectrum of `frames` frames of `lines` lines on an FFT grid with phase point 0.
CWaveSpectrum* fftSpectrum(int frames, int lines, int rate, double frameRate)
{
    // The caller owns the returned spectrum; each test wraps it in a unique_ptr.
    auto* s = new CWaveSpectrum;
    s->setSize(frames, lines);
    s->setFFTFrqs(rate, 2 * (lines - 1));
    s->setFFTMode(true);
    s->setSampleRate(frameRate);
    s->setWaveRate(rate);
    s->setPhasePoint(0.0);
    return s;
}

cvec cosineTransform(int n, int bin)
{
    cvec x(static_cast<size_t>(n));
    // bin whole cycles over n samples, so all the energy lands on line bin.
    for (int j = 0; j < n; ++j)
        x[size_t(j)] = std::cos(2 * M_PI * bin * j / n);
    CFourierTransform(n).calcFFT(x);
    return x;
}

} // namespace

TEST(SpectrumFill, CosineGivesFullLineWithPhaseMinus90)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(1, 5, 8, 1));
    s->fillFromFFT((*s)[0], cosineTransform(8, 1), 8);
    EXPECT_EQ((*s)[0][1].ampl, 254);
    EXPECT_EQ((*s)[0][1].phase, encodeReal8(2, RAD(-90)));
    // Lines that get no signal keep code 127.
    EXPECT_EQ((*s)[0][0].ampl, 127);
    EXPECT_EQ((*s)[0][2].ampl, 127);
}

TEST(SpectrumFill, TopLineAndPartialTransforms)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(1, 5, 8, 1));
    cvec x(8, 0.0);
    // A real DC value and a negative real top value, with nothing in between.
    x[0] = 0.25;
    x[4] = -0.5;
    s->fillFromFFT((*s)[0], x, -1);
    EXPECT_EQ((*s)[0][0].ampl, encodeRealc8(0.25));
    EXPECT_EQ((*s)[0][4].ampl, encodeRealc8(0.5)) << "the top line is |Re X| and not doubled";
    // The negative real top value gives the phase code of +90 degrees, where the positive cosine
    // gave -90.
    EXPECT_EQ((*s)[0][4].phase, encodeReal8(2, RAD(90)));

    cvec longer(16, 0.0);
    longer[4] = 0.7;
    s->fillFromFFT((*s)[0], longer, 8);
    EXPECT_EQ((*s)[0][4].ampl, 127) << "the lower part of a larger transform has no top value";
    EXPECT_EQ((*s)[0][4].phase, encodeReal8(2, RAD(-90)));
}

TEST(SpectrumFillDeathTest, WrongLineCount)
{
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(1, 4, 8, 1));
    // An 8-point transform needs 8/2 + 1 = 5 lines, and this spectrum has 4.
    EXPECT_DEATH(s->fillFromFFT((*s)[0], cvec(8), -1), "CWaveSpectrum::fillFromFFT - Invalid sample size");
}

TEST(SpectrumFill, InverseInputReproducesTransform)
{
    const int n = 64;
    cvec x(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        x[size_t(j)] = 0.3 * std::sin(2 * M_PI * 5 * j / n + 0.4) + 0.2 * std::cos(2 * M_PI * 11 * j / n) +
                       0.1 * std::cos(M_PI * j) + 0.05;
    CFourierTransform fft(n);
    cvec X = x;
    fft.calcFFT(X);
    // A nonzero phase point shifts the coded phases, so the round trip shows that the shift is
    // undone when the values are rebuilt.
    for (double phasePoint : {0.0, 0.013}) {
        std::unique_ptr<CWaveSpectrum> s(fftSpectrum(1, n / 2 + 1, 1000, 1));
        s->setPhasePoint(phasePoint);
        s->fillFromFFT((*s)[0], X, n);
        cvec back;
        s->fillValuesForIFFT((*s)[0], back);
        ASSERT_EQ(int(back.size()), n);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(std::abs(back[size_t(k)] - X[size_t(k)]), 0.0, 0.01) << phasePoint << " " << k;
        fft.calcInvFFT(back);
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(back[size_t(j)].real(), x[size_t(j)].real(), 0.05);
    }

    // Two lines hold only the mean and top lines; the rebuilt input still has 2 values.
    std::unique_ptr<CWaveSpectrum> two(fftSpectrum(1, 2, 1000, 1));
    cvec dcTop;
    two->fillValuesForIFFT((*two)[0], dcTop);
    EXPECT_EQ(dcTop.size(), 2u);
}

TEST(SpectrumFill, RealFrequencyOffsetFromPhaseAdvance)
{
    const double dt = 0.01;
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(3, 65, 12800, 1 / dt));
    const int k = 10; // 1000 Hz
    const double f = s->getFrq(k);
    auto setPhases = [&](double realFrq) {
        for (int i = 0; i < 3; ++i)
            (*s)[i][k].setPhase(-2 * M_PI * realFrq * i * dt + 0.3);
    };

    setPhases(f);
    s->calcRealFrqOffset(0, k, 1);
    // Phases that move exactly at the line frequency leave the offset at code 32767.
    EXPECT_EQ((*s)[0][k].frqOffset, 32767);

    setPhases(f + 12.3);
    s->calcRealFrqOffset(0, k, 1);
    EXPECT_NEAR((*s)[0][k].getFrqOffset(), 12.3, 0.3);
    s->calcRealFrqOffset(2, k, 1); // the last frame pairs with the one before it
    EXPECT_NEAR((*s)[2][k].getFrqOffset(), 12.3, 0.3);

    // Deviations alias into (-50, 50] Hz at 100 frames per second; a line at 20 Hz
    // measuring +30 Hz takes the alias -70 Hz, beyond the code range.
    s->setFrqs(std::vector<double>(65, 20.0));
    for (int i = 0; i < 3; ++i)
        (*s)[i][k].setPhase(-2 * M_PI * (20.0 - 30.0) * i * dt);
    s->calcRealFrqOffset(0, k, 1);
    EXPECT_EQ((*s)[0][k].frqOffset, 65534);

    (*s)[0][0].frqOffset = 5;
    s->calcRealFrqOffset(0, 0, 1);
    EXPECT_EQ((*s)[0][0].frqOffset, 65534) << "every line here has 20 Hz";
}

TEST(SpectrumFill, LineTablesAgreeWithDirectOffsets)
{
    // Uneven frame steps (exact times on whole samples) and several lines.
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(40, 129, 22050, 100));
    // At 22050 Hz and 100 frames per second a frame step is 220.5 samples, so whole-sample times
    // alternate between steps of 220 and 221 samples.
    s->adaptExactSampleTimes(0, -1);
    for (int i = 0; i < 40; ++i)
        for (int k = 1; k < 129; ++k)
            (*s)[i][k].setPhase(-2 * M_PI * (s->getFrq(k) + (k % 7) * 4.0 - 12) * s->getSampleTime(i) + 0.1 * k);
    std::unique_ptr<CWaveSpectrum> direct(fftSpectrum(40, 129, 22050, 100));
    direct->adaptExactSampleTimes(0, -1);
    for (int i = 0; i < 40; ++i)
        (*direct)[i].copyFrom((*s)[i]);

    std::unique_ptr<CWaveSpectrum> perLine(fftSpectrum(40, 129, 22050, 100));
    perLine->adaptExactSampleTimes(0, -1);
    for (int i = 0; i < 40; ++i)
        (*perLine)[i].copyFrom((*s)[i]);

    s->calcAllRealFrqOffsets();
    for (int k = 0; k < 129; ++k)
        perLine->calcRealFrqOffsetsLine(k, k == 0);
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 129; ++k)
            ASSERT_EQ((*s)[i][k].frqOffset, (*perLine)[i][k].frqOffset) << i << " " << k;
    // The direct per-frame computation runs for frames 0 to 38 and is compared within 1.2 Hz.
    for (int i = 0; i + 1 < 40; ++i)
        direct->calcRealFrqOffsets(i);
    for (int k = 0; k < 129; ++k) {
        for (int i = 0; i + 1 < 40; ++i)
            ASSERT_NEAR((*s)[i][k].getFrqOffset(), (*direct)[i][k].getFrqOffset(), 1.2) << i << " " << k;
        // The last frame has no later frame and ends up with the same code as frame 38.
        EXPECT_EQ((*s)[39][k].frqOffset, (*s)[38][k].frqOffset);
    }
    EXPECT_EQ((*s)[5][0].frqOffset, 32767);
    EXPECT_NEAR((*s)[5][8].getFrqOffset(), 4 * 1 - 12, 1.0);
}

TEST(SpectrumFill, OffsetsMeasuredEveryFewFrames)
{
    // 17 lines give a 32-point FFT at 1600 Hz, so the lines are 50 Hz apart, at 100 frames per
    // second.
    std::unique_ptr<CWaveSpectrum> s(fftSpectrum(7, 17, 1600, 100));
    const int k = 3; // 150 Hz
    std::vector<int> mults(17, 1);
    mults[size_t(k)] = 3;
    s->setEffFrqLineMults(mults);
    for (int i = 0; i < 7; ++i)
        (*s)[i][k].setPhase(-2 * M_PI * (s->getFrq(k) + 5) * i * 0.01);
    s->calcRealFrqOffsetsMultLine(k);
    // Every frame, including the frames in between and at the end, gets the 5 Hz deviation.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR((*s)[i][k].getFrqOffset(), 5, 0.5) << i;

    std::unique_ptr<CWaveSpectrum> one(fftSpectrum(1, 17, 1600, 100));
    (*one)[0][k].frqOffset = 9;
    // A single frame has no pair to measure from, so the preset 9 is replaced by code 32767.
    one->calcRealFrqOffsetsLine(k, true);
    EXPECT_EQ((*one)[0][k].frqOffset, 32767);
}
