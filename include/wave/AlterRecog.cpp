#include "wave/AlterRecog.h"

#include "ERR.h"
#include "wave/pitchTools.h"

#include <cmath>

namespace {

// Votes of the other pitch classes for a black key, both counted in semitones above the major
// tonic of the signature: +1 for a sharp, -1 for a flat. Only the black-key rows vote.
const int VOTES[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, 1, 0, 1, -1, 0, 0, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, -1, 0, 1, -1, 0, -1, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 1, -1, 0, 1, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, 0, 0, 1, -1, 0, -1, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

} // namespace

int AlterRecog::recogAlter(int fifths, int pitch, const QVector<double>& ampl, double* strength)
{
    if (fifths < -6 || fifths > 6)
        ERR("AlterRecog::recogAlter - Invalid key");
    if (ampl.size() != 12)
        ERR("AlterRecog::recogAlter - Invalid ampl vector length");
    const int tonic = 7 * fifths;
    const int b = getOctaveTone(pitch - tonic);
    if (!isToneBlackKey(b)) {
        if (strength)
            *strength = -1;
        return 0;
    }
    double sum = 0;
    double absSum = 0;
    for (int i = 0; i < 12; ++i) {
        const double v = VOTES[b][getOctaveTone(i - tonic)] * ampl[i];
        sum += v;
        absSum += std::fabs(v);
    }
    if (strength)
        *strength = absSum;
    return sum >= 0 ? 1 : -1;
}
