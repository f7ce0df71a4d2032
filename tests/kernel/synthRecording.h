#pragma once
// A short synthetic recording for the document tests: a small melody over a bass line.

#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace synthRecording {

const int Rate = 22050;

struct Note {
    int pitch;
    double start;
    double length;
};

// Harmonic tones with a short attack and a slow decay, `seconds` long; `detune` shifts every
// pitch a little, which changes the file's content but not its format.
inline void writeRecording(const QString& path, int rate = Rate, double detune = 0, double seconds = 2.6)
{
    const std::vector<Note> notes = {{72, 0.2, 0.5}, {74, 0.7, 0.5}, {76, 1.2, 0.5}, {79, 1.7, 0.5},
                                     {48, 0.2, 1.0}, {43, 1.2, 1.0}};
    CWavePool pool;
    pool.setRate(rate);
    std::vector<float>& s = pool.getSamples();
    s.assign(size_t(seconds * rate), 0.f);
    for (const Note& n : notes) {
        const double f0 = 440.0 * std::pow(2.0, (n.pitch + detune - 69) / 12.0);
        const size_t first = size_t(n.start * rate);
        for (size_t i = 0; i < size_t(n.length * rate) && first + i < s.size(); ++i) {
            const double t = double(i) / rate;
            const double env = std::exp(-2.5 * t) * std::min(1.0, t / 0.005);
            double v = 0;
            for (int k = 1; k <= 6 && f0 * k < rate / 2.0; ++k)
                v += std::sin(2 * M_PI * f0 * k * t) / k;
            s[first + i] += float(0.2 * env * v);
        }
    }
    QString err;
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&pool, nullptr, path, true, err)) << qPrintable(err);
}

} // namespace synthRecording
