/*
 * Tests CTempoMap, which maps whole-note rhythm time to seconds through segments. Each segment has
 * a start in rhythm time, a start in seconds and a tempo in seconds per whole note. setFromRhythmT
 * builds the segments, merging equal neighbouring tempos and keeping the first of repeated starts,
 * and scaleTempo rescales them. The conversions clamp negative input to 0, invalid input ends the
 * process with code 1, and loading an inconsistent archive fails and leaves the map as it was. The
 * free unit helpers are tested as well.
 */
#include "archiveTestTools.h"
#include "music/CTempoMap.h"

#include <gtest/gtest.h>

TEST(TempoMap, DefaultMapBothWays)
{
    const CTempoMap map;
    // The default map is 2 s per whole note, so 1 whole note is 2 s and 3 s is 1.5 whole notes.
    EXPECT_DOUBLE_EQ(map.rhythmT2Time(1.0), 2.0);
    EXPECT_DOUBLE_EQ(map.time2RhythmT(3.0), 1.5);
    EXPECT_DOUBLE_EQ(map.rhythmT2Time(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(map.time2RhythmT(-0.5), 0.0);
    // A time before 0 takes the first segment's tempo.
    EXPECT_DOUBLE_EQ(map.getTempoAtTime(-3), 2.0);

    const CTempoMap slow(4.0);
    EXPECT_DOUBLE_EQ(slow.time2RhythmT(2.0), 0.5);
}

TEST(TempoMap, SegmentsMergeAndSkip)
{
    CTempoMap map;
    // 0 and 0.25 share tempo 2 and merge. The segment at 0.5 starts at 0.5 * 2 = 1 s, so rhythm
    // time 1 is 1 + 0.5 * 1 = 1.5 s.
    map.setFromRhythmT({0, 0.25, 0.5}, {2.0, 2.0, 1.0});
    EXPECT_EQ(map.segRhythmT, (std::vector<double>{0, 0.5}));
    EXPECT_EQ(map.segTime, (std::vector<double>{0, 1.0}));
    EXPECT_EQ(map.segSPerRhT, (std::vector<double>{2.0, 1.0}));
    EXPECT_DOUBLE_EQ(map.rhythmT2Time(1.0), 1.5);
    EXPECT_DOUBLE_EQ(map.time2RhythmT(0.5), 0.25);

    // With the start 0.25 repeated, only its first tempo, 1, is kept.
    map.setFromRhythmT({0, 0.25, 0.25}, {2, 1, 1.5});
    EXPECT_EQ(map.segRhythmT, (std::vector<double>{0, 0.25}));
    EXPECT_EQ(map.segSPerRhT, (std::vector<double>{2, 1}));

    map.setFromRhythmT({0, 1, 3, 6}, {2, 1, 4, 4});
    // Tempos 4 and 4 merge first; halving gives 1, 0.5, 2 and segment times 0, 1 * 1 = 1 and 1 + 2
    // * 0.5 = 2.
    map.scaleTempo(0.5);
    EXPECT_EQ(map.segSPerRhT, (std::vector<double>{1, 0.5, 2}));
    EXPECT_EQ(map.segTime, (std::vector<double>{0, 1, 2}));
}

TEST(TempoMap, ConversionsAcrossSeveralSegments)
{
    CTempoMap map;
    // 1 whole note at 2 s, 2 at 1 s, then 3 s per whole note without end.
    map.setFromRhythmT({0, 1, 3}, {2, 1, 3});
    struct Case { double r, t, tempo; };
    const Case cases[] = {
        {0, 0, 2}, {0.5, 1, 2}, {1, 2, 1}, {2, 3, 1}, {3, 4, 3}, {5, 10, 3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(map.rhythmT2Time(c.r), c.t) << c.r;
        EXPECT_DOUBLE_EQ(map.time2RhythmT(c.t), c.r) << c.t;
        EXPECT_DOUBLE_EQ(map.getTempoAtRhythmT(c.r), c.tempo) << c.r;
        EXPECT_DOUBLE_EQ(map.getTempoAtTime(c.t), c.tempo) << c.t;
    }
    for (double r = 0; r < 8; r += 0.13)
        EXPECT_NEAR(map.time2RhythmT(map.rhythmT2Time(r)), r, 1e-12);
}

TEST(TempoMapDeathTest, InvalidInputIsFatal)
{
    EXPECT_EXIT(CTempoMap(0.0), ::testing::ExitedWithCode(1), "Invalid tempo value");
    CTempoMap map;
    EXPECT_EXIT(map.setFromRhythmT({0, 1}, {2}), ::testing::ExitedWithCode(1), "Invalid vector sizes");
    EXPECT_EXIT(map.setFromRhythmT({}, {}), ::testing::ExitedWithCode(1), "Invalid vector sizes");
    EXPECT_EXIT(map.setFromRhythmT({0.5}, {2}), ::testing::ExitedWithCode(1), "must be 0.0");
    EXPECT_EXIT(map.setFromRhythmT({0, 1}, {2, -1}), ::testing::ExitedWithCode(1), "Invalid tempo value");
    EXPECT_EXIT(map.scaleTempo(0), ::testing::ExitedWithCode(1), "Invalid tempo value");
}

TEST(TempoMap, UnitConversions)
{
    // 120 quarters per minute is 0.5 s per quarter, 2 s per whole note, and 500000 µs per quarter.
    EXPECT_DOUBLE_EQ(quPerMin2sPerRhT(120), 2.0);
    EXPECT_DOUBLE_EQ(sPerRhT2quPerMin(2.0), 120);
    EXPECT_DOUBLE_EQ(quPerMin2usPerQu(120), 500000);
    EXPECT_DOUBLE_EQ(usPerQu2quPerMin(500000), 120);
    EXPECT_DOUBLE_EQ(sPerRhT2usPerQu(2.0), 500000);
    EXPECT_DOUBLE_EQ(usPerQu2sPerRhT(500000), 2.0);
    // At 384 ticks per quarter, 1536 ticks are 4 quarters, one whole note.
    EXPECT_DOUBLE_EQ(tick2RhythmT(384, 1536), 1.0);
    EXPECT_EQ(rhythmT2Tick(384, 0.25), 384);
    // 1/3072 of a whole note is 384 * 4 / 3072 = 0.5 ticks.
    EXPECT_EQ(rhythmT2Tick(384, -1.0 / 3072), -1);  // halves away from zero
    EXPECT_EQ(rhythmT2Tick(384, 1.0 / 3072), 1);
}

TEST(TempoMap, ArchiveRoundTripAndBrokenMaps)
{
    CTempoMap map;
    map.setFromRhythmT({0, 1, 3}, {2, 1, 3});
    const QByteArray bytes = storeRecord(map);
    // A 4-byte version, then three vectors, each a 4-byte count and three 8-byte doubles.
    EXPECT_EQ(bytes.size(), 4 + 3 * (4 + 3 * 8));
    CTempoMap back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back.segRhythmT, map.segRhythmT);
    EXPECT_EQ(back.segTime, map.segTime);
    EXPECT_EQ(back.segSPerRhT, map.segSPerRhT);

    // Writes version 1 and three vectors by hand to build maps that setFromRhythmT could not
    // produce.
    auto stored = [](std::vector<double> r, std::vector<double> t, std::vector<double> s) {
        return writeBytes([&](CArchive& ar) {
            serInt32O(ar, 1);
            serializeVecDouble(ar, r);
            serializeVecDouble(ar, t);
            serializeVecDouble(ar, s);
        });
    };
    const QByteArray broken[] = {
        stored({}, {}, {}),                       // no segment: lookups would index nothing
        stored({0, 1}, {0}, {2, 1}),              // unequal sizes
        stored({0.5}, {0}, {2}),                  // first start not 0
        stored({0, 1}, {0, 2}, {2, 0}),           // tempo not positive
        stored({0, 1, 1}, {0, 2, 3}, {2, 1, 3}),  // starts not increasing
        stored({0, 1}, {0, -2}, {2, 1}),          // times not increasing
        bytes.left(bytes.size() - 8),             // truncated
    };
    for (const QByteArray& data : broken) {
        // Tempo 3 makes it visible that a failed load leaves the map unchanged.
        CTempoMap loaded(3.0);
        EXPECT_FALSE(loadRecord(data, loaded)) << data.toHex().toStdString();
        EXPECT_EQ(loaded.segSPerRhT, (std::vector<double>{3.0}));
    }
}
