#pragma once
// The synthetic stereo recording of the pipeline and paint figures: a melody of harmonic tones
// over a bass line in whole-second notes, the bass a little louder on the left, the melody on the
// right.
#include "benchCommon.h"

#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QString>

#include <cmath>
#include <vector>

namespace bench {

inline std::vector<float> bassLine(int rate, double seconds)
{
    static const int pitches[] = {36, 43, 41, 38, 45, 40};
    std::vector<float> out(size_t(rate * seconds), 0.f);
    const size_t noteSamples = size_t(rate);
    for (size_t start = 0, n = 0; start < out.size(); start += noteSamples, ++n) {
        const double f0 = 440.0 * std::pow(2.0, (pitches[n % 6] - 69) / 12.0);
        for (size_t i = 0; i < noteSamples && start + i < out.size(); ++i) {
            const double t = double(i) / rate;
            double v = 0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin(2 * M_PI * f0 * k * t) / k;
            out[start + i] = float(0.3 * std::exp(-1.5 * t) * v);
        }
    }
    return out;
}

// Stereo by default; mono writes the left channel alone.
inline bool writeTestRecording(const QString& path, double seconds, QString& err, bool stereo = true)
{
    const int rate = 44100;
    const std::vector<float> melody = harmonicMelody(rate, seconds);
    const std::vector<float> bass = bassLine(rate, seconds);
    CWavePool left, right;
    left.setRate(rate);
    right.setRate(rate);
    left.getSamples().resize(melody.size());
    right.getSamples().resize(melody.size());
    for (size_t i = 0; i < melody.size(); ++i) {
        left.getSamples()[i] = 0.4f * melody[i] + 0.6f * bass[i];
        right.getSamples()[i] = 0.6f * melody[i] + 0.4f * bass[i];
    }
    return CWaveFileIO::writeWavePoolToWavFile(&left, stereo ? &right : nullptr, path, true, err);
}

} // namespace bench
