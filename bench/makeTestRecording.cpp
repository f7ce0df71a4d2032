// Writes a synthetic stereo recording for the pipeline figures: a melody of harmonic tones over
// a bass line in whole-second notes, the bass a little louder on the left, the melody on the
// right. Usage: makeTestRecording OUT.wav [SECONDS (default 180)]
#include "benchCommon.h"

#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

std::vector<float> bassLine(int rate, double seconds)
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeTestRecording OUT.wav [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 180.0;
    const int rate = 44100;
    const std::vector<float> melody = bench::harmonicMelody(rate, seconds);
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
    QString err;
    if (!CWaveFileIO::writeWavePoolToWavFile(&left, &right, argv[1], true, err)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    return 0;
}
