#pragma once
// The index of a grid that a frequency falls on, as getToneProfileFromSpectrum finds it,
// without a logarithm per line: every tone profile places every line of its frame.
#include "wave/COTProfileFormat.h"

#include <cstdint>
#include <vector>

class CPitchBins
{
public:
    void init(const COTProfileFormat& grid);
    int numBins() const { return numExt; }

    // RND((frqToPitch(stdPitchFrq, frq) - lowPitchEdge) / pitchStep - 0.5) of the grid, bit for
    // bit, when that is an extended index of the grid; -1 when it lies outside.
    int bin(double frq) const;

private:
    int exactBin(double frq) const;

    double stdFrq = 440, lowEdge = 0, step = 1;
    int numExt = 0;
    std::vector<double> lowerFrq{0.0}; // lowest frequency of each index, and the end of the last
    std::int64_t firstKey = 0;
    std::vector<int> bucketStart; // per bucket of frequencies: the index of its lowest one
};
