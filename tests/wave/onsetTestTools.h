#pragma once
// Helpers of the onset tests.
#include "parallelLoop.h"
#include "wave/CWavePool.h"
#include "wave/OnsetValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace onsettest {

// Sets the worker thread limit for the lifetime of the object.
class ThreadLimit
{
public:
    explicit ThreadLimit(int n)
        : m_saved(maxWorkerThreads())
    {
        setMaxWorkerThreads(n);
    }
    ~ThreadLimit() { setMaxWorkerThreads(m_saved); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

private:
    int m_saved;
};

// The segment of a level that starts within tolerance samples of a sample, or -1.
inline int segmentNear(const OnsetValues& v, int level, int sample, int tolerance)
{
    const std::vector<int>& border = v.segmentBorder(level);
    for (int s = 0; s < v.numSegments(level); ++s)
        if (std::abs(border[size_t(s)] - sample) <= tolerance)
            return s;
    return -1;
}

struct SynthNote {
    double pitch; // MIDI, fractional for detuned tones
    double start; // seconds
    double length;
};

// Harmonic tones with a 5 ms attack and a slow decay, summed into one pool.
inline CWavePool makeRecording(int rate, double seconds, const std::vector<SynthNote>& notes)
{
    CWavePool pool;
    pool.setRate(rate);
    std::vector<float>& s = pool.getSamples();
    s.assign(size_t(seconds * rate), 0.f);
    for (const SynthNote& n : notes) {
        double f0 = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
        size_t first = size_t(n.start * rate);
        size_t count = size_t(n.length * rate);
        for (size_t i = 0; i < count && first + i < s.size(); ++i) {
            double t = double(i) / rate;
            double env = std::exp(-2.5 * t) * std::min(1.0, t / 0.005);
            double v = 0;
            for (int k = 1; k <= 6 && f0 * k < rate / 2.0; ++k)
                v += std::sin(2 * M_PI * f0 * k * t) / k;
            s[first + i] += float(0.2 * env * v);
        }
    }
    return pool;
}

} // namespace onsettest
