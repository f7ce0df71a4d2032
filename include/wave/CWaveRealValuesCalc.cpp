/*
 * Computes the amplitude, phase and instantaneous frequency of the signal that a range of FFT
 * lines of one frame describes, at chosen times. init builds two phasor tables from the spectrum's
 * line grid, one at each time and one at that time plus dt, and one window-undo factor per time.
 * calcRealValues then sums each line's amplitude times its tabled phasor. The first sum's
 * magnitude and angle give amplitude and phase. The phase change between the two sums gives the
 * frequency.
 */
#include "wave/CWaveRealValuesCalc.h"

#include "ERR.h"
#include "numTools.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"
#include "wave/CWaveSpectrum.h"

#include <algorithm>
#include <cmath>

namespace {
const int WINDOW_VALUES = 1024;

// Writes 256 phasors per frequency, one per phase code, so a lookup needs no trigonometry. The
// angle is the decoded phase of code q minus the turn 2 pi f t that a partial of frequency f makes
// by time t.
void fillKernels(std::vector<std::complex<double>>::iterator out, const std::vector<double>& frqs, double t)
{
    for (double f : frqs) {
        for (int q = 0; q < 256; ++q) {
            double angle = REAL8_VALUE[2][q] - 2 * M_PI * f * t;
            *out++ = {std::cos(angle), std::sin(angle)};
        }
    }
}
}

void CWaveRealValuesCalc::init(CWaveSpectrum* spec, const std::vector<double>& times)
{
    if (!spec)
        ERR("CWaveRealValuesCalc::init - No spectrum specified");
    if (!spec->isFFTMode())
        ERR("CWaveRealValuesCalc::init - Spectrum is no FFT spectrum");
    if (times.empty())
        ERR("CWaveRealValuesCalc::init - Time vector size must >= 1");
    // The frequency comes from the phase step over dt. For a steady 1000 Hz partial the step is 2
    // pi x 1000 x 1e-6 ≈ 0.00628 rad, and 0.00628 / (2 pi x 1e-6) gives back 1000.
    dt = 1e-6;
    spectrum = spec;
    numTimes = int(times.size());
    numLines = spec->getNumFrqs();
    std::vector<double> frqs;
    spec->getFrqs(frqs);

    // kernelIndex addresses entries as (time x numLines + line) x 256 + code, so each time owns a
    // block of this many entries.
    const size_t perTime = size_t(numLines) * 256;
    kernels.assign(perTime * numTimes, {});
    kernelsDt.assign(perTime * numTimes, {});
    for (int t = 0; t < numTimes; ++t) {
        fillKernels(kernels.begin() + perTime * t, frqs, times[t]);
        fillKernels(kernelsDt.begin() + perTime * t, frqs, times[t] + dt);
    }

    int windowType = 0;
    double windowParam = 0;
    spec->getWindowType(windowType, windowParam);
    CFilterWindow window;
    window.init(WINDOW_VALUES, windowType, windowParam);
    const double windowLength = spec->getFFTWindowTime();
    windowNorms.assign(numTimes, 0.0);
    for (int t = 0; t < numTimes; ++t) {
        // Gives the time's position as a fraction of the window length. For example, pos 0.5 reads
        // window value 512; pos 1 gives 1024, which the min clamps to 1023.
        double pos = (spec->getPhasePoint() + times[t]) / windowLength;
        // A time outside the analysis window has no window value to undo.
        if (pos < 0 || pos > 1)
            continue;
        double v = window[std::min(RND(pos * WINDOW_VALUES), WINDOW_VALUES - 1)];
        // Times that are skipped, or whose window value is not positive, keep a factor of 0, so
        // their amplitude comes out 0.
        windowNorms[t] = v > 0 ? 1.0 / v : 0.0;
    }
    initialised = true;
}

std::complex<double> CWaveRealValuesCalc::sumPhasors(const std::vector<std::complex<double>>& table,
                                                     const CSpecSample& frame, int fromLine, int toLine,
                                                     int timeIndex) const
{
    std::complex<double> z;
    for (int k = fromLine; k <= toLine; ++k) {
        const CFrqPhase& line = frame[k];
        z += line.getAmpl() * table[kernelIndex(timeIndex, k, line.phase)];
    }
    return z;
}

double CWaveRealValuesCalc::strongestLineFrq(const CSpecSample& frame, int fromLine, int toLine, bool& found) const
{
    double best = -1;
    int bestLine = -1;
    for (int k = fromLine; k <= toLine; ++k) {
        double a = frame[k].getAmpl();
        if (a > best) {
            best = a;
            bestLine = k;
        }
    }
    found = bestLine >= 0;
    if (!found)
        return 0;
    // Ties keep the lowest line, because the comparison is strict. The result is the line's grid
    // frequency plus the frame's stored offset for it.
    return spectrum->getFrq(bestLine) + frame[bestLine].getFrqOffset();
}

void CWaveRealValuesCalc::calcRealValues(const CSpecSample& frame, int fromLine, int toLine, int timeIndex, double* ampl,
                                         double* phase, double* frq)
{
    if (!initialised)
        ERR("CWaveRealValuesCalc::calcRealValues - Not init");
    if (timeIndex < 0 || timeIndex >= numTimes)
        ERR("CWaveRealValuesCalc::calcRealValues - Invalid time index");
    fromLine = std::max(fromLine, 0);
    // With an empty range z stays 0, so amplitude and phase are 0. d is then 0, and no strongest
    // line is found, so frq is left unchanged.
    toLine = std::min({toLine, numLines - 1, frame.getSize() - 1});

    const std::complex<double> z = sumPhasors(kernels, frame, fromLine, toLine, timeIndex);
    if (ampl)
        *ampl = std::abs(z) * windowNorms[timeIndex];
    if (phase)
        *phase = std::arg(z);
    if (!frq)
        return;
    const std::complex<double> zDt = sumPhasors(kernelsDt, frame, fromLine, toLine, timeIndex);
    // A steady partial turns its phase backwards by 2 pi f dt.
    double d = normPhase(std::arg(z) - std::arg(zDt));
    // Only a positive phase step counts as a measured frequency. Otherwise the strongest line's
    // real frequency is used.
    if (d > 0) {
        *frq = d / (2 * M_PI * dt);
        return;
    }
    bool found = false;
    double strongest = strongestLineFrq(frame, fromLine, toLine, found);
    if (found)
        *frq = strongest;
}
