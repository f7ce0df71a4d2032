#pragma once
// The exponential neighbour filter of CEffFilter over the 16 partials, applied to every
// structure of an overtone profile at once. It runs the very same running sums, step by
// step and in the same order, so each structure comes out bit for bit as CEffFilter::filter
// gives it; working on all structures together, a vector of them at a time along the rows of
// a COTRows profile, lets the divisions of different structures overlap instead of waiting on
// each other.
#include "wave/COTRows.h"
#include "wave/COTStruct.h"
#include "wave/exactDivision.h"

#include <vector>

class COTProfileFilter
{
public:
    // The shape of the carpet's filter, for which the loops are built with no tests left.
    static constexpr int CARPET_HALF_WIDTH = 5;
    static constexpr bool CARPET_EXCLUDES_CENTRE = true;

    // As CEffFilter::init(16, halfWidth, base, excludeCentre).
    void init(int halfWidth, double base, bool excludeCentre);
    // out[j] = the filtered in[j]; out must not be in. Any number of threads may filter at once.
    void filter(const std::vector<COTStruct>& in, std::vector<COTStruct>& out) const;
    // The same for a profile in rows (out gets in's size; padding stays zeros). Marks out as in
    // exactDivision's range where it divided through reciprocals with all dividends in range.
    void filter(const COTRows& in, COTRows& out) const;

private:
    friend struct COTProfileFilterLanes;
    bool runningSums(const double* x, double* o, int stride, bool divideByNorm) const;

    int halfWidth = 0;
    double base = 1;
    bool excludeCentre = true;
    double kernel[2 * COTStruct::NUM_OT + 1] = {};
    double centreWeight = 0, edgeWeight = 0;
    double norm[COTStruct::NUM_OT] = {};
    // The divisions by the base and the norms through reciprocals where that is exact.
    exactDivision::Divisor baseDivisor, normDivisor[COTStruct::NUM_OT];
    bool divisorsUsable = false;
};
