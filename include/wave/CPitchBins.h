#pragma once
// The index of a grid that a frequency falls on, as getToneProfileFromSpectrum finds it,
// without a logarithm per line: every tone profile places every line of its frame.
#include "wave/COTProfileFormat.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CPitchBins
{
public:
    void init(const COTProfileFormat& grid);
    int numBins() const { return numExt; }

    // RND((frqToPitch(stdPitchFrq, frq) - lowPitchEdge) / pitchStep - 0.5) of the grid, bit for
    // bit, when that is an extended index of the grid; -1 when it lies outside.
    int bin(double frq) const
    {
        if (!(frq >= lowerFrq.front() && frq < lowerFrq.back()) || !oneBorderPerBucket)
            return slowBin(frq); // outside the grid (or next to its ends), or a very fine grid
        const Bucket& b = buckets[size_t(bucketKey(frq) - firstKey)];
        if (frq >= b.nearLow && frq <= b.nearHigh)
            return exactBin(frq);
        return b.below + (frq >= b.border ? 1 : 0);
    }

    // Exponent and leading mantissa bits of a positive normal double.
    static std::int64_t bucketKey(double x)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return std::int64_t(bits >> (52 - MANTISSA_BITS));
    }
    static constexpr int MANTISSA_BITS = 8;

private:
    int exactBin(double frq) const;
    int slowBin(double frq) const;

    // A bucket of frequencies meets at most one border of the grid (the next one above its
    // start, or the last one below it, when that lies close): below it the index is `below`,
    // from it on below + 1. Within nearLow..nearHigh a border is too close to trust either.
    // `below`, the index of the bucket's lowest frequency, is also where the slow search
    // starts on grids too fine for that.
    struct Bucket
    {
        double border;
        double nearLow;
        double nearHigh;
        int below;
    };

    double stdFrq = 440, lowEdge = 0, step = 1;
    int numExt = 0;
    std::vector<double> lowerFrq{0.0}; // lowest frequency of each index, and the end of the last
    std::int64_t firstKey = 0;
    std::vector<Bucket> buckets;
    bool oneBorderPerBucket = false;
};
