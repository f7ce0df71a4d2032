#include "wave/AreaPartition.h"

#include <gtest/gtest.h>

TEST(AreaPartition, PointsInsideTheirLimitsStayWhereTheyAre)
{
    AreaPartition p;
    p.init({0, 0, 0}, {1, 1, 1});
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
    EXPECT_EQ(p.finish(), 2);
    EXPECT_EQ(p.points, QVector<double>({0.4, 0.5}));
    p.init({0.0}, {1.0});
    EXPECT_EQ(p.points, QVector<double>({0.5}));
}

TEST(AreaPartitionDeathTest, UseWithoutPointsIsFatal)
{
    AreaPartition p;
    EXPECT_DEATH(p.iterate(), "AreaPartition::iterate - Not init");
    EXPECT_DEATH(p.finish(), "AreaPartition::iterate - Not init");
    p.init({}, {});
    EXPECT_DEATH(p.iterate(), "Not init");
}
