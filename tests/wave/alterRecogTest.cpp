#include "wave/AlterRecog.h"

#include <gtest/gtest.h>

TEST(AlterRecog, SharpOrFlatFromNeighbours)
{
    struct Case { int fifths, pitch; std::vector<int> loud; int result; double strength; };
    const Case cases[] = {
        {0, 61, {2}, 1, 1.5},       // D sounds: C sharp leads up to it
        {0, 61, {0}, -1, 1.5},      // C sounds: D flat
        {0, 61, {0, 2}, 1, 3.0},    // equal votes: sharp
        {0, 60, {2}, 0, -1},        // scale tone
        {1, 66, {0, 2}, 0, -1},     // F sharp with one sharp
        {-6, 61, {2}, 0, -1},       // D flat in G flat major
        {2, 63, {4}, 1, 1.5},       // D major: E sounds, D sharp
        {0, 70, {9}, -1, 1.5},      // A sounds: B flat
        {0, 70, {11}, 1, 1.5},      // B sounds: A sharp
        {0, 73, {2}, 1, 1.5},       // octaves do not matter
        {0, -11, {0}, -1, 1.5},
    };
    for (const Case& c : cases) {
        QVector<double> ampl(12, 0.0);
        for (int p : c.loud)
            ampl[p] = 1.5;
        double strength = 99;
        EXPECT_EQ(AlterRecog::recogAlter(c.fifths, c.pitch, ampl, &strength), c.result)
            << c.fifths << " " << c.pitch;
        EXPECT_DOUBLE_EQ(strength, c.strength) << c.fifths << " " << c.pitch;
        EXPECT_EQ(AlterRecog::recogAlter(c.fifths, c.pitch, ampl), c.result);
    }
}

TEST(AlterRecogDeathTest, BrokenCallsAreFatal)
{
    EXPECT_EXIT(AlterRecog::recogAlter(7, 61, QVector<double>(12, 1.0)), ::testing::ExitedWithCode(1),
                "Invalid key");
    EXPECT_EXIT(AlterRecog::recogAlter(0, 61, QVector<double>(13, 1.0)), ::testing::ExitedWithCode(1),
                "Invalid ampl vector length");
}
