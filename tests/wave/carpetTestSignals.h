#pragma once
// Synthetic spectra for the carpet tests: harmonic tones written straight into the lines of
// an FFT grid (22050 Hz, 2048 points, 1025 lines, 100 frames per second), each partial on the
// line nearest its frequency with the exact frequency in the line's offset.
#include "numTools.h"
#include "valueCodes.h"
#include "wave/COTStruct.h"
#include "wave/CSpecSample.h"
#include "wave/CWaveSpectrum.h"

#include <cmath>
#include <memory>
#include <vector>

namespace carpettest {

struct Tone {
    double pitch;
    std::vector<double> partials; // amplitude of partial 1, 2, ...
};

// A structure with the given first amplitudes, the others 0.
inline COTStruct makeOT(std::initializer_list<double> values)
{
    COTStruct s;
    s.clear();
    int k = 0;
    for (double v : values)
        s[k++] = v;
    return s;
}

inline std::unique_ptr<CWaveSpectrum> makeFFTSpectrum(int frames)
{
    auto spec = std::make_unique<CWaveSpectrum>();
    spec->setSize(frames, 1025);
    spec->setFFTFrqs(22050, 2048);
    spec->setFFTMode(true);
    spec->setWaveRate(22050);
    spec->setSampleRate(100);
    spec->setWindowType(1, 2.0);
    spec->setPhasePoint(2048 * 0.5 / 22050);
    return spec;
}

inline void addPartial(CWaveSpectrum& spec, CSpecSample& frame, double frq, double ampl)
{
    int k = RND(frq / spec.getFrq(1));
    if (k < 1 || k >= spec.getNumFrqs())
        return;
    CFrqPhase& line = frame[k];
    line.ampl = encodeRealc8(REALC8_VALUE[0][line.ampl] + ampl);
    line.frqOffset = encodeReal16(1, frq - spec.getFrq(k));
}

inline void addTone(CWaveSpectrum& spec, int frame, const Tone& tone, double gain = 1.0)
{
    double f0 = 440.0 * std::pow(2.0, (tone.pitch - 69) / 12);
    for (size_t h = 0; h < tone.partials.size(); ++h)
        addPartial(spec, spec.getSample(frame), f0 * double(h + 1), tone.partials[h] * gain);
}

// The tones sound from frame `from` to the end, with constant amplitudes.
inline std::unique_ptr<CWaveSpectrum> makeToneSpectrum(int frames, int from, const std::vector<Tone>& tones)
{
    auto spec = makeFFTSpectrum(frames);
    for (int i = from; i < frames; ++i)
        for (const Tone& t : tones)
            addTone(*spec, i, t);
    return spec;
}

// Partials falling like 1/h with a first amplitude a.
inline std::vector<double> naturalPartials(int n, double a)
{
    std::vector<double> p;
    for (int h = 1; h <= n; ++h)
        p.push_back(a / h);
    return p;
}

} // namespace carpettest
