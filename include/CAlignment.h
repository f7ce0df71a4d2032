#pragma once

#include <vector>

// Score of one alignment step, larger is better:
//   (i, j, -1)  element i of A paired with element j of B;
//   (i, -1, k)  element i of A against a gap placed after element k of B (-1: none before);
//   (-1, j, k)  element j of B against a gap placed after element k of A (-1: none before).
// userData is passed through unchanged.
using AlignScoreFunc = float (*)(void* userData, int i, int j, int k);

// Aligns sequence A (length n) with sequence B (length m) by dynamic programming over the
// full table, maximising the total score. The result is the best total and the alignment as
// two parallel index lists in which -1 marks a gap. On equal totals a pair is preferred to
// a gap in B, and that to a gap in A.
class CAlignment
{
public:
    // Ends the program through ERR for negative lengths or a null function.
    void init(int n, int m, AlignScoreFunc scoreFunc, void* userData);
    // Fills the tables; init must come first.
    void calc();

    // Best total of aligning the first i elements of A with the first j of B; without
    // arguments the total of both whole sequences. calc must come first.
    float getScore(int i, int j) const;
    float getScore() const;
    // The alignment that ends in cell (i, j), or in (n, m).
    void getAlignment(int i, int j, std::vector<int>& idxA, std::vector<int>& idxB) const;
    void getAlignment(std::vector<int>& idxA, std::vector<int>& idxB) const;

    // inv (resized to count, new entries 0) gets, for every column c of an alignment with
    // idx[c] in [0, count), inv[idx[c]] = c; other entries keep their values.
    static void calcInvAlignment(int count, const std::vector<int>& idx, std::vector<int>& inv);
    // idx with every gap replaced by the index before it; a leading gap becomes 0.
    static void fillGaps(const std::vector<int>& idx, std::vector<int>& filled);

private:
    void checkCell(int i, int j, const char* where) const;

    bool initialised = false;
    bool computed = false;
    int n = 0;
    int m = 0;
    AlignScoreFunc scoreFunc = nullptr;
    void* userData = nullptr;
    std::vector<std::vector<float>> score;
    std::vector<std::vector<signed char>> dir;
};
