/*
 * Tests the path from played tones to notated chords. convertToneTimesToRhythmT turns seconds into
 * whole-note rhythm time through a CTempoMap, and quantizeToneRhythmTimes snaps starts and ends to
 * grids taken from the global CQuantSettings and optional per-tone CToneScoreSettings.
 * createChords, createChordSequence and createRestSequence then build chords and rests with note
 * values, dots, ties and triplet brackets. describe reduces a chord list to compact text, so whole
 * sequences compare as strings, and totalDuration checks that a sequence covers its span exactly.
 * Mismatched vector sizes and bad upbeats end the process with code 1.
 */
#include "music/CAlteration.h"
#include "music/CMusicChord.h"
#include "music/CMusicKey.h"
#include "music/CMusicTime.h"
#include "music/CQuantSettings.h"
#include "music/CTempoMap.h"
#include "music/CToneScoreSettings.h"
#include "music/rhythmQuantization.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Times = std::vector<rational>;

// Short names for the chord flag bits that describe prints and the tests check.
const rational R0(0, 1);
const int DOT = CMusicChord::chordDot;
const int TRI = CMusicChord::chordTriplet;
const int TIE_NEXT = CMusicChord::chordTieToNext;
const int TIE_PREV = CMusicChord::chordTieFromPrev;
const int TRI_BEGIN = CMusicChord::chordTripletBegin;
const int TRI_END = CMusicChord::chordTripletEnd;

// The argument order is raster, triplet, rest0, minChordTimeMs, unlike the quant helper in the
// settings tests.
CQuantSettings quantSettings(int raster, int triplet, int rest0 = 8, int minChordTimeMs = 10000)
{
    CQuantSettings q;
    q.raster = (unsigned char)raster;
    q.triplet = (unsigned char)triplet;
    q.rest0 = (unsigned char)rest0;
    q.minChordTimeMs = short(minChordTimeMs);
    return q;
}

// Quantises rhythm times; the real starts default to the rhythm starts.
void quantize(const std::vector<double>& r0, const std::vector<double>& r1, const CQuantSettings& quant, Times& q0,
              Times& q1, std::vector<double> t0 = {}, CMusicTime time = CMusicTime(4, 4), rational upbeat = R0,
              const std::vector<CToneScoreSettings>* toneSettings = nullptr)
{
    // Real times default to the rhythm times, so rhythm distances count as seconds for
    // minChordTimeMs; r1 serves as both real and rhythm ends.
    if (t0.empty())
        t0 = r0;
    quantizeToneRhythmTimes(t0, r1, r0, r1, toneSettings, time, upbeat, quant, q0, q1);
}

// Compact text of a chord sequence: "4" a quarter, "4." dotted, "2t" triplet, "r4" a rest,
// "~" tie to next, "[" / "]" triplet bracket begin / end, "x" an exact duration.
std::string describe(const std::vector<CMusicChord>& chords)
{
    std::ostringstream out;
    for (const CMusicChord& c : chords) {
        // A space goes before every chord but the first.
        if (out.tellp() > 0)
            out << ' ';
        if (c.flags & TRI_BEGIN)
            out << '[';
        // A chord with no notes prints as a rest; duration is the note value, 4 for a quarter.
        out << (c.notes.empty() ? "r" : "") << c.duration;
        if (c.flags & DOT)
            out << '.';
        if (c.flags & TRI)
            out << 't';
        if (c.flags & CMusicChord::chordExactDur)
            out << 'x';
        if (c.flags & TIE_NEXT)
            out << '~';
        if (c.flags & TRI_END)
            out << ']';
    }
    return out.str();
}

rational totalDuration(const std::vector<CMusicChord>& chords)
{
    rational sum = R0;
    for (const CMusicChord& c : chords)
        sum += c.getRhythmDur(true);
    return sum;
}

// One note with alter 0, for sequence tests that only look at durations.
CMusicChord chordOfPitch(int diatonic)
{
    CMusicChord c;
    c.notes.push_back(CMusicNote(diatonic, 0));
    return c;
}

} // namespace

TEST(RhythmQuantStarts, StraightAndTripletPositions)
{
    struct Case { const char* name; std::vector<double> r0; int triplet; Times starts; };
    // With raster 8 the straight grid is eighths: 0.30 snaps to 1/4, 0.56 to 1/2, and 0.33 to 3/8,
    // the nearest eighth.
    const Case cases[] = {
        {"straight", {0.30, 0.56}, 0, {rational(1, 4), rational(1, 2)}},
        // The triplet group is found with unit 1/3 after the units 1/12 and 1/6 fail.
        {"triplet group", {0.0, 0.33, 0.66}, 1, {R0, rational(1, 3), rational(2, 3)}},
        // Without a complete group the tone falls back to the straight grid.
        {"lone triplet position", {0.0, 0.33, 0.5}, 1, {R0, rational(3, 8), rational(1, 2)}},
        {"no triplets allowed", {0.0, 0.33, 0.66}, 0, {R0, rational(3, 8), rational(5, 8)}},
    };
    for (const Case& c : cases) {
        std::vector<double> r1;
        // Each tone lasts 0.1, so only the starts matter here.
        for (double r : c.r0)
            r1.push_back(r + 0.1);
        Times q0, q1;
        quantize(c.r0, r1, quantSettings(8, c.triplet), q0, q1);
        EXPECT_EQ(q0, c.starts) << c.name;
    }
}

TEST(RhythmQuantStarts, TripletGroupMembersLastOneUnit)
{
    Times q0, q1;
    // Each end is pulled to one triplet unit, 1/3, after its start, and the three spans become one
    // bracketed group of triplet halves.
    quantize({0.0, 0.33, 0.66}, {0.2, 0.5, 0.9}, quantSettings(8, 1), q0, q1);
    EXPECT_EQ(q1, (Times{rational(1, 3), rational(2, 3), rational(1, 1)}));

    std::vector<CMusicChord> chords;
    createChords(q0, q1, {60, 62, 64}, nullptr, nullptr, CMusicTime(4, 4), R0, CMusicKey(), CAlteration(), chords);
    EXPECT_EQ(describe(chords), "[2t 2t 2t]");
}

TEST(RhythmQuantStarts, MergedStartsAreSeparatedByRealTimeDistance)
{
    struct Case { const char* name; std::vector<double> r0, t0; int minChordMs; Times starts; };
    // All ends are 0.5; only the starts are checked. With minChordTimeMs 10000, starts 0.05 apart
    // stay one chord unless their real starts differ by more than 10 s.
    const Case cases[] = {
        {"chord kept", {0.0, 0.05}, {0.0, 0.05}, 10000, {R0, R0}},
        {"real starts over 10 s apart", {0.0, 0.05}, {0.0, 10.5}, 10000, {R0, rational(1, 16)}},
        // The coarser grid is halved until the starts differ ...
        {"halved grid", {0.0, 0.05}, {0.0, 0.05}, 0, {R0, rational(1, 16)}},
        // ... and at 1/32 the second tone is put 1/32 after the first.
        {"pulled apart", {0.0, 0.01}, {0.0, 0.01}, 0, {R0, rational(1, 32)}},
        {"three close tones", {0.0, 0.01, 0.02}, {0.0, 0.01, 0.02}, 0, {R0, rational(1, 32), rational(1, 16)}},
    };
    for (const Case& c : cases) {
        Times q0, q1;
        // The minChordMs value goes into minChordTimeMs; 0 forces every merged start apart.
        quantize(c.r0, std::vector<double>(c.r0.size(), 0.5), quantSettings(8, 0, 8, c.minChordMs), q0, q1, c.t0);
        EXPECT_EQ(q0, c.starts) << c.name;
    }
}

TEST(RhythmQuantStarts, ToneOverridesItsGrid)
{
    std::vector<CToneScoreSettings> settings(2);
    settings[1].raster = 32;  // 0.59 snaps to 19/32 instead of 5/8
    settings[0].triplet = 1;  // tone 0 alone may not form a triplet group, so it stays straight
    Times q0, q1;
    // The global grid is eighths without triplets; only the per-tone entries change tone 1's
    // raster and tone 0's triplet setting.
    quantize({0.3, 0.59}, {0.5, 0.7}, quantSettings(8, 0), q0, q1, {}, CMusicTime(4, 4), R0, &settings);
    EXPECT_EQ(q0, (Times{rational(1, 4), rational(19, 32)}));
    // Ends use the tone's grid (0.7 -> 11/16); tone 0's gap of 3/32 before tone 1 is closed.
    EXPECT_EQ(q1, (Times{rational(19, 32), rational(11, 16)}));
}

TEST(RhythmQuantEnds, ShortGapsAfterChordsAreClosed)
{
    struct Case { const char* name; int raster, rest0; std::vector<double> r0, r1; Times ends; };
    // A gap after a tone is closed when it is shorter than 1/rest0, and rest0 0 closes every gap.
    // With rest0 8, a 1/16 gap closes and a 1/8 gap stays. The last tone's 1/8 gap to the bar line
    // closes under rest0 4, and an end 0.3 before the start 0.5 becomes start plus one eighth,
    // 5/8.
    const Case cases[] = {
        {"rests off close every gap", 8, 0, {0.0, 0.5}, {0.25, 0.75}, {rational(1, 2), rational(1, 1)}},
        {"gap of 1/16 closed", 16, 8, {0.0, 0.5}, {0.4375, 1.0}, {rational(1, 2), rational(1, 1)}},
        {"gap of 1/8 kept", 16, 8, {0.0, 0.5}, {0.375, 1.0}, {rational(3, 8), rational(1, 1)}},
        {"gap of 1/16 kept with rest0 16", 16, 16, {0.0, 0.5}, {0.4375, 1.0}, {rational(7, 16), rational(1, 1)}},
        {"last tone closes up to the bar line", 8, 4, {0.0}, {0.875}, {rational(1, 1)}},
        {"end before start takes one step", 8, 8, {0.5}, {0.3}, {rational(5, 8)}},
    };
    for (const Case& c : cases) {
        Times q0, q1;
        quantize(c.r0, c.r1, quantSettings(c.raster, 0, c.rest0), q0, q1);
        EXPECT_EQ(q1, c.ends) << c.name;
    }
}

TEST(RhythmQuantEnds, ChordTonesShareTheLatestEnd)
{
    Times q0, q1;
    // 0.01 merges with 0 into a chord; the ends 0.25 and 0.44 both become 1/2, the later end
    // rounded to the nearest eighth.
    quantize({0.0, 0.01, 0.5}, {0.25, 0.44, 1.0}, quantSettings(8, 0), q0, q1);
    EXPECT_EQ(q0, (Times{R0, R0, rational(1, 2)}));
    EXPECT_EQ(q1, (Times{rational(1, 2), rational(1, 2), rational(1, 1)}));
}

TEST(RhythmQuantSequences, ChordsSplitAtBarsRestsOnTheirOwnGrid)
{
    struct Case { const char* name; CMusicTime time; rational upbeat, from, to; bool rest; const char* expected; };
    // Chords split at bar lines and tie across; rests use only values that start on a multiple of
    // their own length. From 1/4 to 1 that gives r4 r2, not r2 r4. The upbeat moves the first bar
    // line to 1 - upbeat, so 0 to 1 splits at 3/4.
    const Case cases[] = {
        {"chord over the bar line", {4, 4}, R0, rational(3, 8), rational(9, 8), false, "2~ 8~ 8"},
        {"rest", {4, 4}, R0, rational(1, 4), rational(1, 1), true, "r4 r2"},
        {"triplet length", {4, 4}, R0, R0, rational(1, 6), false, "4t"},
        {"dotted values", {4, 4}, R0, R0, rational(7, 8), false, "2.~ 8"},
        {"dotted whole in 3/2", {3, 2}, R0, R0, rational(3, 2), false, "1."},
        {"upbeat moves the bar line", {4, 4}, rational(1, 4), R0, rational(1, 1), false, "2.~ 4"},
        {"rests after an upbeat", {4, 4}, rational(1, 4), R0, rational(3, 4), true, "r4 r2"},
        {"empty span", {4, 4}, R0, rational(1, 2), rational(1, 2), false, ""},
    };
    for (const Case& c : cases) {
        std::vector<CMusicChord> chords;
        if (c.rest)
            createRestSequence(c.time, c.upbeat, c.from, c.to, chords);
        else
            createChordSequence(c.time, c.upbeat, c.from, c.to, chordOfPitch(60), chords);
        EXPECT_EQ(describe(chords), c.expected) << c.name;
        EXPECT_EQ(totalDuration(chords), c.to - c.from) << c.name;
        // Every chord after the first should be tied from the previous one; only the second is
        // checked.
        if (!c.rest && chords.size() > 1) {
            EXPECT_TRUE(chords[1].flags & TIE_PREV) << c.name;
        }
    }
}

TEST(RhythmQuantSequences, OffGridBoundariesEndWithValidNoteValues)
{
    // Boundaries off the straight grid never come from the quantisation, but must neither hang
    // nor produce note values the chord cannot hold.
    struct Case { rational from, to; bool rest; };
    const Case cases[] = {
        {rational(1, 3), rational(1, 2), true},
        {R0, rational(1, 100), true},
        {rational(35, 96), rational(1, 2), false},   // a triplet length that is no triplet value
        {rational(1, 100), rational(7, 8), false},
        {rational(1, 3), rational(5, 2), true},
    };
    for (const Case& c : cases) {
        std::vector<CMusicChord> chords;
        if (c.rest)
            createRestSequence(CMusicTime(4, 4), R0, c.from, c.to, chords);
        else
            createChordSequence(CMusicTime(4, 4), R0, c.from, c.to, chordOfPitch(60), chords);
        EXPECT_EQ(totalDuration(chords), c.to - c.from) << describe(chords);
        for (const CMusicChord& chord : chords)
            EXPECT_TRUE(chord.duration >= 1 && chord.duration <= 32 && 32 % chord.duration == 0) << describe(chords);
    }
}

TEST(RhythmQuantSequences, RestSequenceExCoversExactly)
{
    std::vector<CMusicChord> chords;
    // Ends off the straight grid are covered by rests flagged with an exact duration, so the total
    // is the span, 3/4.
    createRestSequenceEx(CMusicTime(4, 4), R0, rational(1, 100), rational(3, 4) + rational(1, 100), chords);
    EXPECT_EQ(totalDuration(chords), rational(3, 4));
    ASSERT_GE(chords.size(), 3u);
    EXPECT_TRUE(chords.front().flags & CMusicChord::chordExactDur);
    EXPECT_TRUE(chords.back().flags & CMusicChord::chordExactDur);

    chords.clear();
    // A span shorter than any note value becomes a single exact-duration rest of 1/100.
    createRestSequenceEx(CMusicTime(4, 4), R0, rational(1, 100), rational(2, 100), chords);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].getRhythmDur(true), rational(1, 100));
}

TEST(RhythmQuantChords, WithoutTonesOnlyTheUpbeatBarIsFilled)
{
    // Three chords beforehand show that createChords clears its output.
    std::vector<CMusicChord> chords(3);
    createChords({}, {}, {}, nullptr, nullptr, CMusicTime(4, 4), R0, CMusicKey(), CAlteration(), chords);
    EXPECT_TRUE(chords.empty());
    // The upbeat 1/4 puts the first bar line at 3/4, and that stretch is filled with rests on
    // their own grid.
    createChords({}, {}, {}, nullptr, nullptr, CMusicTime(4, 4), rational(1, 4), CMusicKey(), CAlteration(), chords);
    EXPECT_EQ(describe(chords), "r4 r2");
}

TEST(RhythmQuantChords, SpellingAndToneIndexes)
{
    // A chord of C sharp and E, then a chord of D flat, C sharp (the given spelling) and D flat again.
    std::vector<CToneScoreSettings> settings(5);
    settings[0].alter = 1;
    settings[2].alter = -1;
    settings[4].alter = -1;
    std::vector<CMusicChord> chords;
    const Times starts{R0, R0, rational(1, 2), rational(1, 2), rational(1, 2)};
    const Times ends{rational(1, 2), rational(1, 2), rational(1, 1), rational(1, 1), rational(1, 1)};
    // These indexes end up in each note's userInfo, so a note can be traced back to its tone.
    const std::vector<int> indexes{7, 8, 9, 10, 11};
    createChords(starts, ends, {61, 64, 61, 61, 61}, &settings, &indexes, CMusicTime(4, 4), R0, CMusicKey(),
                 CAlteration(), chords);
    ASSERT_EQ(describe(chords), "2 2");
    ASSERT_EQ(chords[0].notes.size(), 2u);
    // Tone 0's sharp spelling gives written pitch 60 with alter 1, not pitch 61.
    EXPECT_EQ(chords[0].notes[0].pitch, 60);  // C sharp
    EXPECT_EQ(chords[0].notes[0].alter, 1);
    EXPECT_EQ(chords[0].notes[0].userInfo, 7);
    EXPECT_EQ(chords[0].notes[1].userInfo, 8);
    // The repeated D flat leaves only its later note; C sharp is another written note and stays.
    ASSERT_EQ(chords[1].notes.size(), 2u);
    EXPECT_EQ(chords[1].notes[0].pitch, 60);
    EXPECT_EQ(chords[1].notes[0].userInfo, 10);
    EXPECT_EQ(chords[1].notes[1].pitch, 61);
    EXPECT_EQ(chords[1].notes[1].alter, -1);
    EXPECT_EQ(chords[1].notes[1].userInfo, 11);
}

TEST(RhythmQuantPipeline, TonesInSecondsBecomeBarsOfChordsAndRests)
{
    // 120 quarters per minute (2 s per whole note), 4/4. Bar 1: a C-E chord, two quarters and a
    // quarter rest; bar 2: three triplet quarters and a half note. The times carry some jitter.
    const std::vector<double> t0{0.0, 0.02, 0.51, 0.99, 2.01, 2.34, 2.66, 3.02};
    const std::vector<double> t1{0.47, 0.45, 0.96, 1.45, 2.31, 2.62, 2.97, 3.96};
    const std::vector<int> pitches{60, 64, 62, 64, 65, 67, 69, 72};
    std::vector<double> r0, r1;
    convertToneTimesToRhythmT(t0, t1, CTempoMap(2.0), r0, r1);
    // 2.01 s at 2 s per whole note is 1.005 whole notes.
    EXPECT_DOUBLE_EQ(r0[4], 1.005);

    Times q0, q1;
    // Here the real times are seconds, so the 0.02 s difference of the first two tones lets them
    // merge into a chord.
    quantizeToneRhythmTimes(t0, t1, r0, r1, nullptr, CMusicTime(4, 4), R0, quantSettings(8, 1), q0, q1);
    const Times starts{R0, R0, rational(1, 4), rational(1, 2), rational(1, 1), rational(7, 6), rational(4, 3),
                       rational(3, 2)};
    const Times ends{rational(1, 4), rational(1, 4), rational(1, 2), rational(3, 4), rational(7, 6),
                     rational(4, 3), rational(3, 2), rational(2, 1)};
    EXPECT_EQ(q0, starts);
    EXPECT_EQ(q1, ends);

    std::vector<CMusicChord> chords;
    createChords(q0, q1, pitches, nullptr, nullptr, CMusicTime(4, 4), R0, CMusicKey(), CAlteration(), chords);
    // Tone 3 ends at 1.45 / 2 = 0.725, which snaps to 3/4; the following gap of 1/4 is at least
    // 1/8 and stays as a quarter rest.
    EXPECT_EQ(describe(chords), "4 4 4 r4 [4t 4t 4t] 2");
    EXPECT_EQ(totalDuration(chords), rational(2, 1));
    ASSERT_EQ(chords[0].notes.size(), 2u);
    // Without an index list, userInfo is the tone's position in the input.
    EXPECT_EQ(chords[0].notes[1].userInfo, 1);
    EXPECT_EQ(chords.back().notes[0].userInfo, 7);
}

TEST(RhythmQuantPipeline, UpbeatAndOddMeters)
{
    // 3/4 with the origin half a bar in (upbeat 1/2): the first bar line lies at 1/4.
    const std::vector<double> r0{0.0, 0.25, 0.75, 1.0};
    const std::vector<double> r1{0.25, 0.75, 1.0, 1.25};
    Times q0, q1;
    // Raster 4 means a quarter-note grid without triplets.
    quantize(r0, r1, quantSettings(4, 0), q0, q1, {}, CMusicTime(3, 4), rational(1, 2));
    EXPECT_EQ(q0, (Times{R0, rational(1, 4), rational(3, 4), rational(1, 1)}));
    std::vector<CMusicChord> chords;
    createChords(q0, q1, {60, 62, 64, 65}, nullptr, nullptr, CMusicTime(3, 4), rational(1, 2), CMusicKey(),
                 CAlteration(), chords);
    // Quarter | half, quarter | quarter and two quarter rests (a half rest would not end on a
    // multiple of its length from the bar start).
    EXPECT_EQ(describe(chords), "4 2 4 4 r4 r4");
}

TEST(RhythmQuantRobustness, UnusualRastersStillQuantise)
{
    struct Case { int raster; CMusicTime time; };
    // Raster 0, 3 and 255 and a 4/3 time are not regular grids; only the count and the order of
    // the starts are checked.
    const Case cases[] = {{0, {4, 4}}, {3, {4, 4}}, {255, {4, 4}}, {8, {4, 3}}};
    for (const Case& c : cases) {
        Times q0, q1;
        quantize({0.0, 0.3, 0.6}, {0.3, 0.6, 0.9}, quantSettings(c.raster, 1), q0, q1, {}, c.time);
        ASSERT_EQ(q0.size(), 3u);
        EXPECT_LE(q0[0], q0[1]) << c.raster;
        EXPECT_LE(q0[1], q0[2]) << c.raster;
    }
}

TEST(RhythmQuantChecks, BrokenInvariantsEndTheProgram)
{
    Times q0, q1;
    std::vector<double> r0, r1;
    std::vector<CMusicChord> chords;
    const std::vector<CToneScoreSettings> settings(3);
    EXPECT_EXIT(convertToneTimesToRhythmT({0.0}, {}, CTempoMap(2.0), r0, r1), ::testing::ExitedWithCode(1),
                "convertToneTimesToRhythmT - Invalid vector sizes");
    // The rhythm ends are empty while the other vectors hold one tone.
    EXPECT_EXIT(quantizeToneRhythmTimes({0.0}, {0.1}, {0.0}, {}, nullptr, CMusicTime(), R0, CQuantSettings(), q0, q1),
                ::testing::ExitedWithCode(1), "quantizeToneRhythmTimes - Invalid vector sizes");
    // Three per-tone settings do not match a single tone.
    EXPECT_EXIT(quantizeToneRhythmTimes({0.0}, {0.1}, {0.0}, {0.1}, &settings, CMusicTime(), R0, CQuantSettings(),
                                        q0, q1),
                ::testing::ExitedWithCode(1), "quantizeToneRhythmTimes - Invalid vector sizes");
    // An upbeat of a whole note is rejected for the default time.
    EXPECT_EXIT(quantizeToneRhythmTimes({}, {}, {}, {}, nullptr, CMusicTime(), rational(1, 1), CQuantSettings(), q0,
                                        q1),
                ::testing::ExitedWithCode(1), "quantizeToneRhythmTimes - Invalid time upbeat");
    EXPECT_EXIT(createChords({R0}, {}, {60}, nullptr, nullptr, CMusicTime(), R0, CMusicKey(), CAlteration(), chords),
                ::testing::ExitedWithCode(1), "createChords - Invalid vector sizes");
    const std::vector<int> twoIndexes{0, 1};
    // Two indexes do not match a single tone.
    EXPECT_EXIT(createChords({R0}, {R0}, {60}, nullptr, &twoIndexes, CMusicTime(), R0, CMusicKey(), CAlteration(),
                             chords),
                ::testing::ExitedWithCode(1), "createChords - Invalid vector sizes");
    // A negative upbeat is rejected even when there are no tones.
    EXPECT_EXIT(createChords({}, {}, {}, nullptr, nullptr, CMusicTime(), rational(-1, 4), CMusicKey(), CAlteration(),
                             chords),
                ::testing::ExitedWithCode(1), "createChords - Invalid time upbeat");
}
