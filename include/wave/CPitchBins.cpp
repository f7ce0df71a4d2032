#include "wave/CPitchBins.h"

#include "numTools.h"
#include "wave/CWaveSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The index changes where the pitch crosses lowPitchEdge + i * pitchStep, at the frequencies
// kept in lowerFrq. A frequency's exponent and first eight mantissa bits pick a bucket of
// relative width 1/256, narrower than an index (1/173 at ten indices per semitone), whose
// lowest index is kept; comparisons with the border frequencies go on from there. Where a
// frequency lies within a relative 1e-11 of a border (1.7e-9 indices, where the rounding of
// either way of computing stays below 1e-12), the index is computed the plain way.
namespace {

const double MARGIN = 1e-11;
const int MANTISSA_BITS = 8;

std::uint64_t bitsOf(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Exponent and leading mantissa bits of a positive normal double.
std::int64_t bucketKey(double x)
{
    return std::int64_t(bitsOf(x) >> (52 - MANTISSA_BITS));
}

} // namespace

void CPitchBins::init(const COTProfileFormat& grid)
{
    stdFrq = grid.stdPitchFrq;
    lowEdge = grid.lowPitchEdge;
    step = grid.pitchStep;
    numExt = grid.numExtPitches;
    lowerFrq.resize(size_t(numExt) + 1);
    for (int i = 0; i <= numExt; ++i)
        lowerFrq[size_t(i)] = stdFrq * std::exp2((lowEdge + step * i - 69) / 12);
    // Buckets from the one holding the first border to the one holding the last.
    firstKey = bucketKey(lowerFrq.front());
    const std::int64_t lastKey = bucketKey(lowerFrq.back());
    bucketStart.resize(size_t(lastKey - firstKey + 1));
    for (std::int64_t k = firstKey; k <= lastKey; ++k) {
        double low;
        const std::uint64_t b = std::uint64_t(k) << (52 - MANTISSA_BITS);
        std::memcpy(&low, &b, sizeof low);
        bucketStart[size_t(k - firstKey)] =
            int(std::upper_bound(lowerFrq.begin(), lowerFrq.end(), low) - lowerFrq.begin()) - 1;
    }
}

int CPitchBins::exactBin(double frq) const
{
    const int i = RND((frqToPitch(stdFrq, frq) - lowEdge) / step - 0.5);
    return i >= 0 && i < numExt ? i : -1;
}

int CPitchBins::bin(double frq) const
{
    if (!(frq >= lowerFrq.front() && frq < lowerFrq.back()))
        return exactBin(frq); // outside the grid (or next to its ends): rare
    // lowerFrq[i] <= frq < lowerFrq[i + 1]: from the bucket's lowest index on.
    int i = bucketStart[size_t(bucketKey(frq) - firstKey)];
    const double* lower = lowerFrq.data();
    while (frq >= lower[i + 1])
        ++i;
    if (i < 0 || frq - lower[i] < MARGIN * frq || lower[i + 1] - frq < MARGIN * frq)
        return exactBin(frq);
    return i;
}
