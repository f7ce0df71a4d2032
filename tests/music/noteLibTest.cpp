/*
 * Tests MrvHelper's pitch helpers and NoteLib's German name tables: note names with Helmholtz
 * octave marks, interval and transposition texts, and clef, key, notehead and MIDI names. Several
 * lookups outside their tables return an empty string. NoteLib fills its translated lists once per
 * process, so the translation check installs a translator in a fresh process and expects the
 * program to stop when a list has the wrong number of entries.
 */
#include "music/NoteLib.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using MrvHelper::NoteLib;

namespace {

// A translation that drops one of the seven natural note names.
class SixNoteNames : public QTranslator
{
public:
    // Reports itself as non-empty and answers only the natural note-name list, giving six names
    // instead of seven. Every other text gets a null string, so the source text is used.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "MrvHelper::NoteLib" && QByteArray(source) == "C,D,E,F,G,A,H")
            return "C,D,E,F,G,A";
        return QString();
    }
};

// Meant to run inside the death-test child: it creates the application, installs the short
// translation and asks for a name, the first use that loads the lists.
void nameMiddleCUnderSixNoteNames()
{
    int argc = 1;
    char arg0[] = "test_music";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    SixNoteNames translator;
    app.installTranslator(&translator);
    NoteLib::midiNoteName(60, NoteLib::midiEnharmonicSharp);
}

} // namespace

// Negative MIDI numbers use floor division, so -1 is B of octave -2, and octave 4 starts at 60.
// The frequency helpers take the reference A first, at pitch 69: 880 Hz is 81, pitch 57 is 220 Hz,
// and the two invert each other for any reference.
TEST(NoteLibPitch, ClassesOctavesAndFrequencies)
{
    struct Case { int pitch, pitchClass, octave; bool black; };
    const Case cases[] = {
        {60, 0, 4, false}, {0, 0, -1, false}, {-1, 11, -2, false}, {-2, 10, -2, true},
        {61, 1, 4, true},  {66, 6, 4, true},  {71, 11, 4, false},  {-12, 0, -2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MrvHelper::getOctaveTone(c.pitch), c.pitchClass) << c.pitch;
        EXPECT_EQ(MrvHelper::getToneOctave(c.pitch), c.octave) << c.pitch;
        EXPECT_EQ(MrvHelper::isToneBlackKey(c.pitch), c.black) << c.pitch;
    }
    EXPECT_DOUBLE_EQ(MrvHelper::frqToPitch(440, 880), 81);
    EXPECT_DOUBLE_EQ(MrvHelper::pitchToFrq(440, 57), 220);
    EXPECT_NEAR(MrvHelper::frqToPitch(415, MrvHelper::pitchToFrq(415, 63.3)), 63.3, 1e-12);
}

// Names are German, with b for B flat and h for B. The mixed choice picks per pitch class, so 61
// is cis' while 63 is es' and 70 is b'.
TEST(NoteLibNames, MidiPitchesWithHelmholtzMarks)
{
    using E = NoteLib::enumMidiEnharmonic;
    struct Case { unsigned pitch; E choice; const char* name; };
    const Case cases[] = {
        {60, NoteLib::midiEnharmonicSharp, "c'"},
        {61, NoteLib::midiEnharmonicSharp, "cis'"},
        {61, NoteLib::midiEnharmonicFlat, "des'"},
        {61, NoteLib::midiEnharmonicBoth, "cis'/des'"},
        {61, NoteLib::midiEnharmonicMixed, "cis'"},
        {63, NoteLib::midiEnharmonicMixed, "es'"},
        {70, NoteLib::midiEnharmonicMixed, "b'"},
        {71, NoteLib::midiEnharmonicFlat, "h'"},
        {59, NoteLib::midiEnharmonicSharp, "h"},
        {36, NoteLib::midiEnharmonicSharp, "C"},
        {21, NoteLib::midiEnharmonicSharp, "„A"},
        {0, NoteLib::midiEnharmonicSharp, "‚„C"},
        {1, NoteLib::midiEnharmonicFlat, "‚„Des"},
        {127, NoteLib::midiEnharmonicSharp, "g\"\"\""},
        {118, NoteLib::midiEnharmonicFlat, "b\"\"'"},
        {132, NoteLib::midiEnharmonicSharp, "C"},  // no symbol for octave index 11
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteLib::midiNoteName(c.pitch, c.choice), QString::fromUtf8(c.name)) << c.pitch << " " << c.choice;
}

// Steps outside 0..6 wrap into neighbouring octaves: 7 is C one octave up, -1 is B one octave
// down. Accidental 2 is natural and each unit above or below adds a sharp or a flat, so 0 is a
// double flat and 4 a double sharp. Values outside 0..4 give an empty string, and octave index -1
// gives the bare name.
TEST(NoteLibNames, StepsOutsideTheOctaveAndBadAccidentals)
{
    struct Case { int step, accidental, octaveIndex; const char* name; };
    const Case cases[] = {
        {7, 2, 4, "c'"},      // C of the next octave
        {-1, 2, 5, "h"},      // B of the octave below
        {14, 2, 3, "c'"},
        {3, 3, 5, "fis'"},
        {6, 0, 5, "bes'"},
        {2, 4, 6, "eisis\""},
        {0, 5, 5, ""},
        {0, -1, 5, ""},
        {0, 2, -1, "C"},      // bare name without symbol
        {-8, 2, 0, "H"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteLib::noteName(c.step, c.accidental, c.octaveIndex), QString::fromUtf8(c.name)) << c.step;
}

TEST(NoteLibNames, IntervalsKeysAndClefs)
{
    struct Interval { unsigned n; bool abbreviated; const char* name; };
    // Whole octaves are named as a prefix before the remaining interval, and abbreviation shortens
    // both parts, as 35 shows. 0 and 48 give empty strings.
    const Interval intervals[] = {
        {0, false, ""}, {48, true, ""}, {12, false, "Oktave"}, {12, true, "Oktave"}, {7, false, "Quinte"},
        {7, true, "Quinte"}, {1, true, "kl. Sek."}, {13, false, "Okt. + kl. Sekunde"}, {24, true, "2 Oktaven"},
        {47, false, "3 Okt. + gr. Septime"}, {35, true, "2 Okt. + gr. Sept."},
    };
    for (const Interval& c : intervals)
        EXPECT_EQ(NoteLib::transposIntervalShortName(c.n, c.abbreviated), QString::fromUtf8(c.name)) << c.n;

    EXPECT_EQ(NoteLib::clefName(0x58), "Violinschlüssel");
    EXPECT_EQ(NoteLib::clefName(255), "Verschieden");
    EXPECT_EQ(NoteLib::clefName(0x8A), "Bassschlüssel oktavierend nach unten");
    EXPECT_EQ(NoteLib::clefName(0x00), "");

    EXPECT_EQ(NoteLib::keyMajorName(7, false), "C-Dur");
    EXPECT_EQ(NoteLib::keyMajorName(9, true), "H♭-Dur");
    EXPECT_EQ(NoteLib::keyMinorName(0, false), "ais-Moll");
    EXPECT_EQ(NoteLib::keyMajorName(15, false), "");
    EXPECT_EQ(NoteLib::keyMinorName(-1, true), "");
    struct Tonic { int fifths; const char* name; };
    const Tonic tonics[] = {{0, "C"}, {1, "G"}, {-1, "F"}, {-2, "B"}, {-6, "Ges"}, {6, "Fis"}, {5, "H"}, {-30, "B"}};
    for (const Tonic& c : tonics)
        EXPECT_EQ(NoteLib::noteNameTransp(c.fifths), c.name) << c.fifths;
}

TEST(NoteLibNames, TranspositionTexts)
{
    // Pure octave shifts are called Oktavierung, everything else Transposition, each followed by a
    // direction. transposNoteName names the sound of a written C and wraps far shifts: -1202 is -2
    // plus 100 octaves, so both give B.
    EXPECT_EQ(NoteLib::transposIntervalName(7), "eine Quinte");
    EXPECT_EQ(NoteLib::transposIntervalName(36), "");
    EXPECT_EQ(NoteLib::transposIntervalText(0), "Ohne Transposition");
    EXPECT_EQ(NoteLib::transposIntervalText(7), "Transposition um eine Quinte nach oben");
    EXPECT_EQ(NoteLib::transposIntervalText(-2), "Transposition um eine große Sekunde nach unten");
    EXPECT_EQ(NoteLib::transposIntervalText(-24), "Oktavierung um zwei Oktaven nach unten");
    EXPECT_EQ(NoteLib::transposNoteName(-2), "B");
    EXPECT_EQ(NoteLib::transposNoteName(-1202), "B");
    EXPECT_EQ(NoteLib::transposName(2), "in D");
    EXPECT_EQ(NoteLib::transposAccid(-2), "2b weniger bzw. 2# mehr");
    EXPECT_EQ(NoteLib::transposAccid(0), "");
    EXPECT_EQ(NoteLib::transposToolTip(12), "Oktavierung um eine Oktave nach oben");
    EXPECT_EQ(NoteLib::transposToolTip(-2),
              "Transposition um eine große Sekunde nach unten.\n\"in B\" bedeutet:\nEin geschriebenes C klingt wie "
              "ein B.\nDie geschriebene Tonart C-Dur klingt wie B-Dur.\nDie transponierte Stimme enthält\n"
              "2b weniger bzw. 2# mehr als die C-Stimme.");
    EXPECT_TRUE(NoteLib::transposToolTip(0).startsWith("Ohne Transposition.\n\"in C\" bedeutet"));
}

TEST(NoteLibTables, HeadTypesListsAndMidiNames)
{
    // Unknown and null notehead ids both give -1, so callers can test a single value.
    EXPECT_EQ(NoteLib::mrvXmlId2headType("slash"), 12);
    EXPECT_EQ(NoteLib::mrvXmlId2headType("none"), 17);
    EXPECT_EQ(NoteLib::mrvXmlId2headType("bogus"), -1);
    EXPECT_EQ(NoteLib::mrvXmlId2headType(nullptr), -1);
    ASSERT_NE(NoteLib::headMrvXmlId2dict("diamond"), nullptr);
    EXPECT_EQ(NoteLib::headMrvXmlId2dict("diamond")->smuflOpen, 0xE0DD);
    EXPECT_EQ(NoteLib::headTypeName(1), "Rhombus");
    EXPECT_EQ(NoteLib::headTypeName(18), "");

    // ensureTransl fills the public lists, which are then read directly.
    NoteLib::ensureTransl();
    EXPECT_EQ(NoteLib::m_clefPartNames, (QStringList{"Form", "Lage", "Oktave"}));
    EXPECT_EQ(NoteLib::m_clefDialogHeaders.last(), "Details");
    EXPECT_EQ(NoteLib::m_octaveNames[5], "eingestrichen");
    EXPECT_EQ(NoteLib::m_valueNames.size(), 10);
    EXPECT_EQ(NoteLib::m_transposOctavShort[0], "Okt. + ");

    EXPECT_EQ(NoteLib::midiGroupName(0), "Klaviere");
    EXPECT_EQ(NoteLib::midiGroupName(18), "");
    EXPECT_EQ(NoteLib::midiPercussionName(35), "Acoustic Bass Drum");
    EXPECT_EQ(NoteLib::midiPercussionName(81), "Open Triangle");
    EXPECT_EQ(NoteLib::midiPercussionName(34), "");
    EXPECT_EQ(NoteLib::midiPercussionName(82), "");
    EXPECT_EQ(NoteLib::midiPercussionSoundName(38), "Acoustic Snare - Schlagzeug 38");
    EXPECT_EQ(NoteLib::midiPercussionSoundName(20), "Schlagzeug 20");
    EXPECT_EQ(NoteLib::midiRpnName(2), "Master Coarse Tuning (Semitones)");
    EXPECT_EQ(NoteLib::midiRpnName(3), "");
}

TEST(NoteLibTranslation, ChangedEntryCountEndsTheProgramAtFirstUse)
{
    // The lists are filled once per process, so the check needs a fresh one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style re-runs the test binary for the child, so it starts without lists
    // filled by earlier tests. The previous style is restored afterwards, and the expected message
    // is a regex, so its brackets are escaped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(nameMiddleCUnderSixNoteNames(), ::testing::ExitedWithCode(1), "m_noteNames\\[noteNamesNatural\\]");
    GTEST_FLAG_SET(death_test_style, style);
}
