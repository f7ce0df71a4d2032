/*
 * Tests FuzzyArea's shape setters and combineAreasToSharp, which assigns each fuzzy area one sharp
 * position. The shape tests read back the span and degrees that each setter produces. The
 * clustering is checked three ways: on hand-worked cases, against referenceSharp (a plain
 * full-scan version of the same greedy rule) on random areas, and by requiring that a negative
 * sample count ends the process with code 1.
 */
#include "wave/FuzzyArea.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>
#include <random>

namespace {

// The area covers first to first + degrees.size() - 1, one degree per position; for example, first
// 3 with three degrees spans 3..5.
FuzzyArea makeArea(int first, const QVector<double>& degrees)
{
    FuzzyArea a;
    a.first = first;
    a.last = first + degrees.size() - 1;
    a.degrees = degrees;
    return a;
}

// The greedy clustering written the plain way: a full scan of all positions per pick.
QVector<int> referenceSharp(int numSample, const QVector<FuzzyArea>& areas)
{
    // -1 marks an area that never gets a position, which happens when none of its positions lie in
    // 0..numSample-1.
    QVector<int> result(areas.size(), -1);
    // For each position: the set of still unassigned areas covering it, and the sum of their
    // degrees there.
    QVector<QSet<int>> sets(numSample);
    QVector<double> sums(numSample, 0.0);
    for (int a = 0; a < areas.size(); ++a)
        for (int p = std::max(0, areas[a].first); p <= std::min(numSample - 1, areas[a].last); ++p) {
            sets[p].insert(a);
            sums[p] += areas[a].degreeAt(p);
        }
    while (true) {
        int best = -1;
        // Starting from lowest() lets a position win even with a zero sum; the strict > keeps the
        // lowest position when sums tie.
        double bestSum = std::numeric_limits<double>::lowest();
        for (int p = 0; p < numSample; ++p)
            if (!sets[p].isEmpty() && sums[p] > bestSum) {
                best = p;
                bestSum = sums[p];
            }
        // No position is covered by an unassigned area any more, so every area that can be placed
        // has been placed.
        if (best < 0)
            break;
        QList<int> taken = sets[best].values();
        // QSet order is unspecified, so sorting fixes the visiting order. Each taken area is then
        // removed from every position it covers, so later sums count only unassigned areas.
        std::sort(taken.begin(), taken.end());
        for (int a : taken) {
            result[a] = best;
            for (int p = std::max(0, areas[a].first); p <= std::min(numSample - 1, areas[a].last); ++p) {
                sets[p].remove(a);
                sums[p] -= areas[a].degreeAt(p);
            }
        }
    }
    return result;
}

} // namespace

TEST(FuzzyAreaShape, DefaultIsOnePositionOfDegreeOne)
{
    FuzzyArea a;
    EXPECT_EQ(a.first, 0);
    EXPECT_EQ(a.last, 0);
    EXPECT_EQ(a.degrees, QVector<double>({1.0}));
}

TEST(FuzzyAreaShape, PiAreaLeavesOutItsZeroEnds)
{
    FuzzyArea a;
    a.setFuzzyPi(2, 5, 5, 8, 2.0);
    EXPECT_EQ(a.first, 3);
    EXPECT_EQ(a.last, 7);
    ASSERT_EQ(a.degrees.size(), 5);
    // S-shaped flanks: 2t^2 before the flank's midpoint, 1 - 2(1-t)^2 after it.
    const double expected[] = {2.0 * 2.0 / 9, 2.0 * 7.0 / 9, 2.0, 2.0 * 7.0 / 9, 2.0 * 2.0 / 9};
    // Position 3 is one third up the flank 2..5, so its degree is 2 * (1/3)^2 = 2/9, times the
    // strength 2. Position 4 is two thirds up, so its degree is 1 - 2 * (1/3)^2 = 7/9.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(a.degrees[i], expected[i], 1e-12) << "position " << 3 + i;
}

TEST(FuzzyAreaShape, LinearPeakWithAndWithoutEdgeDegree)
{
    FuzzyArea a;
    // The degree falls by 1/3 per step from 1 at 10. At distance 3 it would be 0, so the span
    // stops at 8..12.
    a.setLinPeak(10, 3, 1.0, 0.0);
    EXPECT_EQ(a.first, 8);
    EXPECT_EQ(a.last, 12);
    EXPECT_NEAR(a.degreeAt(8), 1.0 / 3, 1e-12);
    EXPECT_NEAR(a.degreeAt(9), 2.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(a.degreeAt(10), 1.0);

    // With an edge degree of 0.5, the span widens by one on each side, to 7..13, and its ends
    // carry 0.5.
    a.setLinPeak(10, 3, 1.0, 0.5);
    EXPECT_EQ(a.first, 7);
    EXPECT_EQ(a.last, 13);
    EXPECT_DOUBLE_EQ(a.degreeAt(7), 0.5);
    EXPECT_DOUBLE_EQ(a.degreeAt(13), 0.5);
    EXPECT_DOUBLE_EQ(a.degreeAt(10), 1.0);
}

TEST(FuzzyAreaSharp, ExamplesOfTheClustering)
{
    struct Case {
        const char* name;
        int numSample;
        QVector<FuzzyArea> areas;
        QVector<int> expected;
    };
    // Tie case: the sums are 1.0 at both 3 and 4, and 3 wins. Range case: inside 0..4 the first
    // area has 0.1 at 0 and 0.3 at 1, and the second has 0.2 at 3 and 0.1 at 4. Position 1 takes
    // the first area, then 3 takes the second. The 5.0 and 9.0 degrees lie outside the range and
    // count for nothing.
    const Case cases[] = {
        {"single default area", 1, {FuzzyArea()}, {0}},
        // Sums 0.5, 2.0, 0.7, 0.1 at 3..6: both areas go to 4.
        {"overlapping areas merge", 10,
         {makeArea(3, {0.5, 1.0, 0.5}), makeArea(4, {1.0, 0.2, 0.1})}, {4, 4}},
        {"disjoint areas keep their peaks", 20,
         {makeArea(2, {0.2, 0.9, 0.3}), makeArea(10, {0.1, 0.4, 0.8})}, {3, 12}},
        {"equal peak sums take the lower position", 10, {makeArea(2, {0.5, 1.0, 1.0, 0.5})}, {3}},
        {"only the part inside the range counts", 5,
         {makeArea(-3, {5.0, 5.0, 5.0, 0.1, 0.3}), makeArea(3, {0.2, 0.1, 9.0})}, {1, 3}},
        {"an area outside the range gets none", 5, {makeArea(7, {1.0})}, {-1}},
        {"no positions", 0, {FuzzyArea()}, {-1}},
    };
    for (const Case& c : cases) {
        QVector<int> result;
        combineAreasToSharp(c.numSample, c.areas, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(FuzzyAreaSharp, StrongestPositionTakesAllItsCandidatesFirst)
{
    // The middle area reaches both outer peaks; it joins the stronger one, and the weaker
    // outer area then competes alone.
    QVector<FuzzyArea> areas = {makeArea(0, {1.0, 0.1}), makeArea(0, {0.5, 0.5, 0.5, 0.5, 0.5}),
                                makeArea(3, {0.1, 3.0})};
    QVector<int> result;
    combineAreasToSharp(6, areas, result);
    // The sums are 1.5, 0.6, 0.5, 0.6 and 3.5 at 0..4. Position 4 takes areas 1 and 2. Area 0 is
    // then left alone, with 1.0 at position 0.
    EXPECT_EQ(result, QVector<int>({0, 4, 4}));
}

TEST(FuzzyAreaSharp, AgreesWithThePlainScanOnRandomDenseAreas)
{
    // A fixed seed keeps the rounds reproducible.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        const int numSample = 50 + int(rng() % 200);
        QVector<FuzzyArea> areas;
        const int numAreas = 1 + int(rng() % 150);
        for (int i = 0; i < numAreas; ++i) {
            // Centres range from -5 to numSample + 4, so some areas reach past either end of the
            // range.
            int centre = int(rng() % unsigned(numSample + 10)) - 5;
            int width = 1 + int(rng() % 12);
            FuzzyArea a;
            // Quantised strengths make equal sums, which exercises the tie rule.
            a.setFuzzyPi(centre - width, centre, centre, centre + width, 0.25 * (1 + rng() % 4));
            areas.append(a);
        }
        QVector<int> result;
        combineAreasToSharp(numSample, areas, result);
        EXPECT_EQ(result, referenceSharp(numSample, areas)) << "round " << round;
    }
}

TEST(FuzzyAreaSharp, NegativeSampleCountIsFatal)
{
    QVector<int> result;
    // EXPECT_EXIT runs the call in a child process and matches this message against its stderr.
    EXPECT_EXIT(combineAreasToSharp(-1, {FuzzyArea()}, result), ::testing::ExitedWithCode(1),
                "combineAreasToSharp - Invalid numSample value");
}
