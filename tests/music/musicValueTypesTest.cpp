/*
 * Checks the small value types behind notation: bar times, keys, alteration presets, written notes
 * and clefs. The tests cover their arithmetic, German names, icon paths, staff draw positions,
 * conversion to StaffCore records and archive round trips. Spelling tests go through spell, which
 * turns a MIDI number into a written note using a key's signature table and an alteration preset's
 * notation tables, the same inputs setFromMidiNr takes. Archive checks write hand-made records
 * with writeBytes and expect loadRecord to report failure and keep the target's earlier value.
 */
#include "archiveTestTools.h"
#include "music/CAlteration.h"
#include "music/CMusicClef.h"
#include "music/CMusicKey.h"
#include "music/CMusicNote.h"
#include "music/CMusicTime.h"
#include "platform/staffcore/ScoreRecords.h"

#include <gtest/gtest.h>

namespace {

// English name of a written note, e.g. "C#", "Bb", "C##", for compact tables.
QString noteName(const CMusicNote& n)
{
    // getOctavePitch gives the step within its octave, 0 for C to 6 for B, which indexes the
    // letter string. Each sharp then appends one sign and each flat one "b", so an alteration of 2
    // gives "C##".
    QString s(QChar("CDEFGAB"[CMusicNote::getOctavePitch(n.pitch)]));
    for (int a = 0; a < n.alter; ++a)
        s += "#";
    for (int a = 0; a > n.alter; --a)
        s += "b";
    return s;
}

// Builds the three tables setFromMidiNr needs: the key's alteration per step, and the preset's
// step and alteration for each of the 12 pitch classes. When raw is given it receives the step
// before folding into the staff range, as the range-end test shows.
CMusicNote spell(int fifths, const CAlteration& spelling, int midi, int* raw = nullptr)
{
    const CMusicKey key(fifths, false);
    std::vector<int> keyTab, stepTab, alterTab;
    key.getAlterTab(keyTab);
    spelling.getNotationTab(stepTab, alterTab);
    CMusicNote note;
    note.setFromMidiNr(key, keyTab, stepTab, alterTab, midi, raw);
    return note;
}

// 0 keeps the default preset, 1 selects all sharps, 2 all flats.
CAlteration preset(int which)
{
    CAlteration a;
    if (which == 1)
        a.setAllSharp();
    else if (which == 2)
        a.setAllFlat();
    return a;
}

} // namespace

// getRhythmDur gives the bar length in whole notes, reduced, so 6/8 is 3/4. getScoreMeter keeps
// the written numerator and stores the denominator as a power-of-two exponent, 8 as 3 and 1 as 0;
// an oversized numerator of 300 comes out as 44.
TEST(MusicTime, BarDurationMeterAndText)
{
    EXPECT_EQ(CMusicTime().getRhythmDur(), rational(1, 1));
    EXPECT_EQ(CMusicTime(3, 8).getRhythmDur(), rational(3, 8));
    EXPECT_EQ(CMusicTime(6, 8).getRhythmDur(), rational(3, 4));

    struct Case { int num, den, meterNum, exponent; };
    for (const Case& c : {Case{3, 8, 3, 3}, Case{4, 4, 4, 2}, Case{2, 1, 2, 0}, Case{300, 2, 44, 1}}) {
        Meter m;
        CMusicTime(c.num, c.den).getScoreMeter(m);
        EXPECT_EQ(m.numerator, c.meterNum) << c.num << "/" << c.den;
        EXPECT_EQ(m.exponent, c.exponent) << c.num << "/" << c.den;
    }
    EXPECT_EQ(CMusicTime(6, 8).toString(), "6/8");
    // Equality compares the written fraction rather than the bar length, so 6/8 and 3/4 differ.
    EXPECT_NE(CMusicTime(6, 8), CMusicTime(3, 4));
}

TEST(MusicTime, ArchiveRoundTripAndDamagedValues)
{
    CMusicTime t(7, 16);
    const QByteArray bytes = storeRecord(t);
    // The record is three 32-bit values; the hand-made records below follow that layout, with 1
    // first, then numerator and denominator.
    EXPECT_EQ(bytes.size(), 12);
    CMusicTime back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, t);

    // A zero, negative or non-power-of-two denominator, or an empty bar, is refused.
    for (auto bad : {std::pair<int, int>{0, 4}, {4, 0}, {4, 6}, {-3, 4}, {4, -4}}) {
        const QByteArray data = writeBytes([&](CArchive& ar) {
            serInt32O(ar, 1);
            serInt32O(ar, bad.first);
            serInt32O(ar, bad.second);
        });
        CMusicTime loaded;
        EXPECT_FALSE(loadRecord(data, loaded)) << bad.first << "/" << bad.second;
        // A refused record leaves the time equal to a default-built one.
        EXPECT_EQ(loaded, CMusicTime());
    }
}

TEST(MusicKey, TransposeFollowsTheFifthsRule)
{
    // The result is the plain transposition; a sharp preference changes only the key stored.
    struct Case
    {
        // stored is the fifths the key holds afterwards, and result is what transpose returns;
        // they differ only where a sharp preference turns six flats into six sharps.
        int fifths, semitones, pref, stored, result;
    };
    const Case cases[] = {
        {0, 1, 0, -5, -5},                   // C up a semitone: D flat
        {0, 2, 0, 2, 2},                     // D
        {2, -2, 0, 0, 0},                    // D down two: C
        {-6, 0, 0, -6, -6},                  // the six-accidental key keeps its side
        {6, 0, 0, 6, 6},    {0, 6, 0, 6, 6}, // F sharp from C
        {0, 6, -1, -6, -6},                  // G flat preferred
        {-6, 0, 1, 6, -6},                   // F sharp preferred: stored, yet the result stays G flat
        {-1, 1, 1, 6, -6},                   // F up a semitone, sharps preferred
        {0, 12, 0, 0, 0},                    // an octave changes nothing
        {3, -7, 0, 2, 2},                    // A down a fifth: D
        {-1, 5, 0, -2, -2},                  // F up a fourth: B flat
    };
    for (const Case& c : cases) {
        CMusicKey key(c.fifths, true);
        const int result = key.transpose(c.semitones, c.pref);
        EXPECT_EQ(key.fifths, c.stored) << c.fifths << " by " << c.semitones << " pref " << c.pref;
        EXPECT_EQ(result, c.result) << c.fifths << " by " << c.semitones << " pref " << c.pref;
        // Transposing never changes the mode.
        EXPECT_TRUE(key.minor);
    }
    // Every key and shift stays within -6..6 and agrees with the closed formula.
    for (int f = -6; f <= 6; ++f) {
        for (int s = -24; s <= 24; ++s) {
            CMusicKey key(f, false);
            key.transpose(s, 0);
            // Each semitone moves the key five fifths down, modulo 12. D (2) down two semitones
            // gives 2 + 10 = 12, and (12 + 6) mod 12 - 6 = 0, C. This yields -6..5; the tritone
            // key then becomes six sharps when the start was natural or sharp, and stays six flats
            // otherwise.
            int r = ((f - 5 * s + 6) % 12 + 12) % 12 - 6;
            if (r == -6 && f >= 0)
                r = 6;
            EXPECT_EQ(key.fifths, r) << f << " " << s;
        }
    }
}

TEST(MusicKey, SignatureTableAndLimit)
{
    // getAlterTab lists the signature's alteration for each of the seven steps, C first. Two
    // sharps mark F and C, three flats mark B, E and A, and seven fifths sharpen every step,
    // although transposing stays within six.
    std::vector<int> tab;
    CMusicKey(0, false).getAlterTab(tab);
    EXPECT_EQ(tab, std::vector<int>(7, 0));
    CMusicKey(2, false).getAlterTab(tab);
    EXPECT_EQ(tab, (std::vector<int>{1, 0, 0, 1, 0, 0, 0}));  // F and C sharp
    CMusicKey(-3, false).getAlterTab(tab);
    EXPECT_EQ(tab, (std::vector<int>{0, 0, -1, 0, 0, -1, -1}));  // B, E, A flat
    CMusicKey(7, false).getAlterTab(tab);
    EXPECT_EQ(tab, std::vector<int>(7, 1));
    CMusicKey(-7, false).getAlterTab(tab);
    EXPECT_EQ(tab, std::vector<int>(7, -1));

    // limitKey clamps the fifths into -6..6 from either side.
    CMusicKey k(9, false);
    k.limitKey();
    EXPECT_EQ(k.fifths, 6);
    k.fifths = -8;
    k.limitKey();
    EXPECT_EQ(k.fifths, -6);
}

TEST(MusicKey, NamesAndIcons)
{
    // getName builds the German key name from fifths and mode, capitalised for major, lower case
    // for minor. getKeyName lists both modes with the accidental count.
    EXPECT_EQ(CMusicKey(0, false).getName(), "C-Dur");
    EXPECT_EQ(CMusicKey(0, true).getName(), "a-Moll");
    EXPECT_EQ(CMusicKey(-6, false).getName(), "Ges-Dur");
    EXPECT_EQ(CMusicKey(6, true).getName(), "dis-Moll");
    EXPECT_EQ(CMusicKey(5, false).getName(), "H-Dur");
    EXPECT_EQ(CMusicKey(-5, true).getName(), "b-Moll");
    EXPECT_EQ(CMusicKey::getKeyName(0), "C-Dur / a-Moll (kein Vorz.)");
    EXPECT_EQ(CMusicKey::getKeyName(-2), "B-Dur / g-Moll (2b)");
    EXPECT_EQ(CMusicKey::getKeyName(3), "A-Dur / fis-Moll (3#)");
    EXPECT_EQ(CMusicKey::getKeyIconName(-3), "musicKeyFl3");
    EXPECT_EQ(CMusicKey::getKeyIconName(0), "musicKey0");
    EXPECT_EQ(CMusicKey::getKeyIconName(4), "musicKeySh4");
    EXPECT_EQ(CMusicKey::getTranspIconPath(0, false), ":/include/icons/musicKeyTransp0.png");
    EXPECT_EQ(CMusicKey::getTranspIconPath(-2, true), ":/include/icons/musicKeyTranspOctM.png");
    EXPECT_EQ(CMusicKey::getTranspIconPath(5, false), ":/include/icons/musicKeyTranspP.png");
}

TEST(MusicKeyDeathTest, NamesOutsideTheKeysAreFatal)
{
    // Names outside the keys end the process with exit code 1 and an "Invalid key" message instead
    // of returning, so each call runs in a death-test child.
    EXPECT_EXIT(CMusicKey::getKeyName(7), ::testing::ExitedWithCode(1), "Invalid key");
    EXPECT_EXIT(CMusicKey::getKeyToneName(-7, false), ::testing::ExitedWithCode(1), "Invalid key");
}

TEST(MusicKey, ArchiveRoundTripAndFifthsOutOfRange)
{
    CMusicKey key(-4, true);
    const QByteArray bytes = storeRecord(key);
    // The expected hex fixes the little-endian layout. The hand-made records below write the same
    // fields: a 32-bit 1, the 32-bit fifths and an 8-bit mode.
    EXPECT_EQ(bytes, QByteArray::fromHex("01000000" "fcffffff" "01"));
    CMusicKey back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, key);

    // A stored fifths count outside the keys would index the name and spelling tables.
    for (int bad : {7, -7, 100, -2147483647}) {
        const QByteArray data = writeBytes([&](CArchive& ar) {
            serInt32O(ar, 1);
            serInt32O(ar, bad);
            serBool8O(ar, true);
        });
        // Starting from two sharps rather than the default shows that a rejected load keeps the
        // key's earlier value.
        CMusicKey loaded(2, false);
        EXPECT_FALSE(loadRecord(data, loaded)) << bad;
        EXPECT_EQ(loaded, CMusicKey(2, false)) << bad;
    }
}

TEST(Alteration, PresetsAndNotationTables)
{
    std::vector<int> steps, alters;
    CAlteration flat;
    flat.setAllFlat();
    // getNotationTab gives, for each pitch class from C, the step to write and its alteration. The
    // flat preset spells all five black keys as flats; the default writes C#, Eb, F#, G# and Bb.
    flat.getNotationTab(steps, alters);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}));
    EXPECT_EQ(alters, (std::vector<int>{0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0}));

    CAlteration def;
    def.getNotationTab(steps, alters);
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6}));
    EXPECT_EQ(alters, (std::vector<int>{0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0}));

    // setMajor brings an all-sharp preset back to the default, while setMinor produces the
    // all-sharp preset.
    CAlteration major;
    major.setAllSharp();
    major.setMajor();
    EXPECT_EQ(major, CAlteration());
    CAlteration minor;
    minor.setMinor();
    CAlteration sharp;
    sharp.setAllSharp();
    EXPECT_EQ(minor, sharp);
    EXPECT_NE(minor, def);

    EXPECT_EQ(CAlteration::getAlterIconPath(true, true), ":/include/icons/musicAlterSharpWhite.png");
    EXPECT_EQ(CAlteration::getAlterIconPath(false, false), ":/include/icons/musicAlterFlat.png");

    CAlteration mixed;
    mixed.sharpD = true;
    mixed.sharpG = false;
    const QByteArray bytes = storeRecord(mixed);
    EXPECT_EQ(bytes, QByteArray::fromHex("01000000" "0101010000"));
    CAlteration back;
    // Loading into an all-flat preset shows that every stored flag replaces the earlier one.
    back.setAllFlat();
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, mixed);
}

TEST(MusicNote, SpellingTableWithTheDefaultPreset)
{
    // Each row spells middle C to B in one key with the default preset, and each name must still
    // sound as its input. With six sharps even naturals are respelled, so F (65) becomes E# and C
    // (60) becomes B#.
    const std::map<int, QStringList> table = {
        {-3, {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"}},
        {-1, {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"}},
        {0, {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"}},
        {1, {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"}},
        {2, {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
        {6, {"B#", "C#", "C##", "D#", "E", "E#", "F#", "F##", "G#", "A", "A#", "B"}},
    };
    for (const auto& row : table) {
        for (int k = 0; k < 12; ++k) {
            const CMusicNote n = spell(row.first, CAlteration(), 60 + k);
            EXPECT_EQ(noteName(n), row.second[k]) << "fifths " << row.first << " midi " << 60 + k;
            EXPECT_EQ(n.getMidiNr(), 60 + k);
        }
    }
}

TEST(MusicNote, EveryPitchInEveryKeyAndPresetSoundsBack)
{
    // Spans all three presets, the keys -6..6 and MIDI 1 to 118. Every result must sound back, use
    // at most double accidentals and lie within MIN_PITCH..MAX_PITCH.
    for (int which = 0; which < 3; ++which) {
        for (int f = -6; f <= 6; ++f) {
            for (int midi = 1; midi <= 118; ++midi) {
                const CMusicNote n = spell(f, preset(which), midi);
                ASSERT_EQ(n.getMidiNr(), midi) << "preset " << which << " fifths " << f;
                ASSERT_GE(n.alter, -2);
                ASSERT_LE(n.alter, 2);
                ASSERT_GE(n.pitch, CMusicNote::MIN_PITCH);
                ASSERT_LE(n.pitch, CMusicNote::MAX_PITCH);
            }
        }
    }
}

TEST(MusicNote, SpellingAtTheRangeEndsAndByPreset)
{
    int raw = 0;
    CMusicNote n = spell(-6, CAlteration(), 119, &raw);
    EXPECT_EQ(raw, 95);  // C flat above the top B
    // The C flat step is folded down seven steps to 88, so the written note sounds an octave low:
    // 107 instead of 119. In C the same input keeps the top step 94 as B, and MIDI 0 lands on the
    // lowest step, 25.
    EXPECT_EQ(n.pitch, 88);
    EXPECT_EQ(noteName(n), "Cb");
    EXPECT_EQ(n.getMidiNr(), 107);
    n = spell(0, CAlteration(), 119, &raw);
    EXPECT_EQ(raw, 94);
    EXPECT_EQ(noteName(n), "B");
    n = spell(0, CAlteration(), 0);
    EXPECT_EQ(n.pitch, 25);

    // In C the preset decides black keys: flat gives Db, sharp gives C#. In six flats the flat
    // preset writes middle C as D double flat, and six sharps write it as B sharp one step lower,
    // at 59.
    EXPECT_EQ(noteName(spell(0, preset(2), 61)), "Db");
    EXPECT_EQ(noteName(spell(0, preset(1), 61)), "C#");
    EXPECT_EQ(noteName(spell(-6, CAlteration(), 60)), "C");
    EXPECT_EQ(noteName(spell(-6, preset(2), 60)), "Dbb");
    EXPECT_EQ(noteName(spell(6, CAlteration(), 60)), "B#");
    EXPECT_EQ(spell(6, CAlteration(), 60).pitch, 59);

    // The tag survives spelling.
    CMusicNote tagged;
    // setFromMidiNr replaces pitch and alteration only, so the tag set here must survive.
    tagged.userInfo = 17;
    std::vector<int> keyTab, stepTab, alterTab;
    CMusicKey().getAlterTab(keyTab);
    CAlteration().getNotationTab(stepTab, alterTab);
    tagged.setFromMidiNr(CMusicKey(), keyTab, stepTab, alterTab, 64);
    EXPECT_EQ(tagged.userInfo, 17);
}

TEST(MusicNote, FoldingAndRespelling)
{
    struct Fold { int in, out; };
    // getValidPitch folds a step outside 25..94 by whole octaves of seven steps: 24 becomes 31, 95
    // becomes 88, and -40 becomes 30 after ten octaves.
    for (const Fold& c : {Fold{25, 25}, Fold{94, 94}, Fold{24, 31}, Fold{18, 25}, Fold{95, 88},
                          Fold{101, 94}, Fold{-40, 30}}) {
        EXPECT_EQ(CMusicNote::getValidPitch(c.in), c.out) << c.in;
    }
    // The octave position counts from C at step 25: 59 is 34 steps above, and 34 mod 7 = 6, B.
    EXPECT_EQ(CMusicNote::getOctavePitch(59), 6);
    EXPECT_EQ(CMusicNote::getOctavePitch(25), 0);

    // makeValidAlter respells to at most double accidentals and makeAlter1 to at most single ones,
    // moving to a neighbouring step with the same sound; bound selects which one a case calls.
    struct Respell { int pitch, alter, bound, outPitch, outAlter; };
    const Respell cases[] = {
        {61, -3, 2, 60, -1},  // D triple flat: C flat
        {62, 3, 2, 63, 2},    // E triple sharp: F double sharp
        {62, 2, 1, 63, 1},    // E double sharp: F sharp
        {60, -2, 1, 59, -1},  // C double flat: B flat
        {64, 6, 2, 66, 2},    // G with six sharps: B double sharp
        {95, 0, 2, 88, 0},    // above the range: folded
    };
    for (const Respell& c : cases) {
        CMusicNote n(c.pitch, c.alter);
        const int before = n.getMidiNr();
        if (c.bound == 2)
            n.makeValidAlter();
        else
            n.makeAlter1();
        EXPECT_EQ(n.pitch, c.outPitch) << c.pitch << " " << c.alter;
        EXPECT_EQ(n.alter, c.outAlter) << c.pitch << " " << c.alter;
        // Only the folded case moves the sound, by a whole octave; every respelling within the
        // range keeps the MIDI number.
        if (c.pitch <= CMusicNote::MAX_PITCH) {
            EXPECT_EQ(n.getMidiNr(), before);
        }
    }
}

TEST(MusicNote, CompareScoreRecordAndArchive)
{
    CMusicNote a(62, 1), b(62, 1);
    a.userInfo = 3;
    // compare with true also requires equal userInfo, so the tag 3 decides the second result.
    EXPECT_TRUE(CMusicNote::compare(a, b, false));
    EXPECT_FALSE(CMusicNote::compare(a, b, true));

    ScoreNote rec;
    // getScoreNote subtracts the lowest step, 25, from the pitch: 62 becomes 37, and the
    // alteration is copied.
    a.getScoreNote(rec);
    EXPECT_EQ(rec.pitch, 37);
    EXPECT_EQ(rec.alter, 1);

    CMusicNote low(30, -2);
    low.userInfo = 99;
    const QByteArray bytes = storeRecord(low);
    EXPECT_EQ(bytes, QByteArray::fromHex("01" "1e" "fe"));
    CMusicNote back;
    back.userInfo = 5;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_TRUE(CMusicNote::compare(back, CMusicNote(30, -2), true));  // the tag is not stored

    // Each damaged record, including a lone byte, must fail. compare with false ignores userInfo,
    // so only pitch and alteration are checked to stay as set.
    for (const char* hex : {"011800", "015f00", "013c03", "013cfd", "01"}) {
        CMusicNote loaded(70, 1);
        EXPECT_FALSE(loadRecord(QByteArray::fromHex(hex), loaded)) << hex;
        EXPECT_TRUE(CMusicNote::compare(loaded, CMusicNote(70, 1), false)) << hex;
    }
}

TEST(MusicClef, PositionsNamesAndArchive)
{
    struct Case { int type, octave, pitch, pos; };
    // getPitchLinePos gives a step's offset from the staff's middle line, and getLinePosPitch
    // reverses it. An octave shift moves the middle line by seven steps, so treble gives 66, 59
    // and 73 for shifts 0, -1 and 1.
    const Case cases[] = {
        {0, 0, 66, 0},  // B4 on the treble middle line
        {0, 0, 64, -2}, // G4 on the treble G line
        {1, 0, 60, 0},  // alto: middle C
        {2, 0, 58, 0},  // tenor: A3
        {3, 0, 54, 0},  // bass: D3
        {0, -1, 59, 0}, // treble an octave lower: B3 on the middle line
        {0, 1, 73, 0},
    };
    for (const Case& c : cases) {
        const CMusicClef clef(c.type, c.octave);
        EXPECT_EQ(clef.getPitchLinePos(c.pitch), c.pos) << c.type << " " << c.octave;
        EXPECT_EQ(clef.getLinePosPitch(c.pos), c.pitch);
    }
    EXPECT_EQ(CMusicClef::getTypeName(3, false), "Bass");
    EXPECT_EQ(CMusicClef::getTypeName(0, true), QString::fromUtf8("Violinschlüssel"));
    EXPECT_EQ(CMusicClef::getOctName(-1), "bassa (nach unten)");
    EXPECT_EQ(CMusicClef::getOctName(1), "alta (nach oben)");
    EXPECT_EQ(CMusicClef::getTypeIconPath(1), ":/include/icons/musicClefAlto.png");
    EXPECT_EQ(CMusicClef::getOctIconPath(-1), ":/include/icons/musicClefOctM1.png");

    QChar glyph, octGlyph;
    int pos = 0, octPos = 0;
    // getDrawInfo returns the clef glyph with its staff position, and a second glyph for the
    // octave mark, which is null when the clef is unshifted. A downward shift places the mark
    // below the clef.
    CMusicClef(3, 0).getDrawInfo(glyph, pos, octGlyph, octPos);
    EXPECT_EQ(glyph.unicode(), 0xF045);
    EXPECT_EQ(pos, 2);
    EXPECT_TRUE(octGlyph.isNull());
    CMusicClef(0, -1).getDrawInfo(glyph, pos, octGlyph, octPos);
    EXPECT_EQ(octGlyph.unicode(), 0xF048);
    EXPECT_LT(octPos, pos);

    CMusicClef clef(2, -1);
    CMusicClef back;
    EXPECT_TRUE(loadRecord(storeRecord(clef), back));
    EXPECT_EQ(back, clef);
    // A type of 4 or -1, or an octave of 2, is refused, and the clef stays equal to a
    // default-built one.
    for (auto bad : {std::pair<int, int>{4, 0}, {-1, 0}, {0, 2}}) {
        const QByteArray data = writeBytes([&](CArchive& ar) {
            serInt32O(ar, 1);
            serInt32O(ar, bad.first);
            serInt32O(ar, bad.second);
        });
        CMusicClef loaded;
        EXPECT_FALSE(loadRecord(data, loaded));
        EXPECT_EQ(loaded, CMusicClef());
    }
}

TEST(MusicClefDeathTest, InvalidNamesAreFatal)
{
    // Both name lookups exit with code 1 for values outside their tables rather than returning
    // text.
    EXPECT_EXIT(CMusicClef::getTypeName(4, false), ::testing::ExitedWithCode(1), "Invalid type");
    EXPECT_EXIT(CMusicClef::getOctName(2), ::testing::ExitedWithCode(1), "Invalid oct value");
}

TEST(MusicKey, SignatureDrawPositions)
{
    QChar glyph;
    std::vector<int> pos;
    // For each signature accidental getDrawInfo gives its position relative to the middle line,
    // sharps in order from F and flats from B. C major gives no glyph and no positions. Treble has
    // B4 in the middle, so F5 is 4; bass has D3 in the middle, so B2 is -2.
    CMusicKey(0, false).getDrawInfo(CMusicClef(), glyph, pos);
    EXPECT_TRUE(glyph.isNull());
    EXPECT_TRUE(pos.empty());
    CMusicKey(2, false).getDrawInfo(CMusicClef(), glyph, pos);
    EXPECT_EQ(glyph.unicode(), 0xF053);
    EXPECT_EQ(pos, (std::vector<int>{4, 1}));  // F5, C5
    CMusicKey(-3, false).getDrawInfo(CMusicClef(3, 0), glyph, pos);
    EXPECT_EQ(glyph.unicode(), 0xF051);
    EXPECT_EQ(pos, (std::vector<int>{-2, 1, -3}));  // B2, E3, A2 on the bass staff
}
