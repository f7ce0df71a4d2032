/*
 * Tests OnsetValues, which keeps, for each level, segment borders plus per-pitch tone events and
 * amplitudes over one pitch range, together with per-sample amplitude and onset curves. Most tests
 * fill one shared example with fillExample and query it through lookups that take a standard pitch
 * frequency; the lookups shift the pitch index by the nearest whole semitone between that
 * frequency and the one given to init. The archive tests write the example with store and read it
 * back with load. They check a byte-exact round trip, and that damaged or newer data leaves the
 * target as it was. Layout gives the byte offsets that the damage cases write into.
 */
#include "wave/OnsetValues.h"

#include "CArchive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

// With the lowest pitch at 60, the twelve rows run from index 0 for C to 11, so in the example
// index 2 is D, 4 is E and 7 is G.
const int MIN_PITCH = 60; // pitch index = pitch class
const int NUM_PITCHES = 12;
const int NUM_SAMPLES = 100;
// Only this level gets segments, so level 0 stays empty and checks the answers for a level without
// segments.
const int LEVEL = 1;
// Also passed to init, so lookups with FRQ read the rows without a shift, while 2 * FRQ shifts
// them by twelve.
const double FRQ = 440.0;

using Events = std::vector<std::vector<ToneSegmEvent>>;
using Ampl = std::vector<std::vector<float>>;

// Level 1 with three segments starting at samples 10, 40 and 70:
//   C   onset in segment 0 (piano), sounding on through 1 and 2
//   C#  onset in segment 2 (piano), D loud in the same segment
//   E   onset in segment 1 played by both families
//   G   offset in segment 2
void fillExample(OnsetValues& v)
{
    // The pitch range is inclusive: 60 to 71 gives exactly NUM_PITCHES rows.
    v.init(MIN_PITCH, MIN_PITCH + NUM_PITCHES - 1, FRQ, NUM_SAMPLES);
    Events ev(NUM_PITCHES, std::vector<ToneSegmEvent>(3));
    Ampl ampl(NUM_PITCHES, std::vector<float>(3, 0.f));
    // C starts with an onset (kind 0) by instrument set 1, the piano, then keeps sounding (kind 2)
    // with amplitudes falling from 2 to 1 to 0.5.
    ev[0] = {{0, 1}, {2, 1}, {2, 1}};
    ampl[0] = {2.f, 1.f, 0.5f};
    // C sharp gets its onset in the last segment; D (row 2) only gets amplitude 3 there and no
    // event, which the spelling test uses as the louder neighbour.
    ev[1][2] = {0, 1};
    ampl[1][2] = 1.f;
    ampl[2][2] = 3.f;
    // Set 3 holds both families, so lookups give each of them half of the amplitude 4.
    ev[4][1] = {0, 3};
    ampl[4][1] = 4.f;
    // Kind 1 is an offset; its amplitude 5 later counts for no instrument.
    ev[7][2] = {1, 1};
    ampl[7][2] = 5.f;
    // Four borders close three segments (10 to 40, 40 to 70, 70 to 100); the last border equals
    // the sample count, which the "last border" damage case breaks.
    v.setSegments(LEVEL, {10, 40, 70, NUM_SAMPLES}, ev, ampl);

    // The curve rises by 0.5 per sample, so its maximum 99 * 0.5 = 49.5 comes back as
    // maxSampleOnsetMeasure.
    std::vector<float> curve(NUM_SAMPLES);
    for (int i = 0; i < NUM_SAMPLES; ++i)
        curve[size_t(i)] = float(i) * 0.5f;
    // 3.5 is read back as fullAmpl in the round-trip test.
    v.setAmplCurves(3.5, curve, curve, curve);
    v.setOnsetMeasure(curve);
}

QByteArray store(OnsetValues& v)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream ds(&buf);
    // The second CArchive argument is true here and false in load; it picks writing or reading.
    CArchive ar(&ds, true, true);
    v.serialize(ar);
    // QBuffer writes straight into bytes, so the array is complete once serialize returns.
    return bytes;
}

// Loads into v; returns whether the archive stayed healthy.
bool load(const QByteArray& bytes, OnsetValues& v)
{
    // QBuffer needs a non-const array, and the copy keeps the caller's bytes untouched.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QDataStream ds(&buf);
    CArchive ar(&ds, false, true);
    v.serialize(ar);
    // A refused archive reports false here; a newer version throws instead and never reaches this
    // line.
    return ar.isOk();
}

void putInt32(QByteArray& bytes, int offset, qint32 value)
{
    // Overwrites four bytes in little-endian order, the same order the assertions read with
    // qFromLittleEndian.
    qToLittleEndian(value, bytes.data() + offset);
}

// Byte offsets of the fields of the stored example.
struct Layout {
    // Three 4-byte fields, with the pitch count at 12, then the 8-byte standard pitch at 16, come
    // before the sample count at 24.
    static const int numSamples = 4 + 4 + 4 + 4 + 8;
    static const int stdPitchFrq = 4 + 4 + 4 + 4;
    // After the sample count comes an 8-byte value, and then the first curve's count, which must
    // equal NUM_SAMPLES.
    static const int curves = 4 + 4 + 4 + 4 + 8 + 4 + 8;
    // Four curves, each a count and 100 floats, plus four more bytes. Then comes the level count
    // 5, followed by one segment count per level, so level 1's count sits at +8.
    static const int numSegments = curves + 4 * (4 + 4 * NUM_SAMPLES) + 4;
    // Skips the level count and the five segment counts.
    static const int borders = numSegments + 4 + 5 * 4;
    // Level 1 holds four borders, the others one.
    static const int level1Borders = borders + 4 + (4 + 4) + 4;
    // Skips the level count of the borders, four levels with one border each (count plus value)
    // and level 1 with its count and four borders.
    static const int events = borders + 4 + 4 * (4 + 4) + (4 + 4 * 4);
    // Level 0 has no segments: its rows are just their counts. level1Events is the pitch
    // count of level 1, followed by the segment count of its first row.
    static const int level1Events = events + 4 + 4 + NUM_PITCHES * 4;
};

} // namespace

// Before init the range is 21 to 108 (88 pitches). After init every curve is flat, the smoothed
// sum sits at 0.0001 rather than zero, and each level has one border at 0 and no segments.
TEST(OnsetValuesBasics, InitGivesFlatCurvesAndNoSegments)
{
    OnsetValues v;
    EXPECT_EQ(v.minPitch(), 21);
    EXPECT_EQ(v.numPitches(), 88);
    v.init(30, 40, 442.0, 5);
    EXPECT_EQ(v.numPitches(), 11);
    EXPECT_EQ(v.numSamples(), 5);
    EXPECT_EQ(v.stdPitchFrq(), 442.0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v.sampleAmplSum(i), 0.f);
        EXPECT_EQ(v.sampleAmplSumSm2(i), 0.0001f);
        EXPECT_EQ(v.sampleOnsetMeasure(i), 0.f);
    }
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        EXPECT_EQ(v.numSegments(level), 0);
        EXPECT_EQ(v.segmentBorder(level), std::vector<int>({0}));
    }
    std::vector<int> out;
    // With no segments, filtering still returns the closing border index 0.
    v.getFilteredSegments(0, {0, 1}, 0, 10, 442.0, out);
    EXPECT_EQ(out, std::vector<int>({0}));
}

TEST(OnsetValuesBasics, EventByteForm)
{
    // Each case pairs a single stored byte with the kind and instrument set it must read back as.
    struct Case {
        unsigned char byte;
        int kind;
        int instrSet;
    };
    const Case cases[] = {{0x05, 1, 1}, {0x0E, 2, 3}, {0x04, 0, 1}, {0x02, 2, 0}};
    for (const Case& c : cases) {
        QByteArray bytes;
        {
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            QDataStream ds(&buf);
            CArchive ar(&ds, true, true);
            ToneSegmEvent(c.kind, c.instrSet).serialize(ar);
        }
        EXPECT_EQ(bytes, QByteArray(1, char(c.byte)));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QDataStream ds(&buf);
        CArchive ar(&ds, false, true);
        ToneSegmEvent e;
        e.serialize(ar);
        EXPECT_EQ(e, ToneSegmEvent(c.kind, c.instrSet)) << int(c.byte);
    }
}

// segmentAmplSum adds one instrument's share over the pitches below the given index and clamps
// that index. So 0 gives 0, -5 acts as 0, and 21 acts as 12. In segment 1 the piano gets C's 1
// plus half of E's 4, which is 3.
TEST(OnsetValuesLookup, InstrumentSharesAndBoundarySums)
{
    OnsetValues v;
    fillExample(v);
    // Segment 1: C carries on as piano (1), E is shared by both families (4 / 2 each).
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 0, 0, 1, FRQ), 0.f);
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 0, NUM_PITCHES, 1, FRQ), 3.f);
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 1, NUM_PITCHES, 1, FRQ), 2.f);
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 0, -5, 1, FRQ), 0.f);
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 0, NUM_PITCHES + 9, 1, FRQ), 3.f);
    EXPECT_FLOAT_EQ(v.segmentAmpl(LEVEL, 0, 4, 1, FRQ), 2.f);
    EXPECT_FLOAT_EQ(v.segmentAmpl(LEVEL, 1, 4, 1, FRQ), 2.f);
    EXPECT_FLOAT_EQ(v.segmentAmpl(LEVEL, 1, 0, 1, FRQ), 0.f);
    EXPECT_FLOAT_EQ(v.segmentAmplAllInstrs(LEVEL, 4, 1, FRQ), 4.f);
    // Segment 2: the offset's amplitude and D (no tone) belong to no instrument.
    EXPECT_FLOAT_EQ(v.segmentAmpl(LEVEL, 0, 7, 2, FRQ), 0.f);
    EXPECT_FLOAT_EQ(v.segmentAmpl(LEVEL, 0, 2, 2, FRQ), 0.f);
    // 1.5 is C's 0.5 plus C sharp's 1; G's 5 and D's 3 are left out.
    EXPECT_FLOAT_EQ(v.segmentAmplSum(LEVEL, 0, NUM_PITCHES, 2, FRQ), 1.5f);

    // segmentAmplArea sums one pitch over an inclusive range of segments for the listed
    // instruments. E over 0..2 gives 4, C for the piano gives 2 + 1 + 0.5 = 3.5, and a reversed
    // range gives 0.
    EXPECT_FLOAT_EQ(v.segmentAmplArea(LEVEL, {0, 1}, 4, 0, 2, FRQ), 4.f);
    EXPECT_FLOAT_EQ(v.segmentAmplArea(LEVEL, {0}, 0, 0, 2, FRQ), 3.5f);
    EXPECT_FLOAT_EQ(v.segmentAmplArea(LEVEL, {0}, 0, 2, 1, FRQ), 0.f);
    // Pitches below index 1 (only C), piano, segments 0 and 1: 2 + 1 = 3.
    EXPECT_FLOAT_EQ(v.segmentAmplSumArea(LEVEL, {0}, 1, 0, 1, FRQ), 3.f);
}

TEST(OnsetValuesLookup, StandardPitchShiftMovesThePitchIndex)
{
    OnsetValues v;
    fillExample(v);
    // One octave up: index -8 reads index 4 (E in segment 1).
    EXPECT_EQ(v.segmentEvent(LEVEL, -8, 1, 2 * FRQ), ToneSegmEvent(0, 3));
    EXPECT_EQ(v.segmentEvent(LEVEL, 4, 1, 2 * FRQ), ToneSegmEvent(2, 0));
    EXPECT_EQ(v.segmentEvent(LEVEL, 4, 1, FRQ), ToneSegmEvent(0, 3));
    // The shift is the nearest whole semitone.
    EXPECT_EQ(v.segmentEvent(LEVEL, 3, 1, FRQ * std::pow(2.0, 0.51 / 12)), ToneSegmEvent(0, 3));
    EXPECT_EQ(v.segmentEvent(LEVEL, 4, 1, FRQ * std::pow(2.0, -0.49 / 12)), ToneSegmEvent(0, 3));
    EXPECT_EQ(v.segmentEvent(LEVEL, 5, 1, FRQ * std::pow(2.0, -0.51 / 12)), ToneSegmEvent(0, 3));
    // A frequency without a pitch leaves the values where they are.
    EXPECT_EQ(v.segmentEvent(LEVEL, 4, 1, 0.0), ToneSegmEvent(0, 3));
    EXPECT_FLOAT_EQ(v.segmentAmplAllInstrs(LEVEL, -8, 1, 2 * FRQ), 4.f);
    EXPECT_FLOAT_EQ(v.segmentAmplAllInstrs(LEVEL, 4, 1, 2 * FRQ), 0.f);
}

TEST(OnsetValuesLookup, IndicesOutsideTheTablesGiveNeutralResults)
{
    OnsetValues v;
    fillExample(v);
    struct Case {
        int level, pitch, segment;
    };
    // Pitches -1 and 12, segments -1, 3 (the segment count) and 1000, levels -1 and 5, and level 0
    // without segments all give the neutral answers: kind 2 with an empty set, amplitude 0,
    // alteration 1, no on- or offsets.
    const Case cases[] = {{LEVEL, -1, 1}, {LEVEL, NUM_PITCHES, 1}, {LEVEL, 4, -1}, {LEVEL, 4, 3},
                          {LEVEL, 4, 1000}, {-1, 4, 1}, {5, 4, 1}, {0, 4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(v.segmentEvent(c.level, c.pitch, c.segment, FRQ), ToneSegmEvent(2, 0));
        EXPECT_EQ(v.segmentAmplAllInstrs(c.level, c.pitch, c.segment, FRQ), 0.f);
        EXPECT_EQ(v.segmentAmpl(c.level, 0, c.pitch, c.segment, FRQ), 0.f);
        EXPECT_EQ(v.segmentAlter(c.level, 0, c.pitch, c.segment, FRQ), 1);
        EXPECT_FALSE(v.segmentHasOnOffsets(c.level, {0, 1}, c.pitch, c.pitch, c.segment, FRQ));
    }
    EXPECT_EQ(v.segmentAmpl(LEVEL, 5, 4, 1, FRQ), 0.f); // no such instrument
    std::vector<int> out;
    v.getFilteredSegments(9, {0, 1}, 0, NUM_PITCHES - 1, FRQ, out);
    EXPECT_EQ(out, std::vector<int>({0}));
    EXPECT_EQ(v.sampleAmplSum(-1), 0.f);
    EXPECT_EQ(v.sampleOnsetMeasure(NUM_SAMPLES), 0.f);
    // numSegments does not clamp: an invalid level ends the process with code 1 and this message,
    // so EXPECT_EXIT runs it in a child process.
    EXPECT_EXIT(v.numSegments(5), ::testing::ExitedWithCode(1), "OnsetValues::numSegments - Invalid level");
}

TEST(OnsetValuesLookup, OnAndOffsetsPerInstrument)
{
    OnsetValues v;
    fillExample(v);
    const double f = FRQ;
    // The arguments after the instrument list are the first and last pitch, then the segment. C's
    // onset belongs to the piano only, and in segment 1 C just sounds on.
    EXPECT_TRUE(v.segmentHasOnOffsets(LEVEL, {0}, 0, 0, 0, f));
    EXPECT_FALSE(v.segmentHasOnOffsets(LEVEL, {1}, 0, 0, 0, f));
    EXPECT_FALSE(v.segmentHasOnOffsets(LEVEL, {0}, 0, 0, 1, f)); // C sounds on
    EXPECT_TRUE(v.segmentHasOnOffsets(LEVEL, {1}, 4, 4, 1, f));
    EXPECT_TRUE(v.segmentHasOnOffsets(LEVEL, {0}, 7, 7, 2, f)); // the offset
    EXPECT_FALSE(v.segmentHasOnOffsets(LEVEL, {1}, 7, 7, 2, f));

    std::vector<int> out;
    // The result lists the border indices of segments with an on- or offset and always ends with
    // the last border index 3. Wind has one only in segment 1, the piano in all three, and pitches
    // 9 to 11 have none.
    v.getFilteredSegments(LEVEL, {1}, 0, NUM_PITCHES - 1, f, out);
    EXPECT_EQ(out, std::vector<int>({1, 3}));
    v.getFilteredSegments(LEVEL, {0}, 0, NUM_PITCHES - 1, f, out);
    EXPECT_EQ(out, std::vector<int>({0, 1, 2, 3}));
    v.getFilteredSegments(LEVEL, {0, 1}, 9, 11, f, out);
    EXPECT_EQ(out, std::vector<int>({3}));
}

TEST(OnsetValuesLookup, NewOnsetCutsTheToneOfTheInstrumentBefore)
{
    OnsetValues v;
    v.init(MIN_PITCH, MIN_PITCH + NUM_PITCHES - 1, FRQ, NUM_SAMPLES);
    Events ev(NUM_PITCHES, std::vector<ToneSegmEvent>(2));
    // Both rows have amplitude 1. The piano onset in segment 1 also counts as an event for the
    // wind, because it ends the wind tone there.
    ev[3] = {{0, 2}, {0, 1}}; // a wind tone, then a piano onset of the same pitch
    v.setSegments(0, {0, 50, NUM_SAMPLES}, ev, Ampl(NUM_PITCHES, std::vector<float>(2, 1.f)));
    EXPECT_TRUE(v.segmentHasOnOffsets(0, {1}, 3, 3, 1, FRQ));
    EXPECT_TRUE(v.segmentHasOnOffsets(0, {0}, 3, 3, 1, FRQ));
}

TEST(OnsetValuesLookup, SpellingOfOnsetTones)
{
    OnsetValues v;
    fillExample(v);
    // C sharp / D flat in C major with D loud in its segment: sharp; C itself is a scale tone.
    EXPECT_EQ(v.segmentAlter(LEVEL, 0, 1, 2, FRQ), 1);
    EXPECT_EQ(v.segmentAlter(LEVEL, 0, 0, 0, FRQ), 1);
    // In E flat major (-3) the pitch class 1 is no scale tone either and gets a decision.
    int alterEs = v.segmentAlter(LEVEL, -3, 1, 2, FRQ);
    EXPECT_TRUE(alterEs == 1 || alterEs == -1);
    // In D major (2) C sharp is a scale tone: nothing decided.
    EXPECT_EQ(v.segmentAlter(LEVEL, 2, 1, 2, FRQ), 1);

    // With C loud instead of D the same black key is written as D flat.
    OnsetValues w;
    w.init(MIN_PITCH, MIN_PITCH + NUM_PITCHES - 1, FRQ, NUM_SAMPLES);
    Events ev(NUM_PITCHES, std::vector<ToneSegmEvent>(1));
    Ampl ampl(NUM_PITCHES, std::vector<float>(1, 0.f));
    ev[1][0] = {0, 1};
    ampl[1][0] = 1.f;
    ampl[0][0] = 3.f;
    w.setSegments(0, {0, NUM_SAMPLES}, ev, ampl);
    EXPECT_EQ(w.segmentAlter(0, 0, 1, 0, FRQ), -1);
    // An octave retuning transposes the key by 12 semitones: the same signature.
    EXPECT_EQ(w.segmentAlter(0, 0, -11, 0, 2 * FRQ), -1);
}

// Writing the loaded copy again must give the same bytes, and every lookup must match for each
// pitch, segment, instrument and key from -6 to 6.
TEST(OnsetValuesArchive, RoundTripKeepsEveryTable)
{
    OnsetValues v;
    fillExample(v);
    QByteArray bytes = store(v);
    OnsetValues w;
    ASSERT_TRUE(load(bytes, w));
    EXPECT_EQ(store(w), bytes);
    EXPECT_EQ(w.numSamples(), NUM_SAMPLES);
    EXPECT_EQ(w.fullAmpl(), 3.5);
    EXPECT_EQ(w.maxSampleOnsetMeasure(), 49.5f);
    EXPECT_EQ(w.segmentBorder(LEVEL), std::vector<int>({10, 40, 70, NUM_SAMPLES}));
    for (int p = 0; p < NUM_PITCHES; ++p)
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(w.segmentEvent(LEVEL, p, s, FRQ), v.segmentEvent(LEVEL, p, s, FRQ));
            for (int instr = 0; instr < 2; ++instr)
                EXPECT_EQ(w.segmentAmplSum(LEVEL, instr, p, s, FRQ), v.segmentAmplSum(LEVEL, instr, p, s, FRQ));
            for (int key = -6; key <= 6; ++key)
                EXPECT_EQ(w.segmentAlter(LEVEL, key, p, s, FRQ), v.segmentAlter(LEVEL, key, p, s, FRQ));
        }
}

TEST(OnsetValuesArchive, DamagedDataIsRefusedAndChangesNothing)
{
    OnsetValues v;
    fillExample(v);
    const QByteArray good = store(v);
    // The stored form, field by field where the damage goes.
    auto at = [&good](int offset) { return qFromLittleEndian<qint32>(good.constData() + offset); };
    // These assertions pin the Layout offsets to the stored example, so a change of format fails
    // here before any damage is written.
    ASSERT_EQ(at(0), 1);
    ASSERT_EQ(at(12), NUM_PITCHES);
    ASSERT_EQ(at(Layout::numSamples), NUM_SAMPLES);
    ASSERT_EQ(at(Layout::curves), NUM_SAMPLES);
    ASSERT_EQ(at(Layout::numSegments), 5);
    ASSERT_EQ(at(Layout::numSegments + 8), 3);
    ASSERT_EQ(at(Layout::level1Borders + 4), 40);
    ASSERT_EQ(at(Layout::level1Borders + 12), NUM_SAMPLES);
    ASSERT_EQ(at(Layout::events), 5);
    ASSERT_EQ(at(Layout::level1Events), NUM_PITCHES);
    ASSERT_EQ(at(Layout::level1Events + 4), 3);
    // After level 1's pitch count come twelve rows of a count and three one-byte events, then
    // three more levels of twelve empty rows. The amplitude tables follow: a level count, five
    // levels each with a pitch count and twelve row counts, and level 1's 36 floats.
    ASSERT_EQ(good.size(), Layout::level1Events + 4 + NUM_PITCHES * (4 + 3) + 3 * (4 + NUM_PITCHES * 4)
                               + 4 + 5 * (4 + NUM_PITCHES * 4) + NUM_PITCHES * 3 * 4);
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"truncated", [](QByteArray& b) { b.truncate(b.size() / 2); }},
        {"cut in the last table", [](QByteArray& b) { b.chop(3); }},
        {"sample count", [](QByteArray& b) { putInt32(b, Layout::numSamples, 99); }},
        {"negative curve count", [](QByteArray& b) { putInt32(b, Layout::curves, -1); }},
        {"huge curve count", [](QByteArray& b) { putInt32(b, Layout::curves, 0x7fffffff); }},
        {"segment count", [](QByteArray& b) { putInt32(b, Layout::numSegments + 4 + 4, 2); }},
        {"borders not increasing", [](QByteArray& b) { putInt32(b, Layout::level1Borders + 4, 5); }},
        {"last border", [](QByteArray& b) { putInt32(b, Layout::level1Borders + 12, 90); }},
        {"four levels of events", [](QByteArray& b) { putInt32(b, Layout::events, 4); }},
        {"huge pitch count", [](QByteArray& b) { putInt32(b, Layout::level1Events, 0x7fffffff); }},
        {"missing pitch rows", [](QByteArray& b) { putInt32(b, Layout::level1Events, 2); }},
        {"huge event row", [](QByteArray& b) { putInt32(b, Layout::level1Events + 4, 0x7fffffff); }},
        {"short event row", [](QByteArray& b) { putInt32(b, Layout::level1Events + 4, 2); }},
        {"zero standard pitch", [](QByteArray& b) { qToLittleEndian(0.0, b.data() + Layout::stdPitchFrq); }},
        {"pitch count", [](QByteArray& b) { putInt32(b, 12, 13); }},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        OnsetValues w;
        // Values that differ from the stored ones show that a refused load changes nothing in w.
        w.init(30, 40, 441.0, 7);
        EXPECT_FALSE(load(bytes, w)) << c.name;
        EXPECT_EQ(w.minPitch(), 30) << c.name;
        EXPECT_EQ(w.numSamples(), 7) << c.name;
        EXPECT_EQ(w.stdPitchFrq(), 441.0) << c.name;
    }
}

TEST(OnsetValuesArchive, NewerVersionThrows)
{
    OnsetValues v;
    fillExample(v);
    QByteArray bytes = store(v);
    // Raises the version field at offset 0 from 1 to 2; this throws WrongVersionException instead
    // of returning false.
    putInt32(bytes, 0, 2);
    OnsetValues w;
    EXPECT_THROW(load(bytes, w), WrongVersionException);
}
