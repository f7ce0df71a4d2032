#include "wave/CPitchBins.h"

#include "numTools.h"
#include "wave/CWaveSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The index changes where the pitch crosses lowPitchEdge + i * pitchStep, at the frequencies
// kept in lowerFrq. A frequency's exponent and first eight mantissa bits pick a bucket of
// relative width 1/256, narrower than an index (1/173 at ten indices per semitone), whose
// lowest index is kept; comparisons with the border frequencies go on from there. Where a
// frequency lies within a relative 1e-11 of a border (1.7e-9 indices, where the rounding of
// either way of computing stays below 1e-12), the index is computed the plain way.
namespace {

const double MARGIN = 1e-11;

double bucketLow(std::int64_t key)
{
    double low;
    const std::uint64_t b = std::uint64_t(key) << (52 - CPitchBins::MANTISSA_BITS);
    std::memcpy(&low, &b, sizeof low);
    return low;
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
    buckets.resize(size_t(lastKey - firstKey + 1));
    oneBorderPerBucket = true;
    const double inf = std::numeric_limits<double>::infinity();
    auto border = [&](int i) { return i < 0 ? -inf : i > numExt ? inf : lowerFrq[size_t(i)]; };
    for (std::int64_t k = firstKey; k <= lastKey; ++k) {
        const double low = bucketLow(k), high = bucketLow(k + 1);
        const int start = int(std::upper_bound(lowerFrq.begin(), lowerFrq.end(), low) - lowerFrq.begin()) - 1;
        // The index is start below border(start + 1) and start + 1 up to border(start + 2).
        Bucket& b = buckets[size_t(k - firstKey)];
        b.below = start;
        b.border = border(start + 1);
        oneBorderPerBucket = oneBorderPerBucket && border(start + 2) >= high;
        // The frequencies of the bucket next to a border (twice the margin, so that the test
        // holds whatever the rounding of its bounds).
        b.nearLow = inf;
        b.nearHigh = -inf;
        for (int i : {start - 1, start, start + 1, start + 2}) {
            const double f = border(i);
            if (!std::isfinite(f))
                continue;
            const double nearLow = f - 2 * MARGIN * f, nearHigh = f + 2 * MARGIN * f;
            if (nearHigh >= low && nearLow < high) {
                b.nearLow = std::min(b.nearLow, nearLow);
                b.nearHigh = std::max(b.nearHigh, nearHigh);
            }
        }
    }
}

int CPitchBins::exactBin(double frq) const
{
    const int i = RND((frqToPitch(stdFrq, frq) - lowEdge) / step - 0.5);
    return i >= 0 && i < numExt ? i : -1;
}

int CPitchBins::slowBin(double frq) const
{
    if (!(frq >= lowerFrq.front() && frq < lowerFrq.back()))
        return exactBin(frq);
    // lowerFrq[i] <= frq < lowerFrq[i + 1]: from the bucket's lowest index on.
    int i = buckets[size_t(bucketKey(frq) - firstKey)].below;
    const double* lower = lowerFrq.data();
    while (frq >= lower[i + 1])
        ++i;
    if (i < 0 || frq - lower[i] < MARGIN * frq || lower[i + 1] - frq < MARGIN * frq)
        return exactBin(frq);
    return i;
}
