/*
 * Runs two CSampleAddition sums side by side, reusing their amplitude and offset helpers but
 * replacing their per-channel phase choice with one shared maximum, so both channels take their
 * phases from the same frame.
 */
#include "wave/CSampleAdditionStereo.h"

#include "ERR.h"
#include "valueCodes.h"
#include "wave/CSpecSample.h"

CSampleAdditionStereo::CSampleAdditionStereo(int size, bool skipLine0)
    : leftSum(size, skipLine0), rightSum(size, skipLine0), maxAmpl(leftSum.size, 0.0)
{
}

void CSampleAdditionStereo::add(const CSpecSample& left, const CSpecSample& right, double weight)
{
    if (left.getSize() != right.getSize())
        ERR("CSampleAdditionStereo::add - Sample sizes must be equal");
    if (weight == 0)
        return;
    leftSum.addSums(left, weight);
    rightSum.addSums(right, weight);
    const int n = leftSum.usedLines(left);
    for (int k = leftSum.firstLine; k < n; ++k) {
        // E.g. left 0.4, right 0.2 and weight 2 give a mean of 0.6; only a pair beating the stored
        // mean sets both phases together.
        double mean = (left[k].getAmpl() + right[k].getAmpl()) * weight * 0.5;
        if (mean > maxAmpl[k]) {
            maxAmpl[k] = mean;
            leftSum.phases[k] = left[k].phase;
            rightSum.phases[k] = right[k].phase;
        }
    }
}

void CSampleAdditionStereo::clearArea(int first, int last)
{
    leftSum.clearArea(first, last);
    rightSum.clearArea(first, last);
    // Clamped to 0..size-1 like the channel sums, so bounds outside the frame touch nothing beyond
    // its ends.
    for (int k = std::max(first, 0); k <= std::min(last, leftSum.size - 1); ++k)
        maxAmpl[k] = 0;
}

void CSampleAdditionStereo::getResult(CSpecSample& left, CSpecSample& right) const
{
    leftSum.getResult(left);
    rightSum.getResult(right);
}

void CSampleAdditionStereo::getResultAmpl(std::vector<double>& left, std::vector<double>& right) const
{
    leftSum.getResultAmpl(left);
    rightSum.getResultAmpl(right);
}
