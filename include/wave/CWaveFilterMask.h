#pragma once
// A small grid of weights over neighbouring frames (rows) and lines (columns) of a
// spectrum, with the cell that sits on the filtered line and a divisor for weighted
// sums. Its users set the members directly; all rows are expected to be equally long.
#include <vector>

class CWaveFilterMask {
public:
    // The identity: one weight 1.0, norm 1.0, centre (0, 0).
    CWaveFilterMask() : values(1, std::vector<double>(1, 1.0)) {}

    // Removes border rows and columns whose weights are all zero (a NaN weight counts
    // as non-zero). The centre keeps pointing at the same weight, and so may end up
    // outside the grid when that weight was removed.
    void compact();

    int rowCount() const { return int(values.size()); }
    int columnCount() const { return values.empty() ? 0 : int(values[0].size()); }

    std::vector<std::vector<double>> values;
    double norm = 1.0;
    int centerT = 0;
    int centerF = 0;
};
