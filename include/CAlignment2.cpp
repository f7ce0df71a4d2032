/*
 * Runs the same recurrence as CAlignment, but only over a band of width 2D+1 around the diagonal,
 * storing each row compactly at offset j - i + D. Cells outside the band are never computed, and
 * moves that would come from outside it are switched off, so the walk back stays inside. The call
 * order is the same: init, calc, then queries.
 */
#include "CAlignment2.h"

#include "ERR.h"
#include "alignmentSteps.h"
#include "sysTools.h"

#include <algorithm>

void CAlignment2::init(int n, int d, AlignScoreFunc scoreFunc, void* userData)
{
    if (n < 0 || d < 0)
        ERR("CAlignment2::init - n and d must be >= 0");
    if (!scoreFunc)
        ERR("CAlignment2::init - scoreFunc must be != NULL");
    this->n = n;
    // Capping D at n keeps the band no wider than the table; with n = 3 and d = 10, each row holds
    // 7 entries.
    D = std::min(n, d);
    this->scoreFunc = scoreFunc;
    this->userData = userData;
    initialised = true;
    computed = false;
}

void CAlignment2::calc()
{
    if (!initialised)
        ERR("CAlignment2::calc - Not init");
    resize2D(score, n + 1, 2 * D + 1, 0.0f);
    resize2D(dir, n + 1, 2 * D + 1, static_cast<signed char>(alignmentSteps::Origin));
    score[0][entry(0, 0)] = 0;
    dir[0][entry(0, 0)] = alignmentSteps::Origin;
    // Border cells further than D from the origin lie outside the band, so only the first D gap
    // steps of each border are filled.
    for (int i = 0; i < D; ++i) {
        score[i + 1][entry(i + 1, 0)] = score[i][entry(i, 0)] + scoreFunc(userData, i, -1, -1);
        dir[i + 1][entry(i + 1, 0)] = alignmentSteps::GapInB;
    }
    for (int j = 0; j < D; ++j) {
        score[0][entry(0, j + 1)] = score[0][entry(0, j)] + scoreFunc(userData, -1, j, -1);
        dir[0][entry(0, j + 1)] = alignmentSteps::GapInA;
    }
    for (int i = 1; i <= n; ++i) {
        // Columns run from max(i-D, 1) to min(i+D, n); with n = 5, D = 1 and i = 3 that is j = 2,
        // 3, 4.
        for (int j = std::max(i - D, 1); j <= std::min(i + D, n); ++j) {
            const float pair = score[i - 1][entry(i - 1, j - 1)] + scoreFunc(userData, i - 1, j - 1, -1);
            // A step down from (i-1, j) needs j - (i-1) <= D, that is j - i < D; at the band's
            // edge the flag is false and up is passed as 0.
            const bool hasUp = j - i < D;
            const bool hasLeft = i - j < D;
            const float up = hasUp ? score[i - 1][entry(i - 1, j)] + scoreFunc(userData, i - 1, -1, j - 1) : 0.0f;
            const float left = hasLeft ? score[i][entry(i, j - 1)] + scoreFunc(userData, -1, j - 1, i - 1) : 0.0f;
            alignmentSteps::chooseMove(pair, hasUp, up, hasLeft, left, score[i][entry(i, j)], dir[i][entry(i, j)]);
        }
    }
    computed = true;
}

void CAlignment2::checkCell(int i, int j, const char* where) const
{
    if (!computed)
        ERR(QString("CAlignment2::%1 - calc was not called").arg(where));
    if (!inBand(i, j))
        ERR(QString("CAlignment2::%1 - Cell out of range").arg(where));
}

float CAlignment2::getScore(int i, int j) const
{
    checkCell(i, j, "getScore");
    return score[i][entry(i, j)];
}

float CAlignment2::getScore() const
{
    return getScore(n, n);
}

void CAlignment2::getAlignment(int i, int j, std::vector<int>& idxA, std::vector<int>& idxB) const
{
    checkCell(i, j, "getAlignment");
    alignmentSteps::walkBack(i, j, [this](int r, int c) { return dir[r][entry(r, c)]; }, idxA, idxB);
}

void CAlignment2::getAlignment(std::vector<int>& idxA, std::vector<int>& idxB) const
{
    getAlignment(n, n, idxA, idxB);
}
