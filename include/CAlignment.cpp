/*
 * Fills a full table of best prefix totals and a table of winning moves, then walks the moves back
 * from a cell to list the alignment. Calls must come in the order init, calc, then queries;
 * otherwise ERR ends the program.
 */
#include "CAlignment.h"

#include "ERR.h"
#include "alignmentSteps.h"
#include "sysTools.h"

void CAlignment::init(int n, int m, AlignScoreFunc scoreFunc, void* userData)
{
    if (n < 0 || m < 0)
        ERR("CAlignment::init - n and m must be >= 0");
    if (!scoreFunc)
        ERR("CAlignment::init - scoreFunc must be != NULL");
    this->n = n;
    this->m = m;
    this->scoreFunc = scoreFunc;
    this->userData = userData;
    initialised = true;
    computed = false;
}

void CAlignment::calc()
{
    if (!initialised)
        ERR("CAlignment::calc - Not init");
    resize2D(score, n + 1, m + 1, 0.0f);
    resize2D(dir, n + 1, m + 1, static_cast<signed char>(alignmentSteps::Origin));
    score[0][0] = 0;
    dir[0][0] = alignmentSteps::Origin;
    // The first column pairs each element of A with a gap that has nothing of B before it, so k is
    // -1; with n = 2, score[2][0] = f(0,-1,-1) + f(1,-1,-1).
    for (int i = 0; i < n; ++i) {
        score[i + 1][0] = score[i][0] + scoreFunc(userData, i, -1, -1);
        dir[i + 1][0] = alignmentSteps::GapInB;
    }
    for (int j = 0; j < m; ++j) {
        score[0][j + 1] = score[0][j] + scoreFunc(userData, -1, j, -1);
        dir[0][j + 1] = alignmentSteps::GapInA;
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const float pair = score[i - 1][j - 1] + scoreFunc(userData, i - 1, j - 1, -1);
            // Coming from above uses element i-1 of A against a gap, and k = j-1 says the gap
            // follows element j-1 of B, the last one already used; left is the mirror case.
            const float up = score[i - 1][j] + scoreFunc(userData, i - 1, -1, j - 1);
            const float left = score[i][j - 1] + scoreFunc(userData, -1, j - 1, i - 1);
            alignmentSteps::chooseMove(pair, true, up, true, left, score[i][j], dir[i][j]);
        }
    }
    computed = true;
}

void CAlignment::checkCell(int i, int j, const char* where) const
{
    if (!computed)
        ERR(QString("CAlignment::%1 - calc was not called").arg(where));
    if (i < 0 || i > n || j < 0 || j > m)
        ERR(QString("CAlignment::%1 - Cell out of range").arg(where));
}

float CAlignment::getScore(int i, int j) const
{
    checkCell(i, j, "getScore");
    return score[i][j];
}

float CAlignment::getScore() const
{
    return getScore(n, m);
}

void CAlignment::getAlignment(int i, int j, std::vector<int>& idxA, std::vector<int>& idxB) const
{
    checkCell(i, j, "getAlignment");
    // walkBack reads the moves through a lambda, so it does not depend on the table layout;
    // CAlignment2 passes one that maps into its band.
    alignmentSteps::walkBack(i, j, [this](int r, int c) { return dir[r][c]; }, idxA, idxB);
}

void CAlignment::getAlignment(std::vector<int>& idxA, std::vector<int>& idxB) const
{
    getAlignment(n, m, idxA, idxB);
}

void CAlignment::calcInvAlignment(int count, const std::vector<int>& idx, std::vector<int>& inv)
{
    // Entries that are -1 or out of range are skipped; with inv empty, count 3 and idx {0, -1, 2}
    // give inv {0, 0, 2}.
    inv.resize(size_t(std::max(count, 0)), 0);
    for (int c = 0; c < int(idx.size()); ++c)
        if (idx[c] >= 0 && idx[c] < int(inv.size()))
            inv[idx[c]] = c;
}

void CAlignment::fillGaps(const std::vector<int>& idx, std::vector<int>& filled)
{
    filled = idx;
    // Filling runs left to right, so a run of gaps takes the last real index: {-1, 3, -1, -1, 5}
    // becomes {0, 3, 3, 3, 5}.
    for (size_t c = 0; c < filled.size(); ++c)
        if (filled[c] == -1)
            filled[c] = c > 0 ? filled[c - 1] : 0;
}
