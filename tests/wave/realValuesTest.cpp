/*
 * Checks that CWaveRealValuesCalc recovers a tone's amplitude, phase and frequency from a range of
 * lines of one FFT frame, shifted to each time given at init. The tests use either an empty
 * 1024-sample spectrum with lines set by hand or a synthetic sine spectrum over several frames.
 * init must come before calcRealValues and accepts only an FFT spectrum with at least one time;
 * breaking any of these ends the program.
 */
#include "wave/CWaveRealValuesCalc.h"

#include "numTools.h"
#include "sineSpectrum.h"
#include "wave/CFilterWindow.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// An FFT spectrum of one frame without content: 513 lines, 8000 Hz, 1024 samples.
void makeEmptyFFTSpectrum(CWaveSpectrum& spec, int windowType, double phasePoint)
{
    // 513 lines are the 1024/2 + 1 bins of a 1024-point FFT.
    spec.setSize(1, 513);
    spec.setFFTFrqs(8000, 1024);
    spec.setFFTMode(true);
    spec.setWaveRate(8000);
    spec.setWindowType(windowType, 2.0);
    spec.setPhasePoint(phasePoint);
}

}

TEST(RealValuesCalc, SingleLineGivesItsAmplitudePhaseAndFrequency)
{
    CWaveSpectrum spec;
    makeEmptyFFTSpectrum(spec, 0, 0.0);
    const int k = 40;
    CFrqPhase& line = spec.getSample(0)[k];
    line.setAmpl(0.5);
    line.setPhase(0.7);
    const std::vector<double> times = {0.0, 0.01, 0.05};
    CWaveRealValuesCalc calc;
    calc.init(&spec, times);
    for (int t = 0; t < int(times.size()); ++t) {
        double ampl = 0, phase = 0, frq = 0;
        calc.calcRealValues(spec.getSample(0), k, k, t, &ampl, &phase, &frq);
        EXPECT_NEAR(ampl, line.getAmpl(), 1e-12) << t;
        // At time t the phase falls by 2 pi f t from the line's stored phase: at 0.01 s the
        // expected phase is 0.7 - 2 pi f × 0.01, compared modulo a turn through normPhase.
        EXPECT_NEAR(normPhase(phase - (line.getPhase() - 2 * M_PI * spec.getFrq(k) * times[t])), 0.0, 1e-9) << t;
        EXPECT_NEAR(frq, spec.getFrq(k), 1e-3) << t;
    }
}

TEST(RealValuesCalc, WindowNormAtTheGaussWindowCentre)
{
    CWaveSpectrum spec;
    // The phase point is the frame centre, sample 512 of 1024 at 8000 Hz.
    makeEmptyFFTSpectrum(spec, 1, 512.0 / 8000);
    spec.getSample(0)[10].setAmpl(0.25);
    CWaveRealValuesCalc calc;
    calc.init(&spec, {0.0});
    double ampl = 0;
    calc.calcRealValues(spec.getSample(0), 10, 10, 0, &ampl, nullptr, nullptr);
    CFilterWindow window(1024, 1, 2.0);
    // The amplitude is the line's amplitude divided by the window value at that centre sample.
    EXPECT_NEAR(ampl, spec.getSample(0)[10].getAmpl() / window[512], 1e-12);
}

TEST(RealValuesCalc, EmptyRangeAndMissingOutputs)
{
    CWaveSpectrum spec;
    makeEmptyFFTSpectrum(spec, 0, 0.0);
    CWaveRealValuesCalc calc;
    EXPECT_FALSE(calc.isInit());
    calc.init(&spec, {0.0});
    EXPECT_TRUE(calc.isInit());
    double ampl = -1, phase = -1, frq = 123.0;
    // A range whose end lies before its start gives amplitude 0; null output pointers are allowed
    // and skipped.
    calc.calcRealValues(spec.getSample(0), 20, 19, 0, &ampl, &phase, &frq);
    EXPECT_EQ(ampl, 0.0);
    EXPECT_EQ(frq, 123.0); // an empty range leaves the frequency alone
    calc.calcRealValues(spec.getSample(0), 5, 30, 0, nullptr, nullptr, nullptr);

    // Without a phase turn the frequency is the real frequency of the strongest line,
    // the first of equal ones: silent lines, and the frame mean on line 0.
    CSpecSample& frame = spec.getSample(0);
    frame[5].setFrqOffset(2.5);
    frame[6].setFrqOffset(-3.0);
    calc.calcRealValues(frame, 5, 9, 0, nullptr, nullptr, &frq);
    EXPECT_NEAR(frq, spec.getFrq(5) + frame[5].getFrqOffset(), 1e-9);
    frame[0].setAmpl(0.3);
    frame[0].setFrqOffset(1.5);
    calc.calcRealValues(frame, 0, 0, 0, nullptr, nullptr, &frq);
    EXPECT_NEAR(frq, frame[0].getFrqOffset(), 1e-9);
}

TEST(RealValuesCalc, SyntheticToneMatchesAmplitudeFrequencyAndPhase)
{
    sinespec::Layout layout; // Gauss window, phases at the window centre
    struct Case {
        double frq, ampl;
    };
    for (Case c : {Case{1000.3, 0.5}, Case{441.7, 0.2}, Case{2503.9, 0.8}}) {
        SCOPED_TRACE(c.frq);
        const double phase0 = 0.4;
        CWaveSpectrum spec;
        sinespec::fillSineSpectrum(spec, layout, {{c.frq, c.ampl, phase0}});
        const std::vector<double> times = {0.0, -0.02, 0.03};
        CWaveRealValuesCalc calc;
        calc.init(&spec, times);
        const int centre = spec.getNearestFrqInd(c.frq);
        for (int frame : {0, 5}) {
            for (int t = 0; t < int(times.size()); ++t) {
                double ampl = 0, phase = 0, frq = 0;
                calc.calcRealValues(spec.getSample(frame), centre - 4, centre + 4, t, &ampl, &phase, &frq);
                // Amplitude within 3 percent, frequency within 0.5 Hz and phase within 0.05 rad,
                // since the sine falls between lines.
                EXPECT_NEAR(ampl, c.ampl, 0.03 * c.ampl);
                EXPECT_NEAR(frq, c.frq, 0.5);
                // The phase is the negated phase of the sine at that moment.
                double at = double(frame * layout.hop) / layout.rate + spec.getPhasePoint() + times[t];
                // The moment measured is the frame start in seconds (frame × hop / rate) plus the
                // phase point and the requested time; frame 5 shows this holds beyond the first
                // frame.
                EXPECT_NEAR(normPhase(phase + 2 * M_PI * c.frq * at + phase0), 0.0, 0.05);
            }
        }
    }
}

TEST(RealValuesCalcDeathTest, BrokenInvariantsEndTheProgram)
{
    CWaveSpectrum fft, free;
    makeEmptyFFTSpectrum(fft, 0, 0.0);
    CWaveRealValuesCalc calc;
    double ampl = 0;
    // Each call breaks one precondition and must end the program with its message: a call before
    // init, no spectrum, a spectrum that is not an FFT spectrum, and an empty time list.
    EXPECT_DEATH(calc.calcRealValues(fft.getSample(0), 1, 2, 0, &ampl, nullptr, nullptr),
                 "CWaveRealValuesCalc::calcRealValues - Not init");
    EXPECT_DEATH(calc.init(nullptr, {0.0}), "CWaveRealValuesCalc::init - No spectrum specified");
    EXPECT_DEATH(calc.init(&free, {0.0}), "CWaveRealValuesCalc::init - Spectrum is no FFT spectrum");
    EXPECT_DEATH(calc.init(&fft, {}), "CWaveRealValuesCalc::init - Time vector size must >= 1");
}
