#pragma once
// The frame addition of CSampleAddition for a left-right pair of frames. The
// strongest contribution of a line is judged by the mean of both channels, and both
// channels then keep the phases of that pair, so their phase relation survives.
#include "wave/CSampleAddition.h"

class CSampleAdditionStereo {
public:
    CSampleAdditionStereo(int size, bool skipLine0);

    // Both frames must have the same line count.
    void add(const CSpecSample& left, const CSpecSample& right, double weight);
    void clearArea(int first, int last);
    void getResult(CSpecSample& left, CSpecSample& right) const;
    void getResultAmpl(std::vector<double>& left, std::vector<double>& right) const;

private:
    CSampleAddition leftSum;
    CSampleAddition rightSum;
    // Shared by both channels: the strongest mean amplitude of each line so far.
    std::vector<double> maxAmpl;
};
