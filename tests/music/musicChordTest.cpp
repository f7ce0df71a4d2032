/*
 * Exercises CMusicChord through its public surface: how the note value, dot and triplet flags
 * encode a rational length, how arbitrary rationals snap back to written values, duplicate
 * removal, key-aware transposition of chord lists, sorting by sound, tie cleanup, conversion to
 * the StaffCore score record and archive round trips. Chords are built fresh in each test by
 * chordOf, so no test depends on another's state. Archive checks go through storeRecord and
 * loadRecord, which write and read with a little-endian CArchive. A damaged stream must make
 * loading fail and must leave the target chord's notes and note value as they were.
 */
#include "archiveTestTools.h"
#include "music/CMusicChord.h"
#include "music/CMusicKey.h"
#include "platform/staffcore/ScoreRecords.h"
#include "platform/staffcore/StaffCore.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Sets only notes and flags; duration keeps its default, which getScoreChord reports as the
// quarter step in the record test.
CMusicChord chordOf(std::vector<CMusicNote> notes, int flags = 0)
{
    CMusicChord c;
    c.notes = std::move(notes);
    c.flags = flags;
    return c;
}

} // namespace

// The duration field is a note denominator, so 4 is 1/4. A dot multiplies by 3/2 (eighth dotted:
// 3/16), a triplet by 2/3 (quarter triplet: 1/6), and both together cancel, so a dotted triplet
// half is 1/2 * 3/2 * 2/3 = 1/2.
TEST(MusicChord, NominalAndExactDurations)
{
    struct Case { int duration, flags; rational expected; };
    const Case cases[] = {
        {4, 0, rational(1, 4)},
        {8, CMusicChord::chordDot, rational(3, 16)},
        {4, CMusicChord::chordTriplet, rational(1, 6)},
        {2, CMusicChord::chordDot | CMusicChord::chordTriplet, rational(1, 2)},
    };
    for (const Case& c : cases) {
        CMusicChord chord;
        chord.duration = short(c.duration);
        chord.flags = c.flags;
        EXPECT_EQ(chord.getRhythmDur(false), c.expected) << c.duration << " " << c.flags;
        EXPECT_EQ(chord.getRhythmDur(true), c.expected);  // exactDur is ignored without its flag
    }
}

// setRhythmDur picks the note value, dot and triplet that give d exactly. When none fits, it keeps
// the nearest candidate, which may itself carry a dot or triplet, and adds chordExactDur so that
// getRhythmDur(true) still yields d. For example, 2/1 becomes a dotted whole (3/2) plus the exact
// flag.
TEST(MusicChord, SetRhythmDurSnapsToNoteValues)
{
    const int dot = CMusicChord::chordDot, tri = CMusicChord::chordTriplet, ex = CMusicChord::chordExactDur;
    struct Case { rational d; int duration, flags; };
    const Case cases[] = {
        {rational(1, 12), 8, tri},
        {rational(1, 6), 4, tri},
        {rational(3, 8), 4, dot},
        {rational(5, 16), 4, ex},       // the dotted quarter is equally near and not taken
        {rational(7, 12), 1, tri | ex},
        {rational(1, 24), 16, tri},
        {rational(1, 64), 32, ex},
        {rational(3, 64), 32, dot},
        {rational(0, 1), 32, ex},
        {rational(2, 1), 1, dot | ex},
        {rational(1, 1), 1, 0},
    };
    for (const Case& c : cases) {
        CMusicChord chord;
        // Starting with every rhythm flag set shows that setRhythmDur clears the dot, triplet and
        // exact flags it does not need, while the tie and triplet-end flags survive untouched.
        chord.flags = CMusicChord::chordTieToNext | CMusicChord::chordTripletEnd | dot | tri | ex;
        chord.setRhythmDur(c.d);
        EXPECT_EQ(chord.duration, c.duration) << c.d.getP() << "/" << c.d.getQ();
        EXPECT_EQ(chord.flags & (dot | tri | ex), c.flags) << c.d.getP() << "/" << c.d.getQ();
        EXPECT_TRUE(chord.flags & CMusicChord::chordTieToNext);
        EXPECT_TRUE(chord.flags & CMusicChord::chordTripletEnd);
        // Whatever spelling was chosen, the exact reading returns d unchanged, e.g. 1/64 kept as a
        // 32nd with chordExactDur.
        EXPECT_EQ(chord.getRhythmDur(true), c.d);
    }
    // A default chord shows that the nominal reading ignores the stored exact value: 5/16 reads as
    // a plain quarter and only the exact reading sees 5/16.
    CMusicChord q;
    q.setRhythmDur(rational(5, 16));
    EXPECT_EQ(q.getRhythmDur(false), rational(1, 4));
    EXPECT_EQ(q.getRhythmDur(true), rational(5, 16));
}

// nearestRhythmDur maps a length in whole notes to a value from 1 to 32 and clamps outside that
// range: 5 gives 1, while 0.01 and -1 give 32. A tie goes to the longer value, so 0.375, midway
// between 1/2 and 1/4, gives 2. ratRhythmDur rounds to a multiple of 1/1536, so 1/3 stays 1/3 (512
// steps). Negative and NaN inputs give zero.
TEST(MusicChord, NearestAndRationalDurations)
{
    struct Near { double x; int value; };
    for (const Near& c : {Near{0.375, 2}, Near{0.01, 32}, Near{5, 1}, Near{0.1875, 4}, Near{0.2, 4},
                          Near{0.75, 1}, Near{-1, 32}, Near{0.0625, 16}}) {
        EXPECT_EQ(CMusicChord::nearestRhythmDur(c.x), c.value) << c.x;
    }
    EXPECT_EQ(CMusicChord::ratRhythmDur(1.0 / 3), rational(1, 3));
    EXPECT_EQ(CMusicChord::ratRhythmDur(-0.0003), rational(0, 1));
    EXPECT_EQ(CMusicChord::ratRhythmDur(0.00033), rational(1, 1536));
    EXPECT_EQ(CMusicChord::ratRhythmDur(0.5 / 1536), rational(1, 1536));  // halves upwards
    EXPECT_EQ(CMusicChord::ratRhythmDur(-0.5 / 1536), rational(0, 1));
    EXPECT_GT(CMusicChord::ratRhythmDur(1e12).getD(), 1e6);  // clamped, not undefined
    EXPECT_EQ(CMusicChord::ratRhythmDur(std::nan("")), rational(0, 1));
}

// removeDupl keeps one note per pitch, and the later copy wins: of the two pitch-62 notes, the one
// tagged 2 remains at index 1. findNoteUserInfo returns the index of the note carrying a tag, or
// -1 once that note is gone.
TEST(MusicChord, DuplicatesAndUserInfo)
{
    CMusicNote c(60, 0), e1(62, 0), e2(62, 0);
    e1.userInfo = 1;
    e2.userInfo = 2;
    CMusicChord chord = chordOf({c, e1, e2});
    chord.removeDupl();
    ASSERT_EQ(chord.notes.size(), 2u);
    EXPECT_EQ(chord.notes[0].pitch, 60);
    EXPECT_EQ(chord.notes[1].userInfo, 2);
    EXPECT_EQ(chord.findNoteUserInfo(2), 1);
    EXPECT_EQ(chord.findNoteUserInfo(1), -1);

    // Notes on one pitch count as duplicates even when their alterations differ; the last one, the
    // flat, is kept.
    CMusicChord f = chordOf({CMusicNote(63, 0), CMusicNote(63, 1), CMusicNote(63, -1)});
    f.removeDupl();
    ASSERT_EQ(f.notes.size(), 1u);
    EXPECT_EQ(f.notes[0].alter, -1);
}

// Pitch counts diatonic steps, not semitones. Shifting C up two semitones moves it one step, from
// 60 to 61, while getMidiNr must rise by exactly the shift. Each case also checks the key that
// transpose reports.
TEST(MusicChord, TransposeSequences)
{
    struct Case {
        int fifths, semitones, pref;
        std::vector<CMusicNote> notes;
        int newFifths;
        std::vector<std::pair<int, int>> expected;  // pitch, alter
    };
    const Case cases[] = {
        {0, 2, 0, {CMusicNote(60, 0), CMusicNote(62, 0), CMusicNote(64, 0)}, 2, {{61, 0}, {63, 1}, {65, 0}}},
        {0, 12, 0, {CMusicNote(60, 0), CMusicNote(63, 1)}, 0, {{67, 0}, {70, 1}}},
        {-6, 0, 1, {CMusicNote(64, -1)}, 6, {{63, 1}}},                          // G flat to F sharp
        {0, 1, 0, {CMusicNote(62, 1), CMusicNote(63, 0)}, -5, {{63, 1}, {64, -1}}}, // E sharp, F
        {0, -1, 0, {CMusicNote(60, 0)}, 5, {{59, 0}}},                           // C down: B in H-Dur
        {0, 0, 0, {CMusicNote(62, 3)}, 0, {{62, 3}}},                            // untouched
    };
    for (const Case& c : cases) {
        std::vector<CMusicChord> chords = {chordOf(c.notes)};
        std::vector<int> before;
        for (const CMusicNote& n : c.notes)
            before.push_back(n.getMidiNr());
        CMusicKey newKey;
        CMusicChord::transpose(CMusicKey(c.fifths, true), c.semitones, newKey, &chords, c.pref);
        EXPECT_EQ(newKey, CMusicKey(c.newFifths, true)) << c.fifths << " by " << c.semitones;
        ASSERT_EQ(chords[0].notes.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(chords[0].notes[i].pitch, c.expected[i].first) << c.fifths << " by " << c.semitones;
            EXPECT_EQ(chords[0].notes[i].alter, c.expected[i].second) << c.fifths << " by " << c.semitones;
            // The sound check covers only inputs with at most two sharps; the triple sharp case is
            // checked for being left as written at a zero shift.
            if (c.notes[i].alter <= 2) {
                EXPECT_EQ(chords[0].notes[i].getMidiNr(), before[i] + c.semitones);
            }
        }
    }
    // Without a chord list only the key moves: F major (-1) up two semitones is G, one sharp, as
    // (-1 - 10 + 6) mod 12 - 6 = 1.
    CMusicKey only;
    CMusicChord::transpose(CMusicKey(-1, false), 2, only, nullptr, 0);
    EXPECT_EQ(only.fifths, 1);
}

TEST(MusicChord, TransposeKeepsSoundAndMergesSameSteps)
{
    // Every chromatic note transposed by every interval keeps its sounding pitch plus the shift.
    for (int f = -6; f <= 6; ++f) {
        // Shifts from -13 to 13 reach past an octave each way, and the input alterations (p % 5) -
        // 2 cycle through -2..2, so double accidentals are transposed as well.
        for (int s = -13; s <= 13; ++s) {
            std::vector<CMusicChord> chords;
            for (int p = 40; p <= 80; ++p)
                chords.push_back(chordOf({CMusicNote(p, (p % 5) - 2)}));
            CMusicKey newKey;
            CMusicChord::transpose(CMusicKey(f, false), s, newKey, &chords, 0);
            for (int p = 40; p <= 80; ++p) {
                const CMusicNote& n = chords[size_t(p - 40)].notes[0];
                ASSERT_EQ(n.getMidiNr(), CMusicNote(p, (p % 5) - 2).getMidiNr() + s) << f << " " << s;
                // The new spelling stays within double accidentals even for double-flat or
                // double-sharp input.
                ASSERT_LE(std::abs(n.alter), 2);
            }
        }
    }
    // Two notes on one step (C and C sharp) leave only the later one after transposing.
    std::vector<CMusicChord> chords = {chordOf({CMusicNote(60, 0), CMusicNote(60, 1)})};
    CMusicKey newKey;
    // An octave shift keeps both notes on one step, so the earlier C is dropped and the C sharp,
    // being later, remains.
    CMusicChord::transpose(CMusicKey(0, false), 12, newKey, &chords, 0);
    ASSERT_EQ(chords[0].notes.size(), 1u);
    EXPECT_EQ(chords[0].notes[0].alter, 1);
}

// sortNotesMidiPitch orders by sounding MIDI number, ascending, or descending when the flag is
// true, rather than by written step.
TEST(MusicChord, SortNotesBySoundingPitch)
{
    std::vector<CMusicNote> notes = {CMusicNote(64, 0), CMusicNote(60, 0), CMusicNote(62, 0)};
    CMusicChord::sortNotesMidiPitch(notes, false);
    EXPECT_EQ(notes[0].pitch, 60);
    EXPECT_EQ(notes[2].pitch, 64);
    CMusicChord::sortNotesMidiPitch(notes, true);
    EXPECT_EQ(notes[0].pitch, 64);
    EXPECT_EQ(notes[2].pitch, 60);

    // E sharp and F sound alike: every comparison swaps them.
    std::vector<CMusicNote> same = {CMusicNote(62, 1), CMusicNote(63, 0)};
    CMusicChord::sortNotesMidiPitch(same, false);
    EXPECT_EQ(same[0].pitch, 63);
    EXPECT_EQ(same[1].pitch, 62);
}

TEST(MusicChord, ConsistentTies)
{
    const int to = CMusicChord::chordTieToNext, from = CMusicChord::chordTieFromPrev;
    const CMusicNote n(60, 0);
    std::vector<CMusicChord> seq = {chordOf({n}, to), chordOf({}, from | to), chordOf({n}, 0),
                                    chordOf({n}, to), chordOf({n}, 0), chordOf({n}, from | to)};
    // Trace: chord 0 ties into a rest, so it loses its tie. The rest loses both flags. Chord 3
    // keeps its tie, and chord 4 gains tie-from although it had none. Chord 5's tie-from has no
    // tie before it and its tie-to has no chord after it, so both go.
    CMusicChord::makeConsistTies(seq);
    const int expected[] = {0, 0, 0, to, from, 0};
    for (size_t i = 0; i < seq.size(); ++i)
        EXPECT_EQ(seq[i].flags & (to | from), expected[i]) << i;

    // A lone chord has nothing before it, so its tie-from flag is cleared.
    std::vector<CMusicChord> lone = {chordOf({n}, from)};
    CMusicChord::makeConsistTies(lone);
    EXPECT_EQ(lone[0].flags, 0);
}

// getScoreChord gives an empty note list for a rest and turns the note value into a step with
// intDurToStep. The record's note pitches are shifted so that 65 becomes 40, the offset of 25 that
// also maps 62 to 37 in the note test. The flag value is checked for dot, tie and exact set
// together.
TEST(MusicChord, ScoreRecordAndIcons)
{
    ScoreChord rec;
    CMusicChord rest;
    rest.getScoreChord(rec);
    EXPECT_TRUE(rec.notes.isEmpty());
    EXPECT_EQ(rec.durStep, StaffCore::intDurToStep(4));

    CMusicChord chord = chordOf({CMusicNote(60, 0), CMusicNote(65, -1)},
                                CMusicChord::chordDot | CMusicChord::chordTieToNext | CMusicChord::chordExactDur);
    chord.duration = 8;
    chord.getScoreChord(rec);
    EXPECT_EQ(rec.flags, 0x05);
    EXPECT_EQ(rec.durStep, StaffCore::intDurToStep(8));
    ASSERT_EQ(rec.notes.size(), 2);
    EXPECT_EQ(rec.notes[1].pitch, 40);
    EXPECT_EQ(rec.notes[1].alter, -1);

    // The library's steps order the note values from the whole note down.
    for (int v = 1; v < 32; v *= 2)
        EXPECT_LT(StaffCore::intDurToStep(v), StaffCore::intDurToStep(2 * v));
    // A number that is no note value, such as 3, has no step and yields -1.
    EXPECT_EQ(StaffCore::intDurToStep(3), -1);

    EXPECT_EQ(CMusicChord::getNoteIconName(16), "musicNote16");
    EXPECT_EQ(CMusicChord::getRestIconName(0), "musicRest0");
    EXPECT_EQ(CMusicChord::getTripletIconName(), "musicTriplet");
}

// The expected hex fixes the little-endian record byte for byte. compare with true also checks
// userInfo, so matching a plain note shows that the tag 4 is not written.
TEST(MusicChord, ArchiveRoundTripAndDamagedChords)
{
    CMusicChord chord = chordOf({CMusicNote(60, 0), CMusicNote(66, 1)}, CMusicChord::chordTriplet);
    chord.duration = 8;
    chord.notes[1].userInfo = 4;
    QByteArray bytes = storeRecord(chord);
    EXPECT_EQ(bytes, QByteArray::fromHex("01" "08" "02000000" "0200" "013c00" "014201"));
    CMusicChord back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back.duration, 8);
    EXPECT_EQ(back.flags, CMusicChord::chordTriplet);
    ASSERT_EQ(back.notes.size(), 2u);
    EXPECT_TRUE(CMusicNote::compare(back.notes[1], CMusicNote(66, 1), true));

    CMusicChord exact;
    exact.setRhythmDur(rational(5, 16));
    bytes = storeRecord(exact);
    // With chordExactDur set the record also holds the exact length, so even a chord without notes
    // takes 16 bytes.
    EXPECT_EQ(bytes.size(), 1 + 1 + 4 + 8 + 2);
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back.getRhythmDur(true), rational(5, 16));
    EXPECT_TRUE(back.notes.empty());

    const char* damaged[] = {
        "01" "08" "00000000" "ffff",             // negative count
        "01" "08" "00000000" "e803" "013c00",    // count beyond the data
        "01" "00" "00000000" "0000",             // note value 0
        "01" "06" "00000000" "0000",             // no note value
        "01" "04" "40000000" "01000000" "00000000" "0000",  // exact duration over 0
        "01" "04" "00000000" "0100" "016400",    // note out of range
    };
    // Each damaged record must fail, and the copied chord must keep its two notes and note value
    // 8, so a failed load never half-overwrites the target.
    for (const char* hex : damaged) {
        CMusicChord loaded = chord;
        EXPECT_FALSE(loadRecord(QByteArray::fromHex(hex), loaded)) << hex;
        EXPECT_EQ(loaded.notes.size(), 2u) << hex;
        EXPECT_EQ(loaded.duration, 8) << hex;
    }
}
