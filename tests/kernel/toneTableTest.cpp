/*
 * Checks ToneTable, which keeps, for each voice, a list of tones with sample times, rhythm times
 * in whole notes and notation times, plus sort indexes and time maps derived from them. The
 * helpers build a steady beat grid, single tones and a two-voice sample table, and pass tables
 * through CArchive over a QDataStream in both directions. The tests follow the order the code
 * needs: tones are set, updateSortsMaps rebuilds the lookups, and only then do calcQuantTones or
 * calcScoreTones read them. Archives are checked for round trips, for newer versions refused by
 * exception, and for damaged data that must leave the target untouched.
 */
#include "kernel/recogDoc/RecogSelTone.h"
#include "kernel/recogDoc/ToneTable.h"

#include "CArchive.h"
#include "score/BeatTable.h"
#include "score/VoiceTable.h"
#include "wave/NeuroRecogTone.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// 10 s at 100 samples per second; a beat every 50 samples (120 quarters per minute) from
// sample 100 on, which is the rhythm origin and a bar line. A quarter is 50 samples.
BeatTable steadyBeats()
{
    BeatTable beats;
    beats.init(1000, 0.01);
    // The loop runs for i = 0..17, so there are 18 beats; the bar is 1 + i/4 and the beat within
    // it is i % 4. Bar 1 therefore holds samples 100, 150, 200 and 250, and bar 2 starts at 300.
    for (int i = 0; 100 + 50 * i < 1000; ++i)
        beats.beatLines.append(BeatLine(100 + 50 * i, 1 + i / 4, i % 4));
    // Runs once, after every beat line is appended, so whatever it derives sees the complete list.
    beats.calcBeats2();
    return beats;
}

// Sets only the pitch and the sample span; every other field keeps the default of ToneTableTone's
// constructor.
ToneTableTone tone(int pitch, int start, int end)
{
    ToneTableTone t;
    t.pitch = pitch;
    t.startSample = start;
    t.endSample = end;
    return t;
}

// The counterpart of tone() for rhythm and notation times; pitch and samples stay at their
// defaults.
ToneTableTone rhythmTone(rational start, rational end, rational scoreStart, rational scoreEnd)
{
    ToneTableTone t;
    t.rhythmStart = start;
    t.rhythmEnd = end;
    t.scoreStart = scoreStart;
    t.scoreEnd = scoreEnd;
    return t;
}

QByteArray store(ToneTable& table)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The second argument is true here and false in load(), so it picks writing versus reading.
    CArchive ar(&stream, true, true);
    table.serialize(ar);
    return bytes;
}

// Loads into `table`; returns whether the archive stayed healthy.
bool load(const QByteArray& bytes, ToneTable& table)
{
    QDataStream stream(bytes);
    CArchive ar(&stream, false, true);
    table.serialize(ar);
    // Damaged data shows up only as an unhealthy archive; a newer version instead throws
    // WrongVersionException out of serialize, which the version test expects.
    return ar.isOk();
}

// Two voices: voice 0 with three tones stored out of time order, voice 1 with one.
ToneTable sampleTable()
{
    // Voice 0's sample starts are 300, 100 and 150 and its rhythm starts 3/8, default and 1/4, so
    // both sort orders come out as indexes 1, 2, 0. Pitches 21 and 108 and velocities 0 and 127
    // sit at the edges of the accepted ranges.
    ToneTable table;
    table.init(2);
    table.recogParams.sharpness = 3;
    table.key = CMusicKey(-2, true);
    table.globalQuant.raster = 16;
    ToneTableTone high = tone(108, 300, 350);
    high.alter = -1;
    high.rhythmStart = rational(3, 8);
    high.rhythmEnd = rational(1, 2);
    // Notation times do not count in tone equality, so this value is checked on its own after the
    // round trip.
    high.scoreStart = rational(11, 32);
    ToneTableTone low = tone(21, 100, 200);
    low.velocity = 0;
    low.alter = 0;
    low.rhythmEnd = rational(1, 2);
    ToneTableTone mid = tone(64, 150, 400);
    mid.velocity = 127;
    mid.rhythmStart = rational(1, 4);
    mid.rhythmEnd = rational(5, 4);
    table.tones[0] = {high, low, mid};
    table.tones[1] = {tone(72, 0, 1)};
    table.scoreDiffFlags = {true, false};
    return table;
}

// Where the stored table's voice count lies: behind version and settings.
int voiceCountOffset()
{
    // An empty table stores only its version and settings and then two 32-bit counts, voice count
    // and flag count, both zero. In a stored sample table, voice 0's tone count follows the voice
    // count at +4 and its first tone at +8.
    ToneTable empty;
    empty.init(0);
    return store(empty).size() - 8;  // voice count, flag count
}

void expectSameTable(const ToneTable& a, const ToneTable& b)
{
    // Compares only the stored content; the sort indexes and maps are left to the tests that need
    // them.
    EXPECT_EQ(a.recogParams, b.recogParams);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.globalQuant, b.globalQuant);
    EXPECT_EQ(a.tones, b.tones);
    EXPECT_EQ(a.scoreDiffFlags, b.scoreDiffFlags);
}

}  // namespace

TEST(ToneTableBasics, NewTableHasOneEmptyVoiceAndTheInitialGlobalQuantisation)
{
    // A default-constructed table already has one voice, with its flag and lookup slots sized to
    // match.
    ToneTable table;
    ASSERT_EQ(table.tones.size(), 1);
    EXPECT_TRUE(table.tones[0].isEmpty());
    EXPECT_EQ(table.globalQuant.raster, 8);
    EXPECT_EQ(table.globalQuant.rest0, 8);
    EXPECT_EQ(table.globalQuant.triplet, 0);
    EXPECT_EQ(table.globalQuant.minChordTimeMs, 0);
    EXPECT_EQ(table.scoreDiffFlags, QVector<bool>({false}));
    EXPECT_FALSE(table.isScoreDiff());
    EXPECT_EQ(table.sortBySample.size(), 1);
    EXPECT_EQ(table.rhythmMaps.size(), 1);

    table = sampleTable();
    // init resets everything, not just the voice count: tones, key, recognition parameters and
    // flags return to their defaults, and the maps are resized to 3.
    table.init(3);
    EXPECT_EQ(table.tones, QVector<QVector<ToneTableTone>>(3));
    EXPECT_EQ(table.key, CMusicKey());
    EXPECT_EQ(table.recogParams, NeuroRecogParams());
    EXPECT_EQ(table.scoreDiffFlags, QVector<bool>(3, false));
    EXPECT_EQ(table.sampleMaps.size(), 3);
}

TEST(ToneTableBasics, ToneEqualityIgnoresOnlyTheNotationTimes)
{
    const std::function<void(ToneTableTone&)> changes[] = {
        [](ToneTableTone& t) { t.pitch = 61; },          [](ToneTableTone& t) { t.velocity = 99; },
        [](ToneTableTone& t) { t.alter = -1; },          [](ToneTableTone& t) { t.startSample = 7; },
        [](ToneTableTone& t) { t.endSample = 9; },       [](ToneTableTone& t) { t.rhythmStart = rational(1, 8); },
        [](ToneTableTone& t) { t.rhythmEnd = rational(1, 2); },
    };
    // Each lambda changes one field of a default tone; every one of them must break equality.
    for (size_t i = 0; i < std::size(changes); ++i) {
        ToneTableTone changed;
        changes[i](changed);
        EXPECT_NE(changed, ToneTableTone()) << "change " << i;
    }
    ToneTableTone notation;
    notation.scoreStart = rational(1, 32);
    notation.scoreEnd = rational(3, 4);
    EXPECT_EQ(notation, ToneTableTone());

    // Built from a recognised tone with pitch, alter, start and end; its velocity comes out as
    // 100.
    const ToneTableTone recognised(NeuroRecogTone(67, -1, 20, 45));
    ToneTableTone expected = tone(67, 20, 45);
    expected.alter = -1;
    EXPECT_EQ(recognised, expected);
    EXPECT_EQ(recognised.velocity, 100);
}

TEST(ToneTableSync, SamplesFollowTheRhythmTimesInsideTheRecording)
{
    // Rhythm time 0 sits at sample 100 and a quarter is 50 samples, so 1/2 whole = 2 quarters
    // lands at 100 + 100 = 200, as the second case expects.
    const BeatTable beats = steadyBeats();
    struct Case {
        rational start, end;
        int startSample, endSample;
    };
    const Case cases[] = {
        {rational(0, 1), rational(1, 4), 100, 150},          // from the origin, one quarter
        {rational(1, 2), rational(3, 4), 200, 250},
        {rational(-1, 4), rational(1, 4), 100, 150},      // before the first beat: the origin
        {rational(1, 4), rational(1, 4), 150, 151},       // end on the start: one sample
        {rational(1, 4), rational(1, 16), 150, 151},      // end before the start
        {rational(17, 4), rational(20, 4), 950, 1000},    // end past the recording
        {rational(30, 1), rational(31, 1), 999, 1000},          // entirely past it: the last sample
        {rational(1, 300), rational(1, 100), 101, 102},   // 0.6667 and 2 samples: halves round up
    };
    for (const Case& c : cases) {
        ToneTableTone t;
        t.rhythmStart = c.start;
        t.rhythmEnd = c.end;
        // Derives startSample and endSample from rhythmStart and rhythmEnd through the beat table;
        // the cases cover clamping to the origin, to the last sample and to a minimum span of one
        // sample.
        t.syncSamples(beats);
        EXPECT_EQ(t.startSample, c.startSample) << c.start.getD() << ".." << c.end.getD();
        EXPECT_EQ(t.endSample, c.endSample) << c.start.getD() << ".." << c.end.getD();
    }
}

TEST(ToneTableDerived, SortsAndMapsFindTheTonesOfEachVoice)
{
    ToneTable table = sampleTable();
    // Voice -1 stands for all voices; the two flags pick the sample-time and rhythm-time lookups.
    table.updateSortsMaps(-1, true, true);
    EXPECT_EQ(table.sortBySample[0], QVector<int>({1, 2, 0}));
    EXPECT_EQ(table.sortByRhythm[0], QVector<int>({1, 2, 0}));
    EXPECT_EQ(table.sortBySample[1], QVector<int>({0}));

    const TimeObjMap<int>& bySample = table.sampleMaps[0];
    // Spans are half-open: tone 1 covers 100..200 and tone 2 covers 150..400, so 99 and 400 find
    // nothing and 399 still finds tone 2. Indexes come back in sort order, hence {2, 0} at 320.
    EXPECT_TRUE(bySample.objsAt(99).empty());
    EXPECT_EQ(bySample.objsAt(100), std::vector<int>({1}));
    EXPECT_EQ(bySample.objsAt(160), std::vector<int>({1, 2}));
    EXPECT_EQ(bySample.objsAt(320), std::vector<int>({2, 0}));
    EXPECT_EQ(bySample.objsAt(399), std::vector<int>({2}));
    EXPECT_TRUE(bySample.objsAt(400).empty());

    const TimeObjMap<double>& byRhythm = table.rhythmMaps[0];
    // Rhythm spans in whole notes: tone 1 covers 0..0.5, tone 2 covers 0.25..1.25 and tone 0
    // covers 0.375..0.5.
    EXPECT_EQ(byRhythm.objsAt(0.3), std::vector<int>({1, 2}));
    EXPECT_EQ(byRhythm.objsAt(0.45), std::vector<int>({1, 2, 0}));
    EXPECT_EQ(byRhythm.objsAt(1.0), std::vector<int>({2}));

    // Rebuilding one voice and one kind leaves the rest as it was.
    table.tones[0][1].startSample = 500;
    table.tones[0][1].endSample = 600;
    table.tones[1][0].startSample = 50;
    table.tones[1][0].endSample = 60;
    // Only voice 0's sample lookups are rebuilt: the new order by start is 150, 300, 500, i.e.
    // indexes 2, 0, 1. Voice 1 still maps its old span 0..1, so sample 55 finds nothing there, and
    // the rhythm map keeps its old entries.
    table.updateSortsMaps(0, true, false);
    EXPECT_EQ(table.sortBySample[0], QVector<int>({2, 0, 1}));
    EXPECT_EQ(table.sampleMaps[0].objsAt(550), std::vector<int>({1}));
    EXPECT_EQ(table.rhythmMaps[0].objsAt(0.3), std::vector<int>({1, 2}));
    EXPECT_TRUE(table.sampleMaps[1].objsAt(55).empty());
}

TEST(ToneTableQuant, RhythmTimesComeFromTheBeatsAndReachTheRightTones)
{
    const BeatTable beats = steadyBeats();
    VoiceTable voices;
    voices.init(2);
    ToneTable table;
    table.init(2);
    // Stored in reverse time order, so a mix-up of sort position and index shows.
    table.tones[0] = {tone(62, 150, 250), tone(60, 100, 150)};
    table.tones[1] = {tone(60, 100, 130), tone(64, 20, 60), tone(65, 100, 101)};
    // calcQuantTones walks the sample sort index, so the index must be rebuilt after the tones are
    // replaced.
    table.updateSortsMaps(-1, true, false);

    table.calcQuantTones(0, beats, voices);
    // Stored index 1 spans samples 100..150, the origin plus one quarter; index 0 spans 150..250,
    // from 1/4 to 3/4.
    EXPECT_EQ(table.tones[0][1].rhythmStart, rational(0, 1));
    EXPECT_EQ(table.tones[0][1].rhythmEnd, rational(1, 4));
    EXPECT_EQ(table.tones[0][0].rhythmStart, rational(1, 4));
    EXPECT_EQ(table.tones[0][0].rhythmEnd, rational(3, 4));
    EXPECT_EQ(table.tones[1][0], tone(60, 100, 130)) << "voice 1 was not asked for";

    // A tone that ends before the origin lasts one sample from it, like a one-sample tone there.
    ToneTable single;
    single.init(2);
    single.tones[1] = {tone(64, 20, 60)};
    single.updateSortsMaps(-1, true, false);
    single.calcQuantTones(1, beats, voices);
    ToneTable reference;
    reference.init(2);
    reference.tones[1] = {tone(64, 100, 101)};
    reference.updateSortsMaps(-1, true, false);
    reference.calcQuantTones(1, beats, voices);
    EXPECT_EQ(single.tones[1][0].rhythmStart, reference.tones[1][0].rhythmStart);
    EXPECT_EQ(single.tones[1][0].rhythmEnd, reference.tones[1][0].rhythmEnd);
    EXPECT_GT(single.tones[1][0].rhythmEnd, single.tones[1][0].rhythmStart);

    // A voice's own raster wins over the global one: 0.15 whole notes on eighths and quarters.
    table.tones[1] = {tone(60, 100, 130)};
    // The tone spans 30 samples, 0.6 quarter or 0.15 whole. Under the table's default raster of 8
    // that rounds to 1/8 (0.125); once voice 1 gets raster 4, it rounds to 1/4.
    table.updateSortsMaps(1, true, false);
    table.calcQuantTones(1, beats, voices);
    EXPECT_EQ(table.tones[1][0].rhythmEnd, rational(1, 8));
    voices.values()[1].quant.raster = 4;
    table.calcQuantTones(1, beats, voices);
    EXPECT_EQ(table.tones[1][0].rhythmEnd, rational(1, 4));
}

TEST(ToneTableScore, FlagsAndListsExactlyTheTonesWhoseNotationDiffers)
{
    const BeatTable beats = steadyBeats();
    ToneTable table;
    table.init(3);
    const rational none;
    // Voice 0 lies on the notation grid; in voice 1 the second stored tone ends off it.
    table.tones[0] = {rhythmTone(rational(1, 4), rational(1, 2), none, none),
                      rhythmTone(rational(0, 1), rational(1, 4), none, none)};
    table.tones[1] = {rhythmTone(rational(1, 2), rational(3, 4), none, none),
                      rhythmTone(rational(0, 1), rational(51, 100), none, none)};
    table.updateSortsMaps(-1, true, true);
    // Fills the notation times of every voice and sets each voice's flag when any of its tones'
    // notation differs from its rhythm times; voice 2 holds no tones, so its flag stays false.
    table.calcScoreTones(-1, beats);

    EXPECT_EQ(table.scoreDiffFlags, QVector<bool>({false, true, false}));
    EXPECT_TRUE(table.isScoreDiff());
    EXPECT_EQ(table.tones[0][0].scoreStart, rational(1, 4));
    EXPECT_EQ(table.tones[0][0].scoreEnd, rational(1, 2));
    EXPECT_EQ(table.tones[1][1].scoreStart, rational(0, 1));
    // The rhythm end 51/100 is off the grid and becomes 1/2 in the notation, which is why voice 1
    // is flagged.
    EXPECT_EQ(table.tones[1][1].scoreEnd, rational(1, 2));
    // The list names each differing tone by voice and stored index.
    EXPECT_EQ(table.scoreDiffTones(), QVector<RecogSelTone>({RecogSelTone(1, 1)}));

    // Aligned again, the flag clears; an unflagged voice contributes nothing even when it differs.
    table.tones[1][1].rhythmEnd = rational(1, 2);
    table.tones[0][0].scoreEnd = rational(5, 8);
    // Only voice 1 is recalculated. Voice 0 now differs, but its flag stays false from the first
    // pass, so scoreDiffTones skips it.
    table.calcScoreTones(1, beats);
    EXPECT_FALSE(table.isScoreDiff());
    EXPECT_TRUE(table.scoreDiffTones().isEmpty());
}

TEST(ToneTableArchive, RoundTripKeepsTonesSettingsAndFlagsAndRebuildsTheLookups)
{
    ToneTable written = sampleTable();
    const QByteArray bytes = store(written);

    ToneTable oneToneMore = sampleTable();
    oneToneMore.tones[1].append(ToneTableTone());
    // Each extra tone adds 45 bytes: a version byte, a two-byte pitch, velocity and alter bytes,
    // two 32-bit sample times and four rationals stored as 32-bit numerator/denominator pairs. The
    // offsets patched in the damage test follow this layout.
    EXPECT_EQ(store(oneToneMore).size() - bytes.size(), 45);

    ToneTable read;
    ASSERT_TRUE(load(bytes, read));
    expectSameTable(read, written);
    EXPECT_EQ(read.tones[0][0].scoreStart, rational(11, 32)) << "notation times are stored as they are";
    EXPECT_EQ(read.tones[0][0].pitch, 108);
    EXPECT_EQ(read.tones[0][2].velocity, 127);

    ToneTable fresh = read;
    fresh.updateSortsMaps(-1, true, true);
    // Loading rebuilds the sort indexes and maps itself; they must equal a fresh rebuild of the
    // same tones.
    EXPECT_EQ(read.sortBySample, fresh.sortBySample);
    EXPECT_EQ(read.sortByRhythm, fresh.sortByRhythm);
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(read.sampleMaps[v].times, fresh.sampleMaps[v].times);
        EXPECT_EQ(read.sampleMaps[v].objs, fresh.sampleMaps[v].objs);
        EXPECT_EQ(read.rhythmMaps[v].times, fresh.rhythmMaps[v].times);
        EXPECT_EQ(read.rhythmMaps[v].objs, fresh.rhythmMaps[v].objs);
    }
}

TEST(ToneTableArchive, NewerVersionsAreRefusedAndTheTableStays)
{
    ToneTable written = sampleTable();
    const QByteArray bytes = store(written);
    const int firstTone = voiceCountOffset() + 8;
    struct Case {
        const char* what;
        int offset;
    };
    const Case cases[] = {{"table version", 0}, {"tone version", firstTone}};
    for (const Case& c : cases) {
        QByteArray newer = bytes;
        // Offset 0 is the table's version byte and firstTone is the first tone's version byte; 2
        // is above the version this code writes.
        newer[c.offset] = 2;
        ToneTable target;
        EXPECT_THROW(load(newer, target), WrongVersionException) << c.what;
        // The throw happens before the target is changed, so it still equals a default table.
        expectSameTable(target, ToneTable());
    }
}

TEST(ToneTableArchive, DamagedDataMarksTheArchiveAndLeavesTheTableUnchanged)
{
    ToneTable written = sampleTable();
    const QByteArray bytes = store(written);
    const int voicesAt = voiceCountOffset();
    const int firstTone = voicesAt + 8;
    // Copies the host bytes of an int, so the patched fields are written in the same form the
    // archive read them in.
    const auto int32 = [](int v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto patched = [&](int offset, const QByteArray& with) {
        QByteArray b = bytes;
        b.replace(offset, with.size(), with);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray data;
    };
    const Case cases[] = {
        {"negative voice count", patched(voicesAt, int32(-1))},
        {"voice count beyond the data", patched(voicesAt, int32(1 << 30))},
        {"tone count beyond the data", patched(voicesAt + 4, int32(1 << 26))},
        {"negative tone count", patched(voicesAt + 4, int32(-3))},
        {"end before start", patched(firstTone + 9, int32(200))},
        {"negative start", patched(firstTone + 5, int32(-5))},
        {"pitch above 127", patched(firstTone + 1, QByteArray::fromHex("c800"))},
        {"negative velocity", patched(firstTone + 3, QByteArray::fromHex("fb"))},
        {"alter 2", patched(firstTone + 4, QByteArray::fromHex("02"))},
        {"zero denominator", patched(firstTone + 17, int32(0))},
        {"truncated in a tone", bytes.left(firstTone + 20)},
        {"truncated in the flags", bytes.left(bytes.size() - 1)},
        {"empty", QByteArray()},
    };
    // Each target starts with one tone and built lookups, so a partial load would show in the
    // content or in the sort index.
    for (const Case& c : cases) {
        ToneTable target;
        target.tones[0] = {tone(50, 1, 2)};
        target.updateSortsMaps(-1, true, true);
        const ToneTable before = target;
        EXPECT_FALSE(load(c.data, target)) << c.what;
        expectSameTable(target, before);
        EXPECT_EQ(target.sortBySample, before.sortBySample) << c.what;
    }
}

TEST(ToneTableArchive, AFlagListOfAnotherLengthIsFittedToTheVoices)
{
    ToneTable written = sampleTable();
    written.scoreDiffFlags = {true, false, true};
    ToneTable read;
    ASSERT_TRUE(load(store(written), read));
    // A longer flag list is cut to the voice count, and an empty one is padded with false.
    EXPECT_EQ(read.scoreDiffFlags, QVector<bool>({true, false}));

    written.scoreDiffFlags.clear();
    ASSERT_TRUE(load(store(written), read));
    EXPECT_EQ(read.scoreDiffFlags, QVector<bool>({false, false}));
}

TEST(ToneTableSelTone, ArchiveOrderAndVersion)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        CArchive ar(&stream, true, true);
        RecogSelTone(3, 17).serialize(ar);
    }
    // A version byte, then the voice as a 32-bit value, then the tone index.
    EXPECT_EQ(bytes, QByteArray::fromHex("01" "03000000" "11000000"));
    RecogSelTone read;
    {
        QDataStream stream(bytes);
        CArchive ar(&stream, false, true);
        read.serialize(ar);
    }
    EXPECT_EQ(read, RecogSelTone(3, 17));
    bytes[0] = 2;
    QDataStream stream(bytes);
    CArchive ar(&stream, false, true);
    EXPECT_THROW(read.serialize(ar), WrongVersionException);

    // Ordering compares the voice first and the index only on a tie; equal pairs are not less than
    // each other.
    EXPECT_LT(RecogSelTone(0, 9), RecogSelTone(1, 0));
    EXPECT_LT(RecogSelTone(1, 2), RecogSelTone(1, 3));
    EXPECT_FALSE(RecogSelTone(1, 3) < RecogSelTone(1, 3));
}

TEST(ToneTableDeathTest, InvalidVoicesAndStaleSortIndexesAreFatal)
{
    const BeatTable beats = steadyBeats();
    ToneTable table;
    table.init(2);
    // Valid voices here are 0 and 1, with -1 for all; anything else, and a negative count for
    // init, ends the process with code 1 and the quoted message.
    EXPECT_EXIT(table.updateSorts(2, true, true), ::testing::ExitedWithCode(1), "Invalid voice");
    EXPECT_EXIT(table.calcScoreTones(-2, beats), ::testing::ExitedWithCode(1), "Invalid voice");
    EXPECT_EXIT(table.init(-1), ::testing::ExitedWithCode(1), "Negative voice count");
    // New tones without a rebuilt sort index would be read out of range.
    table.tones[0] = {tone(60, 0, 10)};
    EXPECT_EXIT(table.calcScoreTones(0, beats), ::testing::ExitedWithCode(1), "Sort index out of date");
}
