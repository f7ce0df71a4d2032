#pragma once
// The exponential neighbour filter of CEffFilter over the 16 partials, applied to every
// structure of an overtone profile at once. It runs the very same running sums, step by
// step and in the same order, so each structure comes out bit for bit as CEffFilter::filter
// gives it; working on all structures together lets the divisions of different structures
// overlap instead of waiting on each other.
#include "wave/COTStruct.h"

#include <vector>

class COTProfileFilter {
public:
    // As CEffFilter::init(16, halfWidth, base, excludeCentre).
    void init(int halfWidth, double base, bool excludeCentre);
    // out[j] = the filtered in[j]; out must not be in. Any number of threads may filter at once.
    void filter(const std::vector<COTStruct>& in, std::vector<COTStruct>& out) const;

private:
    enum { BLOCK = 64 };
    void runningSums(const COTStruct* x, const int* idx, int m, COTStruct* o, bool divideByNorm) const;

    int halfWidth = 0;
    double base = 1;
    bool excludeCentre = true;
    double kernel[2 * COTStruct::NUM_OT + 1] = {};
    double centreWeight = 0, edgeWeight = 0;
    double norm[COTStruct::NUM_OT] = {};
};
