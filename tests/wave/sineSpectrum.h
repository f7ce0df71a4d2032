#pragma once
// Spectra of steady synthetic tones for the tests of the spectral operations: frames of
// fftSize samples every hop samples, windowed, transformed and coded the way the
// spectrum computation does it (Gauss windows refer their phases to the window centre).
#include "wave/CFilterWindow.h"
#include "wave/CFourierTransform.h"
#include "wave/CWaveSpectrum.h"

#include <cmath>
#include <complex>
#include <vector>

namespace sinespec {

struct Partial {
    double frq;
    double ampl;
    double phase; // of the sine at sample 0
};

struct Layout {
    int rate = 8000;
    int fftSize = 1024;
    int hop = 256;
    int frames = 8;
    int windowType = 1;
    double windowParam = 2.0;
};

inline void fillSineSpectrum(CWaveSpectrum& spec, const Layout& l, const std::vector<Partial>& partials)
{
    spec.setSize(l.frames, l.fftSize / 2 + 1);
    spec.setFFTFrqs(l.rate, l.fftSize);
    spec.setFFTMode(true);
    spec.setWaveRate(l.rate);
    spec.setSampleRate(double(l.rate) / l.hop);
    spec.setWindowType(l.windowType, l.windowParam);
    spec.setPhasePoint(l.windowType == 1 ? l.fftSize * 0.5 / l.rate : 0.0);
    CFilterWindow window(l.fftSize, l.windowType, l.windowParam);
    CFourierTransform fft(l.fftSize);
    std::vector<std::complex<double>> x(l.fftSize);
    for (int i = 0; i < l.frames; ++i) {
        for (int n = 0; n < l.fftSize; ++n) {
            double t = double(i * l.hop + n) / l.rate;
            double v = 0;
            for (const Partial& p : partials)
                v += p.ampl * std::sin(2 * M_PI * p.frq * t + p.phase);
            x[n] = {v * window[n], 0.0};
        }
        fft.calcFFT(x);
        spec.fillFromFFT(spec.getSample(i), x);
        spec.getSample(i).setExactTime(double(i * l.hop) / l.rate);
    }
    spec.calcAllRealFrqOffsets();
}

}
