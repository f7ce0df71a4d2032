/*
 * Tests the two alignment classes on small hand-checked cases and against each other. CAlignment
 * fills a full table for sequences of lengths n and m. CAlignment2 aligns two sequences of length
 * n within a band of width d around the diagonal. Both take a score callback with a user pointer:
 * with i and j both set it scores a pair, and for a gap the other index is -1. Calls must come in
 * the order init, calc, then getScore or getAlignment; misuse ends the program with a named
 * message.
 */
#include "CAlignment.h"
#include "CAlignment2.h"
#include "numTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>

using ::testing::ElementsAre;
using V = std::vector<int>;

namespace {

// Two strings with match, mismatch and gap scores.
struct TextPair
{
    std::string a, b;
    float match = 1, mismatch = 0, gap = -1;
};

// Compares characters for a pair. Any call with a negative index is a gap and gets the gap score,
// whatever k is.
float textScore(void* data, int i, int j, int)
{
    const TextPair& t = *static_cast<TextPair*>(data);
    if (i >= 0 && j >= 0)
        return t.a[i] == t.b[j] ? t.match : t.mismatch;
    return t.gap;
}

// Every index of A (length n) and of B (length m) occurs once, in order, and no column pairs two gaps.
void expectConsistent(const V& idxA, const V& idxB, int n, int m)
{
    ASSERT_EQ(idxA.size(), idxB.size());
    V seenA, seenB;
    for (size_t c = 0; c < idxA.size(); ++c) {
        EXPECT_FALSE(idxA[c] < 0 && idxB[c] < 0);
        if (idxA[c] >= 0)
            seenA.push_back(idxA[c]);
        if (idxB[c] >= 0)
            seenB.push_back(idxB[c]);
    }
    V allA(n), allB(m);
    for (int i = 0; i < n; ++i)
        allA[i] = i;
    for (int j = 0; j < m; ++j)
        allB[j] = j;
    EXPECT_EQ(seenA, allA);
    EXPECT_EQ(seenB, allB);
}

struct RandomScores
{
    int n;
    std::vector<float> pair, gapA, gapB;
    explicit RandomScores(int n) : n(n)
    {
        for (int k = 0; k < n * n; ++k)
            pair.push_back(float(zufDZahl(-1, 1)));
        for (int k = 0; k < n * (n + 1); ++k) {
            gapA.push_back(float(zufDZahl(-1, 0.2)));
            gapB.push_back(float(zufDZahl(-1, 0.2)));
        }
    }
    static float score(void* data, int i, int j, int k)
    {
        const RandomScores& r = *static_cast<RandomScores*>(data);
        if (i >= 0 && j >= 0)
            return r.pair[i * r.n + j];
        if (j < 0)
            return r.gapA[i * (r.n + 1) + k + 1];
        return r.gapB[j * (r.n + 1) + k + 1];
    }
};

} // namespace

TEST(AlignmentFull, EmptySequenceAlignsWithGapsOnly)
{
    TextPair t{"", "xyz", 1, 0, -1.5f};
    CAlignment al;
    al.init(0, 3, textScore, &t);
    al.calc();
    // Three gaps at -1.5 each give -4.5. With both lengths zero, the score is 0 and the alignment
    // is empty.
    EXPECT_FLOAT_EQ(al.getScore(), -4.5f);
    V a, b;
    al.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(-1, -1, -1));
    EXPECT_THAT(b, ElementsAre(0, 1, 2));

    al.init(0, 0, textScore, &t);
    al.calc();
    EXPECT_EQ(al.getScore(), 0);
    al.getAlignment(a, b);
    EXPECT_TRUE(a.empty() && b.empty());
}

TEST(AlignmentFull, FindsTheBestAlignment)
{
    TextPair same{"abcab", "abcab"};
    CAlignment al;
    al.init(5, 5, textScore, &same);
    al.calc();
    EXPECT_EQ(al.getScore(), 5);
    V a, b;
    al.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(b, ElementsAre(0, 1, 2, 3, 4));

    TextPair dna{"GATTACA", "GCATGCU", 1, -1, -1};
    al.init(7, 7, textScore, &dna);
    al.calc();
    // With match +1 and mismatch and gap -1, the best score is 0; only the column rules are
    // checked, not one particular alignment.
    EXPECT_EQ(al.getScore(), 0);
    al.getAlignment(a, b);
    expectConsistent(a, b, 7, 7);

    TextPair shifted{"xabcd", "abcde", 2, -1, -1};
    al.init(5, 5, textScore, &shifted);
    al.calc();
    // Gapping x at the start and e at the end costs 2, and the four matches a..d earn 8: 8 - 2 =
    // 6.
    EXPECT_EQ(al.getScore(), 6);
    al.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(0, 1, 2, 3, 4, -1));
    EXPECT_THAT(b, ElementsAre(-1, 0, 1, 2, 3, 4));
    // A partial alignment ends in its own cell.
    EXPECT_EQ(al.getScore(3, 2), 3);
    al.getAlignment(3, 2, a, b);
    EXPECT_THAT(a, ElementsAre(0, 1, 2));
    EXPECT_THAT(b, ElementsAre(-1, 0, 1));
}

TEST(AlignmentFull, TiesPreferPairThenGapInB)
{
    TextPair flat{"ab", "cd", 0, 0, 0};
    CAlignment al;
    al.init(2, 2, textScore, &flat);
    al.calc();
    V a, b;
    al.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(0, 1));
    EXPECT_THAT(b, ElementsAre(0, 1));

    // Pairs cost -10 and gaps nothing, so both gap orders score 0; the one chosen puts B's gap in
    // the last column.
    TextPair noPairs{"a", "b", -10, -10, 0};
    al.init(1, 1, textScore, &noPairs);
    al.calc();
    al.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(-1, 0));
    EXPECT_THAT(b, ElementsAre(0, -1));
}

TEST(AlignmentFull, GapScoresKnowTheirPlace)
{
    std::set<std::tuple<int, int, int>> calls;
    auto record = [](void* data, int i, int j, int k) {
        static_cast<std::set<std::tuple<int, int, int>>*>(data)->insert({i, j, k});
        return 0.0f;
    };
    CAlignment al;
    al.init(1, 2, record, &calls);
    al.calc();
    // The recorded calls show that border cells ask only for gap scores. Each inner cell asks once
    // for its pair and once for each gap, and k names the last index used in the other sequence,
    // or -1 before it starts.
    const std::set<std::tuple<int, int, int>> expected{
        {0, -1, -1}, {-1, 0, -1}, {-1, 1, -1},             // first column and row
        {0, 0, -1},  {0, -1, 0},  {-1, 0, 0},              // cell (1, 1)
        {0, 1, -1},  {0, -1, 1},  {-1, 1, 0},              // cell (1, 2)
    };
    EXPECT_EQ(calls, expected);
}

TEST(AlignmentFull, UnusableScoresStillGiveACompleteAlignment)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scores of minus infinity or NaN must still give a traceback that uses each index exactly
    // once.
    for (const float bad : {-inf, nan}) {
        TextPair t{"abc", "abcd", bad, bad, bad};
        CAlignment al;
        al.init(3, 4, textScore, &t);
        al.calc();
        V a, b;
        al.getAlignment(a, b);
        expectConsistent(a, b, 3, 4);
        CAlignment2 band;
        band.init(3, 1, textScore, &t);
        band.calc();
        band.getAlignment(a, b);
        expectConsistent(a, b, 3, 3);
    }
}

TEST(AlignmentIndexLists, InverseAndFilledGaps)
{
    V filled{9};
    // fillGaps replaces each -1 with the nearest earlier index, or 0 before the first one. The
    // output is rebuilt from the input, so the old 9 is gone and an empty input gives an empty
    // output.
    CAlignment::fillGaps({-1, 2, -1, -1, 5}, filled);
    EXPECT_THAT(filled, ElementsAre(0, 2, 2, 2, 5));
    CAlignment2::fillGaps({}, filled);
    EXPECT_TRUE(filled.empty());

    V inv;
    // The inverse gives, for each B index, the column holding it: index 0 is in column 0, index 1
    // in column 2, index 2 in column 3.
    CAlignment::calcInvAlignment(3, {0, -1, 1, 2}, inv);
    EXPECT_THAT(inv, ElementsAre(0, 2, 3));
    // Entries no column names keep their value; indices beyond count are ignored.
    inv = {7, 7};
    CAlignment2::calcInvAlignment(4, {-1, 1, 9}, inv);
    // Growing to 4 entries keeps the first two values and fills the rest with 0. Only column 1
    // names an index below the count, so only entry 1 changes.
    EXPECT_THAT(inv, ElementsAre(7, 1, 0, 0));
}

TEST(AlignmentBand, WideBandEqualsFullTable)
{
    // A band of n + 3 reaches every cell, so both classes must agree on the score, the alignment
    // and the partial cells.
    seedZufDZahl(5);
    for (int n : {0, 1, 4, 9}) {
        RandomScores scores(n);
        CAlignment full;
        full.init(n, n, RandomScores::score, &scores);
        full.calc();
        CAlignment2 band;
        band.init(n, n + 3, RandomScores::score, &scores);
        band.calc();
        EXPECT_EQ(band.getScore(), full.getScore()) << n;
        V fa, fb, ba, bb;
        full.getAlignment(fa, fb);
        band.getAlignment(ba, bb);
        EXPECT_EQ(ba, fa);
        EXPECT_EQ(bb, fb);
        if (n > 2) {
            EXPECT_EQ(band.getScore(2, 1), full.getScore(2, 1));
            band.getAlignment(1, 2, ba, bb);
            full.getAlignment(1, 2, fa, fb);
            EXPECT_EQ(ba, fa);
        }
    }
}

TEST(AlignmentBand, NarrowBandLimitsTheShift)
{
    TextPair shifted{"xabcd", "abcde", 2, -1, -1};
    CAlignment2 band;
    // Width 1 allows the one-step shift, so the result matches the full table. Width 0 forces the
    // diagonal pairs x-a, a-b, b-c, c-d and d-e, all mismatches, which gives -5.
    band.init(5, 1, textScore, &shifted);
    band.calc();
    EXPECT_EQ(band.getScore(), 6);
    V a, b;
    band.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(0, 1, 2, 3, 4, -1));

    band.init(5, 0, textScore, &shifted);
    band.calc();
    EXPECT_EQ(band.getScore(), -5);
    band.getAlignment(a, b);
    EXPECT_THAT(a, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(b, ElementsAre(0, 1, 2, 3, 4));
}

TEST(AlignmentDeathTest, MisuseEndsTheProgram)
{
    TextPair t{"ab", "ab"};
    V a, b;
    CAlignment done;
    done.init(2, 2, textScore, &t);
    done.calc();
    CAlignment2 doneBand;
    doneBand.init(2, 1, textScore, &t);
    doneBand.calc();
    struct Case { std::function<void()> call; const char* message; };
    const Case cases[] = {
        {[&] { CAlignment().init(-1, 2, textScore, &t); }, "CAlignment::init - n and m must be >= 0"},
        {[&] { CAlignment().init(1, 2, nullptr, &t); }, "CAlignment::init - scoreFunc must be != NULL"},
        {[&] { CAlignment().calc(); }, "CAlignment::calc - Not init"},
        {[&] { CAlignment x; x.init(1, 1, textScore, &t); x.getScore(); }, "CAlignment::getScore - calc was not called"},
        {[&] { CAlignment x; x.init(1, 1, textScore, &t); x.getAlignment(a, b); },
         "CAlignment::getAlignment - calc was not called"},
        {[&] { done.getScore(3, 0); }, "CAlignment::getScore - Cell out of range"},
        {[&] { done.getAlignment(0, -1, a, b); }, "CAlignment::getAlignment - Cell out of range"},
        {[&] { CAlignment2().init(2, -1, textScore, &t); }, "CAlignment2::init - n and d must be >= 0"},
        {[&] { CAlignment2().init(2, 1, nullptr, &t); }, "CAlignment2::init - scoreFunc must be != NULL"},
        {[&] { CAlignment2().calc(); }, "CAlignment2::calc - Not init"},
        {[&] { CAlignment2 x; x.init(1, 1, textScore, &t); x.getScore(1, 1); },
         "CAlignment2::getScore - calc was not called"},
        {[&] { CAlignment2 x; x.init(1, 1, textScore, &t); x.getAlignment(a, b); },
         "CAlignment2::getAlignment - calc was not called"},
        {[&] { doneBand.getScore(2, 0); }, "CAlignment2::getScore - Cell out of range"},
        {[&] { doneBand.getAlignment(0, 2, a, b); }, "CAlignment2::getAlignment - Cell out of range"},
    };
    // Each misuse runs in its own child process, which must exit with status 1 and print its
    // message.
    for (const Case& c : cases)
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.message);
}
