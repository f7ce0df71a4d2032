/*
 * Checks the small system helpers: the tick clock in both of its modes and its MrvHelper twin,
 * waits that are given no positive time, the logical CPU count, the replaceable keyboard-modifier
 * query, the scaling of integer and floating rectangles, and the nested-vector resize helpers.
 */
#include "sysTools.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SysToolsClock, TickSecondsNeverDecreaseInEitherMode)
{
    for (int mode : {0, 1}) {
        setTickSecsMode(mode);
        double previous = getTickSecs();
        EXPECT_GE(previous, 0.0);
        for (int i = 0; i < 1000; ++i) {
            const double now = getTickSecs();
            EXPECT_GE(now, previous);
            previous = now;
        }
    }
    // Mode 0 is set again at the end so that later tests read the clock in that mode.
    setTickSecsMode(0);
    const double before = MrvHelper::getTickSecs();
    EXPECT_GE(MrvHelper::getTickSecs(), before);
}

TEST(SysToolsClock, WaitsWithoutPositiveTimeReturnTheStartTime)
{
    msleep(0);
    msleep(-5);
    const double before = getTickSecs();
    // The result lies between the two tick readings taken around the call, so a negative wait
    // returns at once with the time it began.
    const double end = waitGUI(-1, false);
    EXPECT_GE(end, before);
    EXPECT_LE(end, getTickSecs());
    const double helperEnd = MrvHelper::waitGUI(0, true);
    EXPECT_LE(helperEnd, MrvHelper::getTickSecs());
}

TEST(SysToolsSystem, ProcessorsAndModifierQuery)
{
    EXPECT_GE(getNumLogCPUs(), 1);
    EXPECT_EQ(queryKeyboardModifiersX(), Qt::NoModifier);
    setKeyboardModifierQuery([] { return Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier); });
    EXPECT_EQ(queryKeyboardModifiersX(), Qt::ShiftModifier | Qt::AltModifier);
    // Passing nullptr removes the custom query, and the answer falls back to no modifiers.
    setKeyboardModifierQuery(nullptr);
    EXPECT_EQ(queryKeyboardModifiersX(), Qt::NoModifier);
}

TEST(SysToolsSystem, ScaledRectanglesScaleTheirEdges)
{
    EXPECT_EQ(scaledRectCoords(2, QRect(1, 1, 3, 3)), QRect(2, 2, 6, 6));
    // 1.5 times 1 is 1.5, which the integer form rounds up to 2 in both position and size; the
    // QRectF form keeps 1.5 and 3 exactly.
    EXPECT_EQ(scaledRectCoords(1.5, QRect(1, 1, 1, 1)), QRect(2, 2, 2, 2));
    EXPECT_EQ(scaledRectCoords(1.5, QRectF(1, 2, 1, 2)), QRectF(1.5, 3, 1.5, 3));
}

TEST(SysToolsContainers, ResizeKeepsValuesAndFillsNewOnes)
{
    std::vector<std::vector<int>> v;
    resize2D(v, 2, 3, 7);
    EXPECT_EQ(v, (std::vector<std::vector<int>>{{7, 7, 7}, {7, 7, 7}}));
    v[0][0] = 1;
    resize2D(v, 1, 4, 9);
    // Shrinking to one row keeps v[0]'s old cells (1, 7, 7) and pads only the new fourth cell with
    // the new fill 9.
    EXPECT_EQ(v, (std::vector<std::vector<int>>{{1, 7, 7, 9}}));
    // A negative row count empties the vector instead of failing.
    resize2D(v, -1, 4, 9);
    EXPECT_TRUE(v.empty());

    struct Plain16 {
        double a, b;
    };
    std::vector<std::vector<std::vector<Plain16>>> v3;
    resize3D(v3, 2, 1, 3, Plain16{1, 2});
    ASSERT_EQ(v3.size(), 2u);
    ASSERT_EQ(v3[1].size(), 1u);
    ASSERT_EQ(v3[1][0].size(), 3u);
    EXPECT_EQ(v3[1][0][2].b, 2);

    std::vector<std::vector<std::vector<std::vector<unsigned char>>>> v4;
    // The fill is cast so that its type matches the innermost element type of v4.
    resize4D(v4, 1, 2, 3, 4, (unsigned char)5);
    EXPECT_EQ(v4[0][1][2], (std::vector<unsigned char>{5, 5, 5, 5}));
}
