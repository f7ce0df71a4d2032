#pragma once

#include "CAlignment.h"

#include <vector>

// Aligns two sequences of the same length n like CAlignment, but only over the diagonal band
// of cells (i, j) with |j - i| <= D: elements more than D positions apart are never paired.
// Memory and time grow with n * D instead of n * n.
class CAlignment2
{
public:
    // D becomes the smaller of n and d. Ends the program through ERR for negative n or d or a
    // null function.
    void init(int n, int d, AlignScoreFunc scoreFunc, void* userData);
    void calc();

    // Cells must lie inside the band; without arguments the cell (n, n).
    float getScore(int i, int j) const;
    float getScore() const;
    void getAlignment(int i, int j, std::vector<int>& idxA, std::vector<int>& idxB) const;
    void getAlignment(std::vector<int>& idxA, std::vector<int>& idxB) const;

    static void calcInvAlignment(int count, const std::vector<int>& idx, std::vector<int>& inv)
    {
        CAlignment::calcInvAlignment(count, idx, inv);
    }
    static void fillGaps(const std::vector<int>& idx, std::vector<int>& filled) { CAlignment::fillGaps(idx, filled); }

private:
    // Cell (i, j) is stored in row i at entry j - i + D.
    int entry(int i, int j) const { return j - i + D; }
    bool inBand(int i, int j) const { return i >= 0 && i <= n && j >= 0 && j <= n && j - i <= D && i - j <= D; }
    void checkCell(int i, int j, const char* where) const;

    bool initialised = false;
    bool computed = false;
    int n = 0;
    int D = 0;
    AlignScoreFunc scoreFunc = nullptr;
    void* userData = nullptr;
    std::vector<std::vector<float>> score;
    std::vector<std::vector<signed char>> dir;
};
