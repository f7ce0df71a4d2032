// Speed of the per-frame phase continuation that playback runs before resynthesising a
// frame, and of the real-value measurement of a line range used by the tone analysis.
#include "benchCommon.h"

#include "wave/CWaveRealValuesCalc.h"
#include "wave/spectrumPhases.h"

#include <cstdio>
#include <random>

namespace {

// An FFT spectrum of 1025 lines (44100 Hz, 4096 samples) with random codes.
void fillRandom(CWaveSpectrum& spec, int frames, unsigned seed)
{
    // 1025 lines is 4096 / 2 + 1, the lines of a 4096-sample FFT from zero up to half the rate,
    // matching the call on the next line.
    spec.setSize(frames, 1025);
    spec.setFFTFrqs(44100, 4096);
    spec.setFFTMode(true);
    spec.setWaveRate(44100);
    spec.setSampleRate(100);
    spec.setWindowType(1, 2.0);
    spec.setPhasePoint(2048.0 / 44100);
    std::mt19937 rnd(seed);
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < 1025; ++k) {
            CFrqPhase& line = spec.getSample(i)[k];
            // Amplitude codes fall in 127..254, since rnd() % 128 gives 0..127.
            line.ampl = uint8_t(127 + rnd() % 128);
            line.phase = uint8_t(rnd() % 255);
            line.frqOffset = uint16_t(rnd() % 65535);
        }
    }
}

template <typename F>
void report(const char* what, int calls, F&& f)
{
    bench::Stopwatch watch;
    for (int n = 0; n < calls; ++n)
        f(n);
    double s = watch.seconds();
    // Total seconds over calls, times 1e6: e.g. 0.5 s for 2000 calls gives 250 us per call.
    std::printf("%-40s %10.2f us per call\n", what, s / calls * 1e6);
}

}

int main()
{
    const int frames = 200;
    CWaveSpectrum left, right;
    fillRandom(left, frames, 1);
    fillRandom(right, frames, 2);
    CWaveSpectrum* pair[2] = {&left, &right};
    const int calls = 2000;

    // With equal first and last frame each call covers one frame; n % frames walks frames 0..199,
    // so 2000 calls visit each frame ten times.
    report("mono per line (1025 lines)", calls, [&](int n) { left.correctPhasesArea(n % frames, n % frames, 1, 0); });
    report("mono per group, width 2", calls, [&](int n) { left.correctPhasesArea(n % frames, n % frames, 2, 2); });
    report("stereo per line", calls, [&](int n) { correctPhasesAreaStereo(pair, n % frames, n % frames, 1); });
    report("stereo per group, width 2", calls,
           [&](int n) { correctPhasesAreaStereo(pair, n % frames, n % frames, 2, 2); });

    bench::Stopwatch initWatch;
    CWaveRealValuesCalc calc;
    calc.init(&left, {-0.01, 0.0, 0.01});
    std::printf("%-40s %10.2f ms\n", "real values: init (3 times)", initWatch.seconds() * 1e3);
    double ampl = 0, phase = 0, frq = 0;
    report("real values of 9 lines", 100000, [&](int n) {
        calc.calcRealValues(left.getSample(n % frames), 100 + n % 800, 108 + n % 800, n % 3, &ampl, &phase, &frq);
    });
    std::printf("peak memory %.1f MB\n", bench::peakMB());
    // The exit status reads the last measured amplitude, so the measured results are used.
    return ampl > 1e9 ? 1 : 0;
}
