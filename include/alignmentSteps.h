#pragma once
// The cell rule and the walk back that both sequence alignments share.

#include <algorithm>
#include <cfloat>
#include <vector>

namespace alignmentSteps {

// Moves recorded per cell.
enum : signed char { Origin = 0, Pair = 1, GapInB = 2, GapInA = 3 };

// The best of the candidates of one cell. Only a strictly greater total replaces an earlier
// candidate, so on equal totals the pair wins over the A gap, which wins over the B gap.
// When no candidate rises above the lowest finite float (minus infinity or not-a-number
// from the score function), the cell keeps that lowest float and records a pair, so that
// every walk back still ends in the origin.
inline void chooseMove(float pair, bool hasUp, float up, bool hasLeft, float left, float& best, signed char& dir)
{
    best = pair > -FLT_MAX ? pair : -FLT_MAX;
    dir = Pair;
    if (hasUp && up > best) {
        best = up;
        dir = GapInB;
    }
    if (hasLeft && left > best) {
        best = left;
        dir = GapInA;
    }
}

// The alignment that ends in cell (i, j), first column first; -1 marks a gap. dirAt(i, j)
// reads the move recorded in a cell.
template <class DirAt>
void walkBack(int i, int j, DirAt dirAt, std::vector<int>& idxA, std::vector<int>& idxB)
{
    idxA.clear();
    idxB.clear();
    for (;;) {
        const signed char dir = dirAt(i, j);
        if (dir == Pair) {
            idxA.push_back(--i);
            idxB.push_back(--j);
        } else if (dir == GapInB) {
            idxA.push_back(--i);
            idxB.push_back(-1);
        } else if (dir == GapInA) {
            idxA.push_back(-1);
            idxB.push_back(--j);
        } else {
            break;
        }
    }
    std::reverse(idxA.begin(), idxA.end());
    std::reverse(idxB.begin(), idxB.end());
}

} // namespace alignmentSteps
