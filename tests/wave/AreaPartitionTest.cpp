/*
 * Checks AreaPartition, which spreads a number of points evenly over the unit interval on init and
 * then, with each iterate call, moves points into their lower and upper limits while stretching
 * the other points around each moved one. Iterate returns true once no point lies outside its
 * limits, and finish clamps whatever is still outside.
 */
#include "wave/AreaPartition.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AreaPartition, PointsInsideTheirLimitsStayWhereTheyAre)
{
    AreaPartition p;
    p.init({0, 0, 0}, {1, 1, 1});
    // Three points start at (k+1)/(n+1), that is 0.25, 0.5 and 0.75, all inside [0,1], so iterate
    // reports success at once and nothing moves.
    EXPECT_EQ(p.points, QVector<double>({0.25, 0.5, 0.75}));
    EXPECT_TRUE(p.iterate());
    EXPECT_EQ(p.points, QVector<double>({0.25, 0.5, 0.75}));
}

TEST(AreaPartition, SinglePointMovesOntoItsLimit)
{
    AreaPartition p;
    p.init({0.6}, {0.9});
    EXPECT_DOUBLE_EQ(p.points[0], 0.5);
    EXPECT_FALSE(p.iterate());
    EXPECT_DOUBLE_EQ(p.points[0], 0.6);
    EXPECT_TRUE(p.iterate());
}

TEST(AreaPartition, OthersAreStretchedAroundTheMovedPoint)
{
    AreaPartition p;
    // The points start at 1/3 and 2/3. Point 0 lies above its upper limit 0.2 and moves there, and
    // point 1 is rescaled from [1/3, 1] onto [0.2, 1]: 0.2 + (2/3 − 1/3)·0.8/(2/3) = 0.6.
    p.init({0.1, 0.1}, {0.2, 0.9});
    EXPECT_FALSE(p.iterate());
    EXPECT_DOUBLE_EQ(p.points[0], 0.2);
    EXPECT_NEAR(p.points[1], 0.6, 1e-12);
    EXPECT_TRUE(p.iterate());
}

TEST(AreaPartition, LargestViolationMovesFirstAndOrderIsKept)
{
    // Point 0 (at 1/3) must go down to 0.1; point 1 (at 2/3) must go up only slightly.
    AreaPartition p;
    p.init({0.0, 0.7}, {0.1, 1.0});
    EXPECT_FALSE(p.iterate());
    EXPECT_DOUBLE_EQ(p.points[0], 0.1);
    EXPECT_LT(p.points[0], p.points[1]);
    while (!p.iterate()) {
    }
    EXPECT_GE(p.points[1], 0.7);
}

TEST(AreaPartition, FinishClampsTheEvenSpreadAndRestartsOnInit)
{
    AreaPartition p;
    p.init({0.4, 0.0}, {0.9, 0.5});
    // The even spread 1/3, 2/3 is clamped straight into [0.4, 0.9] and [0, 0.5], giving 0.4 and
    // 0.5, and finish reports 2 here.
    EXPECT_EQ(p.finish(), 2);
    EXPECT_EQ(p.points, QVector<double>({0.4, 0.5}));
    p.init({0.0}, {1.0});
    EXPECT_EQ(p.points, QVector<double>({0.5}));
}

TEST(AreaPartition, PointsPushedToAnEndOfTheIntervalStayFinite)
{
    // A point whose limits are both 1 (or both 0) pushes its neighbours onto that end; moving one
    // of them off it again has nothing to stretch beyond the end.
    const struct {
        QVector<double> lower, upper;
    } cases[] = {
        {{1, 0, 0}, {1, 0.9, 1}},
        {{0, 0.1, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        AreaPartition p;
        p.init(c.lower, c.upper);
        // 2·(n − 1) steps leave each point room to move about twice.
        for (int step = 0; step < 2 * (p.numPoints - 1); ++step)
            p.iterate();
        for (double x : p.points)
            EXPECT_TRUE(std::isfinite(x)) << x;
        p.finish();
        for (int i = 0; i < p.numPoints; ++i) {
            EXPECT_GE(p.points[i], c.lower[i]);
            EXPECT_LE(p.points[i], c.upper[i]);
        }
    }
}

TEST(AreaPartitionDeathTest, MisuseIsFatal)
{
    AreaPartition p;
    EXPECT_DEATH(p.iterate(), "AreaPartition::iterate - Not init");
    EXPECT_DEATH(p.finish(), "AreaPartition::iterate - Not init");
    // An init with no points still leaves iterate refusing to run.
    p.init({}, {});
    EXPECT_DEATH(p.iterate(), "Not init");
    EXPECT_DEATH(p.init({0.1, 0.2}, {0.9}), "AreaPartition::init - Fewer upper than lower limits");
}
