#pragma once
// Small helpers shared by the benchmark programs: wall-clock timing, peak memory,
// and synthetic test signals so that no benchmark needs a recording from elsewhere.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace bench {

class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    void restart() { m_start = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

// Peak resident memory of this process in MB.
inline double peakMB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// A piano-like test signal: a sequence of harmonic tones with decaying partials.
inline std::vector<float> harmonicMelody(int sampleRate, double seconds, unsigned seed = 1)
{
    std::vector<float> out(size_t(sampleRate * seconds), 0.f);
    static const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 48, 55, 52, 57};
    const double noteLen = 0.5;
    size_t noteSamples = size_t(noteLen * sampleRate);
    for (size_t start = 0, n = seed; start < out.size(); start += noteSamples, ++n) {
        int pitch = scale[n % 12];
        double f0 = 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
        for (size_t i = 0; i < noteSamples && start + i < out.size(); ++i) {
            double t = double(i) / sampleRate;
            double env = std::exp(-3.0 * t);
            double v = 0;
            for (int k = 1; k <= 8; ++k)
                v += std::sin(2 * M_PI * f0 * k * t) / k;
            out[start + i] += float(0.25 * env * v);
        }
    }
    return out;
}

} // namespace bench
