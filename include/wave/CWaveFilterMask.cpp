/*
 * Trims all-zero border rows and columns from a filter mask, keeping at least one of each and
 * shifting the centre so it still addresses the same weight.
 */
#include "wave/CWaveFilterMask.h"

#include <algorithm>

namespace {

bool isZero(double w) { return w == 0.0; } // false for NaN

bool rowIsZero(const std::vector<double>& row) { return std::all_of(row.begin(), row.end(), isZero); }

bool columnIsZero(const std::vector<std::vector<double>>& rows, size_t c)
{
    // A row too short to reach column c counts as zero there.
    return std::all_of(rows.begin(), rows.end(),
                       [c](const std::vector<double>& row) { return c >= row.size() || isZero(row[c]); });
}

bool allRowsWider(const std::vector<std::vector<double>>& rows, size_t n)
{
    return !rows.empty() &&
           std::all_of(rows.begin(), rows.end(), [n](const std::vector<double>& row) { return row.size() > n; });
}

} // namespace

void CWaveFilterMask::compact()
{
    while (values.size() > 1 && rowIsZero(values.front())) {
        values.erase(values.begin());
        --centerT;
    }
    while (values.size() > 1 && rowIsZero(values.back()))
        values.pop_back();
    // Requiring every row to hold two or more cells keeps one column.
    while (allRowsWider(values, 1) && columnIsZero(values, 0)) {
        for (std::vector<double>& row : values)
            row.erase(row.begin());
        --centerF;
    }
    // values[0] exists because allRowsWider fails on an empty grid.
    while (allRowsWider(values, 1) && columnIsZero(values, values[0].size() - 1)) {
        for (std::vector<double>& row : values)
            row.pop_back();
    }
}
