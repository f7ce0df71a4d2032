/*
 * Tests BeatTable: the data calcBeats2 derives from beat lines (origin, tempo map, upbeat, tempo
 * spline), bar arithmetic and quantising, sample-distance queries, turning markers into
 * beat-tracker input, archive round trips and refusals, and beat tracking from onset values. Most
 * tests start from upbeatTable, which fills beatLines and markers by hand and then runs
 * calcBeats2, so the derived fields checked afterwards reflect those lines. Archive tests build
 * raw bytes field by field with tableBytes, in the order the loader accepts, and compare
 * storeRecord output before and after a refused load to show the table was left untouched.
 */
#include "../music/archiveTestTools.h"
#include "beatTestTools.h"

#include "music/QuantRaster.h"
#include "score/BeatRecog3.h"
#include "score/BeatTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// 4/4 at 100 samples per second, lines every 50 samples from sample 120, the first on beat 2.
BeatTable upbeatTable()
{
    BeatTable table;
    table.init(1000, 0.01);
    for (int i = 0; i < 8; ++i) {
        // Bar and beat count on from beat 2 of bar 0: i = 2 gives bar 1, beat 0 at sample 220,
        // where the BarLine marker sits.
        const int beat = (2 + i) % 4;
        table.beatLines.append(BeatLine(120 + 50 * i, (2 + i) / 4, beat));
    }
    // Both markers lie exactly on beat lines (0 and 2), and markersConsistent is set by hand,
    // since no tracking produced them.
    table.markers = {BeatMarker(120, BeatMarker::AnyBeat), BeatMarker(220, BeatMarker::BarLine)};
    table.markersConsistent = true;
    // Fills originSample, tempoMap, upbeat and tempoSpline from the lines; without this call those
    // fields keep their defaults.
    table.calcBeats2();
    return table;
}

} // namespace

TEST(BeatTableDerived, UpbeatExample)
{
    BeatTable table = upbeatTable();
    EXPECT_EQ(table.originSample, 120);
    EXPECT_EQ(table.tempoMap.segSPerRhT, (std::vector<double>{2.0}));
    EXPECT_EQ(table.upbeat, rational(1, 2));
    EXPECT_EQ(table.barBegin(rational(0, 1)), rational(-1, 2));
    EXPECT_EQ(table.barEnd(rational(0, 1)), rational(1, 2));
    // The origin, 1.2 s, is rhythm time 0, so 0.5 is 1.2 + 0.5 × 2.0 = 2.2 s, the bar line at
    // sample 220. The test expects a negative rhythm time to give the origin time and a time
    // before the origin to give -1.0.
    EXPECT_DOUBLE_EQ(table.rhythmT2Time(0.5), 2.2);
    EXPECT_DOUBLE_EQ(table.rhythmT2Time(-3), 1.2);
    EXPECT_DOUBLE_EQ(table.time2RhythmT(1.0), -1.0);
    EXPECT_DOUBLE_EQ(table.time2RhythmT(2.2), 0.5);
    // One knot per interval at its middle, all at 120 beats per minute.
    ASSERT_EQ(table.tempoSpline.getX().size(), 7u);
    // Eight lines make seven intervals; the first knot is the middle of 120 and 170 samples, 1.45
    // s, and 0.5 s per beat is 120 beats per minute.
    EXPECT_DOUBLE_EQ(table.tempoSpline.getX()[0], 1.45);
    EXPECT_DOUBLE_EQ(table.tempoSpline.getValue(3.0), 120.0);
}

TEST(BeatTableDerived, BarArithmetic)
{
    const BeatTable table = upbeatTable();  // upbeat 1/2, 4/4
    struct Case { rational r, begin, end, inBar; bool beat; };
    // Bar lines lie at 1/2, 3/2, …; a time exactly on one gets that line as both begin and end,
    // with position 0. Beats are quarters counted from the bar line, so 3/4 is a beat and 5/8 is
    // not.
    const Case cases[] = {
        {rational(0, 1), rational(-1, 2), rational(1, 2), rational(1, 2), true},
        {rational(1, 2), rational(1, 2), rational(1, 2), rational(0, 1), true},
        {rational(5, 8), rational(1, 2), rational(3, 2), rational(1, 8), false},
        {rational(3, 4), rational(1, 2), rational(3, 2), rational(1, 4), true},
        // Negative times count as 0 for the bar borders; the position in the bar is not clamped.
        {rational(-1, 4), rational(-1, 2), rational(1, 2), rational(1, 4), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.barBegin(c.r), c.begin) << c.r.getD();
        EXPECT_EQ(table.barEnd(c.r), c.end) << c.r.getD();
        EXPECT_EQ(table.barRhythmT(c.r), c.inBar) << c.r.getD();
        EXPECT_EQ(table.isBeatRhythmT(c.r), c.beat) << c.r.getD();
    }
}

TEST(BeatTableDerived, QuantisesOntoTheBarGrid)
{
    BeatTable table = upbeatTable();
    table.upbeat = rational(1, 16);  // grid of eighths at -1/16, 1/16, 3/16, ...
    QuantRaster eighths;
    eighths.raster = 8;
    // Grid points are shifted by the upbeat: 0.2 is nearest 3/16 = 0.1875, and 0.125, exactly
    // halfway between 1/16 and 3/16, goes up, as 0.0 does.
    EXPECT_EQ(table.quantRhythmT(0.2, eighths), rational(3, 16));
    EXPECT_EQ(table.quantRhythmT(0.0, eighths), rational(1, 16));    // the half goes upward
    EXPECT_EQ(table.quantRhythmT(0.125, eighths), rational(3, 16));
    EXPECT_EQ(table.quantRhythmT(-0.1, eighths), rational(0, 1));    // -1/16 is lifted to 0

    // With no upbeat the grid starts at 0, and triplet eighths step by 1/12: 0.3 is nearer 4/12
    // than 3/12, while 0.26 stays at 3/12 = 1/4.
    table.upbeat = rational();
    QuantRaster triplets = eighths;
    triplets.triplet = true;
    EXPECT_EQ(table.quantRhythmT(0.1, triplets), rational(1, 12));
    EXPECT_EQ(table.quantRhythmT(0.3, triplets), rational(1, 3));
    EXPECT_EQ(table.quantRhythmT(0.26, triplets), rational(1, 4));
    EXPECT_EQ(table.quantRhythmT(0.126, eighths), rational(1, 8));
}

TEST(BeatTableDerived, FewerThanTwoLinesGiveTheDefaults)
{
    BeatTable table = upbeatTable();
    // Zero or one line leaves no interval to measure; the test expects the origin and upbeat reset
    // and the 2.0 s per rhythm unit of a default tempo map.
    for (int lines : {0, 1}) {
        table.beatLines.resize(lines);
        table.calcBeats2();
        EXPECT_EQ(table.originSample, 0);
        EXPECT_EQ(table.tempoMap.segSPerRhT, (std::vector<double>{2.0}));
        EXPECT_EQ(table.upbeat, rational());
        EXPECT_DOUBLE_EQ(table.time2RhythmT(3.0), CTempoMap().time2RhythmT(3.0));
    }
}

TEST(BeatTableQueries, SampleDistances)
{
    BeatTable table;
    table.init(100, 0.01);
    // The distances follow a tempo range of 50 to 300 beats per minute: a beat at 300 is 0.2 s =
    // 20 samples, a 4/4 bar at 50 is 4 × 1.2 s = 480; in 3/4 they become 60 and 360.
    EXPECT_EQ(table.minBeatSampleDist(), 20);
    EXPECT_EQ(table.maxBarSampleDist(), 480);
    table.musicTime = CMusicTime(3, 4);
    EXPECT_EQ(table.minBarSampleDist(), 60);
    EXPECT_EQ(table.maxBarSampleDist(), 360);
    EXPECT_DOUBLE_EQ(table.totalDur(), 1.0);
    // A fresh init puts the time signature back to its default, and distances below one sample are
    // raised to 1 while 1.6 rounds to 2.
    table.init(100, 0.5);
    EXPECT_EQ(table.minBeatSampleDist(), 1);  // 0.4 rounds to 0
    EXPECT_EQ(table.musicTime, CMusicTime());
    EXPECT_EQ(table.minBarSampleDist(), 2);   // 1.6
}

TEST(BeatTableQueries, ElementsAtSamples)
{
    const BeatTable table = upbeatTable();
    // Lookups need the exact sample: 145 falls between two lines, 0 and 1000 lie outside them, and
    // each gives -1.
    EXPECT_EQ(table.beatLineAtSample(120), 0);
    EXPECT_EQ(table.beatLineAtSample(470), 7);
    EXPECT_EQ(table.beatLineAtSample(145), -1);
    EXPECT_EQ(table.beatLineAtSample(0), -1);
    EXPECT_EQ(table.beatLineAtSample(1000), -1);
    EXPECT_EQ(table.beatMarkerAtSample(220), 1);
    EXPECT_EQ(table.beatMarkerAtSample(170), -1);
}

TEST(BeatTableTrackerInput, MarkersBecomeConstraints)
{
    BeatTable table;
    table.init(1000, 0.01);
    table.musicTime = CMusicTime(3, 4);  // the longest bar is 360 samples
    std::vector<double> measure(1000);
    // A varying measure, so the copy into onsetMeasure can be checked value by value.
    for (int i = 0; i < 1000; ++i)
        measure[i] = (i % 7) * 0.25;
    OnsetValues onsets;
    fillOnsets(onsets, measure);
    const QVector<BeatMarker> markers = {
        BeatMarker(-5, BeatMarker::BarLine), BeatMarker(100, BeatMarker::BarLine),
        BeatMarker(200, BeatMarker::AnyBeat), BeatMarker(400, BeatMarker::BarLine),
        BeatMarker(900, BeatMarker::BarLine), BeatMarker(1000, BeatMarker::AnyBeat),
    };
    BeatRecog3Param param;
    param.timeNum = 99;
    std::vector<double> onsetMeasure, distMeasure;
    std::vector<int> constraints, barConstraints;
    // getValuesForBeatRecog overwrites param from the table: the timeNum 99 becomes the numerator
    // 3, and the tempo limits are the 50 and 300 behind the sample distances.
    table.getValuesForBeatRecog(markers, onsets, param, onsetMeasure, distMeasure, constraints, barConstraints);

    EXPECT_EQ(param.sampleCount, 1000);
    EXPECT_DOUBLE_EQ(param.tick, 0.01);
    EXPECT_EQ(param.timeNum, 3);
    EXPECT_DOUBLE_EQ(param.minTempo, 50.0);
    EXPECT_DOUBLE_EQ(param.maxTempo, 300.0);
    EXPECT_EQ(onsetMeasure, measure);
    EXPECT_EQ(distMeasure, std::vector<double>(1000, quietLoudness));
    EXPECT_EQ(barConstraints, std::vector<int>(1000, -1));

    // 100 and 400 are closer than the longest bar: no bar line between them, and the beat
    // marker there must not become one. 400 and 900 are farther apart.
    struct Case { int sample, constraint; };
    // Markers at -5 and 1000 lie outside the 1000 samples and leave no mark on the samples checked
    // here.
    const Case cases[] = {
        {0, INT_MIN}, {99, INT_MIN}, {100, 0}, {101, -2}, {200, 4}, {399, -2}, {400, 0},
        {401, INT_MIN}, {899, INT_MIN}, {900, 0}, {999, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(constraints[c.sample], c.constraint) << c.sample;
}

TEST(BeatTableArchive, RoundTripKeepsStoredAndDerivedData)
{
    // calcBeats2 is run again after the change to 6/8 so the derived fields match the stored time
    // signature before they are compared after loading.
    BeatTable table = upbeatTable();
    table.musicTime = CMusicTime(6, 8);
    table.calcBeats2();
    const QByteArray bytes = storeRecord(table);

    BeatTable loaded;
    ASSERT_TRUE(loadRecord(bytes, loaded));
    EXPECT_EQ(loaded.sampleCount, table.sampleCount);
    EXPECT_EQ(loaded.sampleDur, table.sampleDur);
    EXPECT_EQ(loaded.musicTime, table.musicTime);
    EXPECT_EQ(loaded.markers, table.markers);
    EXPECT_EQ(loaded.beatLines, table.beatLines);
    EXPECT_TRUE(loaded.markersConsistent);
    EXPECT_EQ(loaded.originSample, table.originSample);
    EXPECT_EQ(loaded.upbeat, table.upbeat);
    EXPECT_EQ(loaded.tempoMap.segSPerRhT, table.tempoMap.segSPerRhT);
    EXPECT_EQ(loaded.tempoSpline.getX(), table.tempoSpline.getX());
    EXPECT_EQ(loaded.tempoSpline.getY(), table.tempoSpline.getY());
}

namespace {

struct StoredLine { int sample, bar, beat; };

// A table in the stored form, with every field chosen by the test.
QByteArray tableBytes(int version, int sampleCount, double sampleDur, int numerator,
                      const std::vector<std::pair<int, int>>& markers, const std::vector<StoredLine>& lines,
                      unsigned char elementVersion = 1, int markerCount = INT_MIN)
{
    // Written order: version, sample count, sample duration, a time signature of numerator/4,
    // marker count, then per marker an element version byte, sample and kind byte, then line count
    // and per line a version byte, sample, bar and beat, then a closing flag.
    return writeBytes([&](CArchive& ar) {
        serInt32O(ar, version);
        serInt32O(ar, sampleCount);
        double dur = sampleDur;
        serDouble(ar, dur);
        CMusicTime time(numerator, 4);
        time.serialize(ar);
        // INT_MIN means no forged count: the real number of markers is written.
        serInt32O(ar, markerCount != INT_MIN ? markerCount : int(markers.size()));
        for (const auto& m : markers) {
            serBYTEO(ar, elementVersion);
            serInt32O(ar, m.first);
            serBYTEO(ar, (unsigned char)m.second);
        }
        serInt32O(ar, int(lines.size()));
        for (const StoredLine& l : lines) {
            serBYTEO(ar, 1);
            serInt32O(ar, l.sample);
            serInt32O(ar, l.bar);
            serInt32O(ar, l.beat);
        }
        serBool8O(ar, true);
    });
}

} // namespace

TEST(BeatTableArchive, DamagedDataIsRefusedAndKeepsTheTable)
{
    const std::vector<StoredLine> good = {{10, 0, 3}, {60, 1, 0}, {110, 1, 1}};
    const QByteArray healthy = tableBytes(1, 500, 0.01, 4, {{10, 1}, {60, 0}}, good);
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"truncated", healthy.left(healthy.size() - 5)},
        {"negative sample count", tableBytes(1, -1, 0.01, 4, {}, good)},
        {"zero sample duration", tableBytes(1, 500, 0.0, 4, {}, good)},
        {"NaN sample duration", tableBytes(1, 500, std::nan(""), 4, {}, good)},
        {"invalid time signature", tableBytes(1, 500, 0.01, 0, {}, good)},
        {"forged marker count", tableBytes(1, 500, 0.01, 4, {{10, 1}}, good, 1, 100000000)},
        {"negative marker count", tableBytes(1, 500, 0.01, 4, {}, good, 1, -1)},
        {"unknown marker kind", tableBytes(1, 500, 0.01, 4, {{10, 2}}, good)},
        {"unsorted markers", tableBytes(1, 500, 0.01, 4, {{60, 0}, {10, 1}}, good)},
        {"two markers on one sample", tableBytes(1, 500, 0.01, 4, {{10, 0}, {10, 1}}, good)},
        {"lines not increasing", tableBytes(1, 500, 0.01, 4, {}, {{10, 0, 3}, {10, 1, 0}})},
        {"lines decreasing", tableBytes(1, 500, 0.01, 4, {}, {{60, 1, 0}, {10, 1, 1}})},
        {"negative line sample", tableBytes(1, 500, 0.01, 4, {}, {{INT_MIN, 0, 0}, {INT_MAX, 1, 0}})},
        {"beat beyond the bar", tableBytes(1, 500, 0.01, 4, {}, {{10, 0, 4}, {60, 1, 0}})},
        {"negative bar", tableBytes(1, 500, 0.01, 4, {}, {{10, -1, 0}, {60, 1, 0}})},
    };
    BeatTable reference;
    ASSERT_TRUE(loadRecord(healthy, reference));
    ASSERT_EQ(reference.beatLines.size(), 3);
    // The first line, on beat 3 of 4, gives an upbeat of 3/4, as beat 2 gave 1/2 in upbeatTable.
    EXPECT_EQ(reference.upbeat, rational(3, 4));

    // Each case starts from the same filled table; equal bytes after a refused load show no stored
    // field changed, and originSample shows a derived one kept too.
    for (const Case& c : cases) {
        BeatTable table = upbeatTable();
        const QByteArray before = storeRecord(table);
        EXPECT_FALSE(loadRecord(c.bytes, table)) << c.what;
        EXPECT_EQ(storeRecord(table), before) << c.what;
        EXPECT_EQ(table.originSample, 120) << c.what;
    }
}

TEST(BeatTableArchive, BeatsContinuedOverAPickupMayBeginBeforeTheRecording)
{
    BeatTable table;
    ASSERT_TRUE(loadRecord(tableBytes(1, 500, 0.01, 4, {}, {{-20, 0, 3}, {30, 1, 0}, {80, 1, 1}}), table));
    EXPECT_EQ(table.originSample, -20);
    EXPECT_EQ(table.upbeat, rational(3, 4));
    // More than the longest bar (4 beats at 50 per minute: 480 samples) before the start is damage.
    EXPECT_FALSE(loadRecord(tableBytes(1, 500, 0.01, 4, {}, {{-481, 0, 3}, {30, 1, 0}}), table));
}

TEST(BeatTableArchive, NewerVersionsThrowAndKeepTheTable)
{
    const std::vector<StoredLine> lines = {{10, 0, 3}, {60, 1, 0}};
    // A header version of 2 and a marker element version of 2 must each throw rather than return
    // false.
    const QByteArray cases[] = {
        tableBytes(2, 500, 0.01, 4, {{10, 1}}, lines),
        tableBytes(1, 500, 0.01, 4, {{10, 1}}, lines, 2),
    };
    for (const QByteArray& bytes : cases) {
        BeatTable table = upbeatTable();
        const QByteArray before = storeRecord(table);
        EXPECT_THROW(loadRecord(bytes, table), WrongVersionException);
        EXPECT_EQ(storeRecord(table), before);
    }
}

TEST(BeatTableTracking, APickupBeforeTheFirstBeatGetsBeatsOfItsOwn)
{
    // Beats every 0.6 s from 0.4 s, and a softer note at 0.1 s, half a beat before the first:
    // the beats are continued backwards to -0.2 s, so the note is an eighth-note pickup.
    const int n = 700;
    std::vector<double> measure = pulseMeasure(n, 40, 60);
    // 0.4 is weaker than the pulses, so it counts as a pickup note rather than a beat.
    measure[10] = 0.4;
    OnsetValues onsets;
    fillOnsets(onsets, measure);
    BeatTable table;
    table.init(n, 0.01);
    table.calcBeats(onsets);
    ASSERT_GE(table.beatLines.size(), 3);
    // The line at -20 is the beat at 40 continued one period of 60 backwards.
    EXPECT_EQ(table.beatLines[0].sample, -20);
    EXPECT_EQ(table.beatLines[1].sample, 40);
    // Rhythm time 0 is the first line at -0.2 s, so 0.1 s, half a 0.6 s beat later, is half a
    // quarter: 0.125.
    EXPECT_NEAR(table.time2RhythmT(0.1), 0.125, 0.01);
    EXPECT_EQ(table.upbeat, rational(table.beatLines[0].beat, 4));
}

TEST(BeatTableTracking, BeatsAfterTheLastNoteKeepItsTempo)
{
    // Notes every 0.6 s up to 3.2 s, then only faint ripples every 0.35 s as the sound dies
    // away: the beats go on every 0.6 s instead of following the ripples.
    const int n = 700, first = 20, period = 60, last = 320;
    std::vector<double> measure = pulseMeasure(last + 1, first, period);
    measure.resize(n, 0.0);
    // Ripples of 0.03 every 35 samples begin 35 samples after the last note and run to the end.
    for (int t = last + 35; t < n; t += 35)
        measure[t] = 0.03;
    OnsetValues onsets;
    fillOnsets(onsets, measure);
    BeatTable table;
    table.init(n, 0.01);
    table.calcBeats(onsets);
    std::vector<int> samples;
    for (const BeatLine& l : table.beatLines)
        samples.push_back(l.sample);
    // The expected ticks continue every 60 samples from the first note to the end, ignoring the
    // 35-sample ripples.
    EXPECT_EQ(samples, pulseTicks(n, first, period));
}
