/*
 * Checks the statistics helpers: extremes with their positions, rank selection, and plain, nested
 * and weighted means with deviation and covariance. It also covers vector products, norms, scaling
 * and normalisation, plateau breaking, fuzzy membership shapes, and relative positions within
 * index areas. Area partition and intersection, plane vectors and the QVector copies in MrvHelper
 * are checked too. Nested vectors count as their elements laid end to end, and invalid area
 * arguments end the process with exit code 1.
 */
#include "statTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using VecI = std::vector<int>;

TEST(StatToolsExtremes, FirstPositionWinsAndEmptyGivesLimits)
{
    int pos = 99;
    // Ties report the first index. An empty input gives the element type's own limit, such as
    // DBL_MAX for a minimum, and position -1.
    EXPECT_EQ(getMax(std::vector<double>{1, 3, 3}, &pos), 3);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(getMin(std::vector<double>{2, 1, 1}, &pos), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(getMin(std::vector<double>{}, &pos), DBL_MAX);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(getMax(std::vector<double>{}, &pos), -DBL_MAX);
    EXPECT_EQ(getMin(std::vector<float>{}, &pos), FLT_MAX);
    EXPECT_EQ(getMax(std::vector<float>{}, &pos), -FLT_MAX);
    EXPECT_EQ(getMin(VecI{}, &pos), INT_MAX);
    EXPECT_EQ(getMax(VecI{}, &pos), INT_MIN);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(getMax(VecI{-5, -7}), -5);
    EXPECT_EQ(getMin(std::vector<double>{-DBL_MAX, 0}, &pos), -DBL_MAX);
    EXPECT_EQ(pos, 0);
}

TEST(StatToolsExtremes, RangedMaxAndSumClampTheRange)
{
    const std::vector<double> v{5, 1, 7, 2, 7};
    int pos;
    // The range is inclusive and clamped to the vector: 1..3 covers 1, 7, 2, and -3..100 covers
    // everything.
    EXPECT_EQ(getMax(v, 1, 3, &pos), 7);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(getMax(v, -3, 100, &pos), 7);
    EXPECT_EQ(pos, 2);
    // A reversed range gives -DBL_MAX, while the test expects the position to be the start index
    // 3.
    EXPECT_EQ(getMax(v, 3, 2, &pos), -DBL_MAX);
    EXPECT_EQ(pos, 3);
    // Sums clamp the same way: -1..1 adds 5 and 1, 3..10 adds 2 and 7, and 4..3 is empty.
    EXPECT_EQ(getSum(v, -1, 1), 6);
    EXPECT_EQ(getSum(v, 3, 10), 9);
    EXPECT_EQ(getSum(v, 4, 3), 0);
}

TEST(StatToolsExtremes, RankSelectionOverwritesSmallest)
{
    std::vector<double> v{4, 1, 3, 1};
    // Rank 1 is the second smallest, counting from 0. The call replaces the first smallest it
    // finds, at index 1, with DBL_MAX, while the equal value at index 3 stays.
    EXPECT_EQ(getMinX(v, 1), 1);
    EXPECT_THAT(v, ElementsAre(4, DBL_MAX, 3, 1));
    std::vector<double> w{4, 1, 3, 1};
    // Sorted, the values read 1, 1, 3, 4, which puts 4 at rank 3. That call changes w, and rank 10
    // lies past every element, giving DBL_MAX.
    EXPECT_EQ(getMinX(w, 3), 4);
    EXPECT_EQ(getMinX(w, 10), DBL_MAX);
    std::vector<double> empty;
    EXPECT_EQ(getMinX(empty, 0), DBL_MAX);
    EXPECT_TRUE(empty.empty());
}

TEST(StatToolsMeans, PlainNestedAndWeighted)
{
    double mean = -1, sd = -1;
    EXPECT_TRUE(getMeanAndStdDev(std::vector<double>{1, 3}, mean, sd));
    EXPECT_EQ(mean, 2);
    // The deviation divides by n: values 1 and 3 both lie 1 from their mean 2.
    EXPECT_EQ(sd, 1);
    EXPECT_FALSE(getMean(std::vector<double>{}, mean));
    // Nested means weigh every element alike, not every subvector: (1 + 2 + 6) / 3 = 3. An input
    // with no element at all returns false.
    EXPECT_TRUE(getMean(std::vector<std::vector<double>>{{1}, {}, {2, 6}}, mean));
    EXPECT_EQ(mean, 3);
    EXPECT_FALSE(getMean(std::vector<std::vector<std::vector<double>>>{{{}, {}}, {}}, mean));
    EXPECT_TRUE(getMean(std::vector<std::vector<std::vector<double>>>{{{1}, {2}}, {{6}}}, mean));
    EXPECT_EQ(mean, 3);
    EXPECT_TRUE(getMeanAndStdDev(std::vector<std::vector<double>>{{1}, {3}}, mean, sd));
    EXPECT_EQ(sd, 1);

    EXPECT_TRUE(getWMeanAndStdDev({1, 3}, {1, 3}, mean, sd));
    // Weights 1 and 3 give a mean of (1 + 9) / 4 = 2.5 and a variance of (1·1.5² + 3·0.5²) / 4 =
    // 0.75.
    EXPECT_EQ(mean, 2.5);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(0.75));
    // A negative weight, a zero weight sum, sizes that differ, or no values all make it return
    // false.
    EXPECT_FALSE(getWMean({1, 3}, {1, -1}, mean));
    EXPECT_FALSE(getWMean({1, 3}, {0, 0}, mean));
    EXPECT_FALSE(getWMean({1, 3}, {1}, mean));
    EXPECT_FALSE(getWMean({}, {}, mean));

    double mx, my, cov;
    EXPECT_TRUE(getMeansAndCov({1, 2, 3}, {2, 4, 6}, mx, my, cov));
    EXPECT_EQ(mx, 2);
    EXPECT_EQ(my, 4);
    // Covariance also divides by n: ((-1)(-2) + 0 + 1·2) / 3 = 4/3.
    EXPECT_DOUBLE_EQ(cov, 4.0 / 3);
    EXPECT_FALSE(getMeansAndCov({}, {1}, mx, my, cov));
}

TEST(StatToolsVectors, ProductsNormsAndScaling)
{
    // Only the common length counts: 1·3 + 2·4 = 11, and the 5 is ignored.
    EXPECT_EQ(getScalProd({1, 2}, {3, 4, 5}), 11);
    EXPECT_EQ(getScalProd(std::vector<double>{}, std::vector<double>{}), 0);
    EXPECT_EQ(getScalProd(std::vector<std::vector<double>>{{1, 2}, {3}}, {{1, 1}, {2}}), 9);
    EXPECT_EQ(abs(std::vector<double>{3, 4}), 5);
    EXPECT_EQ(abs(std::vector<double>{}), 0);
    EXPECT_EQ(abs(std::vector<std::vector<double>>{{3}, {4}}), 5);
    EXPECT_EQ(abs(std::vector<float>{3, 4}), 5.0f);

    std::vector<std::vector<double>> nested{{1, 2}, {3}};
    // Scaling, then adding: {1, 2} becomes {2, 4}, then {3, 5}.
    scaleVec(nested, 2);
    addVec(nested, 1);
    EXPECT_THAT(nested, ElementsAre(ElementsAre(3, 5), ElementsAre(7)));
    std::vector<float> f{1, 2};
    scaleVec(f, 0.5f);
    EXPECT_THAT(f, ElementsAre(0.5f, 1.0f));

    std::vector<double> v{3, 4};
    normalizeVec(v);
    EXPECT_THAT(v, ElementsAre(::testing::DoubleEq(0.6), ::testing::DoubleEq(0.8)));
    std::vector<double> zero{0, 0};
    normalizeVec(zero); // no direction: stays as it is instead of becoming NaN
    EXPECT_THAT(zero, ElementsAre(0, 0));
}

TEST(StatToolsVectors, StatisticalNormalisation)
{
    std::vector<double> v{1, 3};
    // The values are centred and then scaled to length 1: 1 and 3 become -1 and 1, each divided by
    // √2.
    EXPECT_TRUE(normalizeStatVec(v));
    EXPECT_DOUBLE_EQ(v[0], -std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(v[1], std::sqrt(0.5));
    std::vector<double> flat{2, 2, 2};
    // A constant vector has no spread, so it ends as zeros and false is returned.
    EXPECT_FALSE(normalizeStatVec(flat));
    EXPECT_THAT(flat, ElementsAre(0, 0, 0));
    std::vector<double> empty;
    EXPECT_FALSE(normalizeStatVec(empty));
    std::vector<std::vector<double>> nested{{1}, {3}};
    EXPECT_TRUE(normalizeStatVec(nested));
    EXPECT_DOUBLE_EQ(nested[1][0], std::sqrt(0.5));
}

TEST(StatToolsVectors, PlateausAlternate)
{
    std::vector<double> v{0, 5, 5, 5, 0};
    // In the run 5, 5, 5 the middle element gains 5e-9, a billionth of its value, so no two
    // neighbours stay equal.
    makeNoPlateau(v, 0, false);
    EXPECT_THAT(v, ElementsAre(0, 5, 5 + 5e-9, 5, 0));
    std::vector<double> below{1, 1, 1};
    makeNoPlateau(below, 2, false); // not above the threshold: untouched
    EXPECT_THAT(below, ElementsAre(1, 1, 1));
    std::vector<float> f{3, 3, 1};
    // For floats the step is 1e-5 relative, which is 3e-5 on 3. With the last argument true, the
    // first and last elements come out as the threshold 0.5.
    makeNoPlateau(f, 0.5f, true);
    EXPECT_THAT(f, ElementsAre(0.5f, 3 + 3e-5f, 0.5f));
}

TEST(StatToolsFuzzy, MembershipShapes)
{
    // Centre 10, left width 2, right width 4: 9 is half the left width away and 12 half the right
    // width, so both give 0.5.
    EXPECT_EQ(linPeak(10, 2, 4, 10), 1);
    EXPECT_EQ(linPeak(10, 2, 4, 9), 0.5);
    EXPECT_EQ(linPeak(10, 2, 4, 12), 0.5);
    EXPECT_EQ(linPeak(10, 2, 4, 20), 0);
    EXPECT_EQ(linPeak(10, 0, 0, 10), 1); // a zero width is still 1 at the centre

    // p holds the corners of a trapezoid that rises from 0 to 2, stays flat to 4 and falls to 8.
    // The linear shape rises in a straight line. The pi shape follows 2t² up to the midpoint of an
    // edge and 1 - 2(1 - t)² after it, so t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    const double p[4] = {0, 2, 4, 8};
    const struct { double x, lin, pi; } cases[] = {
        {-1, 0, 0}, {0, 0, 0}, {0.5, 0.25, 0.125}, {1, 0.5, 0.5}, {1.5, 0.75, 0.875}, {3, 1, 1},
        {4, 1, 1},  {6, 0.5, 0.5}, {7, 0.25, 0.125}, {8, 0, 0}, {9, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(linPeakArea(p, c.x), c.lin) << c.x;
        EXPECT_DOUBLE_EQ(fuzzyPiFunction(p, c.x), c.pi) << c.x;
    }
    // Zero-width edges give full membership at the corners themselves.
    const double step[4] = {0, 0, 1, 1};
    EXPECT_EQ(linPeakArea(step, 0), 1);
    EXPECT_EQ(fuzzyPiFunction(step, 0), 1);
    EXPECT_EQ(linPeakArea(step, 1), 1);

    // 2 + 0.25·(4 - 2) = 2.5. The normal density at its mean is 1/√(2π).
    EXPECT_EQ(interpValue(2, 4, 0.25), 2.5);
    EXPECT_DOUBLE_EQ(normalDistrib(0, 1, 0), 1 / std::sqrt(2 * M_PI));
}

TEST(StatToolsAreas, RelativePositions)
{
    // Gives the centre of cell x as a fraction of cells a..b, (x - a + 0.5) / (b - a + 1). So 3 in
    // 3..3 gives 0.5, 4 gives 1.5, and 5 in 0..10 gives 5.5 / 11.
    EXPECT_EQ(getAreaF(3, 3, 3), 0.5);
    EXPECT_EQ(getAreaF(3, 3, 4), 1.5);
    EXPECT_EQ(getAreaF(0, 10, 5), 0.5);
    EXPECT_EQ(getAreaInd(3, 3, 0.5), 3);
    EXPECT_EQ(getAreaInd(3, 3, 1.0), 3);
    EXPECT_EQ(getAreaInd(3, 3, 2.5), 5);
    EXPECT_EQ(getAreaInd(0, 10, 0.25), 3);
    // The continuous form has no half-cell shift: (2.5 - 1) / (3 - 1) = 0.75.
    EXPECT_EQ(getAreaFD(1.0, 3.0, 2.5), 0.75);
    // An index keeps its relative place when moved to the other area, and the end 10 maps to the
    // end 100.
    EXPECT_EQ(transfAreaInd(0, 10, 0, 100, 5), 50);
    EXPECT_EQ(transfAreaInd(0, 10, 0, 100, 10), 100);

    // An empty intersection comes back as lo 1 and hi 0, both for disjoint ranges and for a
    // reversed first range.
    const struct { int a1, b1, a2, b2, lo, hi; } cuts[] = {
        {0, 5, 6, 9, 1, 0}, {0, 5, 3, 9, 3, 5}, {0, 9, 2, 3, 2, 3}, {5, 4, 0, 9, 1, 0}, {5, 5, 5, 5, 5, 5},
    };
    for (const auto& c : cuts) {
        int lo, hi;
        getIntersect(c.a1, c.b1, c.a2, c.b2, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.a1 << " " << c.b1 << " " << c.a2 << " " << c.b2;
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(StatToolsAreasDeathTest, InvalidAreasAreFatal)
{
    // Each case runs in a child process: a reversed area, a zero-length continuous area, zero
    // areas for a non-empty range, and vectors of different sizes are all fatal.
    EXPECT_EXIT(getAreaF(5, 4, 4), ::testing::ExitedWithCode(1), "getAreaF - Invalid area");
    EXPECT_EXIT(getAreaFD(1.0, 1.0, 1.0), ::testing::ExitedWithCode(1), "getAreaFD - Invalid area");
    EXPECT_EXIT(getAreaInd(5, 4, 0.0), ::testing::ExitedWithCode(1), "getAreaInd - Invalid area");
    VecI s, e;
    EXPECT_EXIT(partitionAreas(0, 5, 0, s, e), ::testing::ExitedWithCode(1),
                "partitionAreas - Area count must be >= 1");
    std::vector<std::vector<int>> m;
    EXPECT_EXIT(getIntersectAreas({1, 2}, {3}, s, e, m), ::testing::ExitedWithCode(1),
                "getIntersectAreas - Invalid vector sizes");
}

TEST(StatToolsAreas, Partition)
{
    VecI s{7}, e{7};
    // Ten cells into four areas: the starts 0, 3, 5, 8 are 0, 2.5, 5, 7.5 with halves rounded up,
    // and each end is the next start minus 1.
    partitionAreas(0, 9, 4, s, e);
    EXPECT_EQ(s, (VecI{0, 3, 5, 8}));
    EXPECT_EQ(e, (VecI{2, 4, 7, 9}));
    // Three cells cannot form five areas, so each cell becomes its own area. The outputs are
    // replaced, not appended to.
    partitionAreas(0, 2, 5, s, e);
    EXPECT_EQ(s, (VecI{0, 1, 2}));
    EXPECT_EQ(e, (VecI{0, 1, 2}));
    partitionAreas(10, 10, 1, s, e);
    EXPECT_EQ(s, (VecI{10}));
    EXPECT_EQ(e, (VecI{10}));
    partitionAreas(5, 4, 0, s, e); // an empty range is no error, even with no areas asked
    EXPECT_TRUE(s.empty() && e.empty());
}

TEST(StatToolsAreas, ElementaryIntervals)
{
    VecI s, e;
    std::vector<VecI> m;
    // Areas 0..5 and 3..9 are split wherever either one begins or ends, and each piece lists the
    // areas that cover it.
    getIntersectAreas({0, 3}, {5, 9}, s, e, m);
    EXPECT_EQ(s, (VecI{0, 3, 6}));
    EXPECT_EQ(e, (VecI{2, 5, 9}));
    EXPECT_EQ(m, (std::vector<VecI>{{0}, {0, 1}, {1}}));
    // The gap between 0..5 and 10..15 becomes a piece covered by no area. The empty area 4..2 adds
    // no boundary.
    getIntersectAreas({0, 10, 4}, {5, 15, 2}, s, e, m); // the third area is empty
    EXPECT_EQ(s, (VecI{0, 6, 10}));
    EXPECT_EQ(e, (VecI{5, 9, 15}));
    EXPECT_EQ(m, (std::vector<VecI>{{0}, {}, {1}}));
    getIntersectAreas({}, {}, s, e, m);
    EXPECT_TRUE(s.empty() && e.empty() && m.empty());
}

TEST(StatToolsPlane, LengthDirectionAndQuarterTurn)
{
    EXPECT_EQ(abs(QPointF(3, 4)), 5);
    EXPECT_EQ(norm(QPointF(3, 4)), QPointF(0.6, 0.8));
    // A quarter turn: (x, y) becomes (-y, x).
    EXPECT_EQ(orthog(QPointF(1, 2)), QPointF(-2, 1));
}

TEST(StatToolsHelperCopies, QtVectors)
{
    int pos;
    // The QVector copies follow the same rules as the std::vector versions above, including
    // position -1 and INT_MAX for an empty input.
    EXPECT_EQ(MrvHelper::getMax(QVector<int>{1, 3, 3}, &pos), 3);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(MrvHelper::getMin(QVector<int>{}, &pos), INT_MAX);
    EXPECT_EQ(pos, -1);
    double mean, sd;
    EXPECT_TRUE(MrvHelper::getMeanAndStdDev(QVector<double>{1, 3}, mean, sd));
    EXPECT_EQ(sd, 1);
    EXPECT_FALSE(MrvHelper::getMean(QVector<double>{}, mean));
    QVector<double> v{1, 2};
    MrvHelper::scaleVec(v, 3);
    EXPECT_EQ(v, (QVector<double>{3, 6}));
}
