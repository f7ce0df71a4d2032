#pragma once
// The translated musical vocabulary (German note names with Helmholtz octave marks, key, interval
// and clef names, the lists of the clef editor) and a few pitch functions. Pitches are MIDI
// pitches (60 = middle C, 69 = the standard pitch), possibly fractional.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace MrvHelper {

// stdFrq x 2^((pitch - 69) / 12); stdFrq is the frequency of pitch 69.
double pitchToFrq(double stdFrq, double pitch);
// 69 + 12 x log2(frq / stdFrq).
double frqToPitch(double stdFrq, double frq);
// Pitch class 0..11 (0 = C), also for negative pitches.
int getOctaveTone(int pitch);
// Octave number floor(pitch / 12) - 1: 60 gives 4, 0 gives -1, -1 gives -2.
int getToneOctave(int pitch);
// True for the pitch classes 1, 3, 6, 8 and 10.
bool isToneBlackKey(int pitch);

// Process-wide store of the musical vocabulary; nothing here is per object. The lists are filled
// with the translations installed at the first use and never refilled. Filling is unguarded:
// the callers run on the GUI thread, and afterwards the lists are only read.
class NoteLib
{
    Q_DECLARE_TR_FUNCTIONS(MrvHelper::NoteLib)

public:
    // Index into m_noteNames by accidental.
    enum enumNoteNames {
        noteNamesDoubleFlat = 0,
        noteNamesFlat = 1,
        noteNamesNatural = 2,
        noteNamesSharp = 3,
        noteNamesDoubleSharp = 4,
        noteNamesCount = 5
    };
    // How midiNoteName names the black keys.
    enum enumMidiEnharmonic {
        midiEnharmonicFlat = 0,
        midiEnharmonicSharp = 1,
        midiEnharmonicBoth = 2,   // "cis'/des'"
        midiEnharmonicMixed = 3   // flats for E flat and B flat only
    };

    // Clef code (bits 0-2 form, 3-5 line, 6-7 octave shift; 255 a mixed selection) and its name.
    struct ClefDictEntry
    {
        unsigned char code;
        const char* name;  // untranslated
    };
    // A note-head type: SMuFL code points and older music-font codes of the filled head (quarters
    // and shorter) and the open head (halves and longer), name and score-file identifier.
    struct HeadTypeDictEntry
    {
        unsigned short smuflFilled;  // 0: none
        unsigned short smuflOpen;
        unsigned char fontFilled;
        unsigned char fontOpen;
        const char* name;      // untranslated
        const char* mrvXmlId;
    };
    static constexpr int CLEF_DICT_SIZE = 16;
    static constexpr int HEAD_TYPE_DICT_SIZE = 18;
    static const ClefDictEntry m_clefDict[CLEF_DICT_SIZE];
    static const HeadTypeDictEntry m_headTypeDict[HEAD_TYPE_DICT_SIZE];

    static bool m_translInit;
    // Names of the steps C D E F G A B per accidental.
    static QStringList m_noteNames[noteNamesCount];
    // Key lists run from seven sharps (0) over no accidentals (7) to seven flats (14).
    static QStringList m_keyNamesMajor;
    static QStringList m_keyNamesMajorShort;
    static QStringList m_keyNamesMinor;
    static QStringList m_keyNamesMinorShort;
    static QStringList m_octaveNames;
    // Index = MIDI pitch / 12; "C" stands for the name with an upper-case, "c" with a lower-case first letter.
    static QStringList m_octaveSymbols;
    static QStringList m_valueNames;
    static QStringList m_transposNoteNames;
    // Lists of the clef editor, read directly by the widget library after ensureTransl.
    static QStringList m_clefPartNames;
    static QStringList m_clefShapeHints;
    static QStringList m_clefPositionHints;
    static QStringList m_clefOctaveHints;
    static QStringList m_clefDialogHeaders;
    static QStringList m_transposIntervalShort;
    static QStringList m_transposIntervalAbbrev;
    static QStringList m_transposOctav;
    static QStringList m_transposOctavShort;

    static constexpr unsigned midiPercussionFirstNote = 35;
    static constexpr unsigned midiPercussionLastNote = 81;

    // Fills the lists once. A translation that changes the number of entries of a list ends the
    // program through TEST.
    static void ensureTransl();
    // Ends the program, naming the label, when ok is false.
    static void TEST(bool ok, const QString& label);

    // Name of a step (0 C .. 6 B; other steps move into range, correcting the octave index) with
    // an accidental (enumNoteNames), marked for the octave index; empty for an accidental outside
    // 0..4, the bare name for an octave index without symbol.
    static QString noteName(int step, int accidental, int octaveIndex);
    static QString midiNoteName(unsigned pitch, enumMidiEnharmonic choice);
    // Short name of a transposition of 1..47 semitones ("Quinte", "Okt. + kl. Sekunde"); empty otherwise.
    static QString transposIntervalShortName(unsigned semitones, bool abbreviated);
    // Translated name of a clef code; empty for a code not in the table.
    static QString clefName(unsigned char code);

    // Name of the major tonic of a key given by its fifths.
    static QString noteNameTransp(int fifths);
    // Entry of the key list (0 seven sharps .. 14 seven flats) with "-Dur" / "-Moll"; empty outside.
    static QString keyMajorName(int index, bool shortName);
    static QString keyMinorName(int index, bool shortName);

    // The head type of a score-file identifier: the row, or null / -1 when not in the table.
    static const HeadTypeDictEntry* headMrvXmlId2dict(const char* id);
    static int mrvXmlId2headType(const char* id);
    static QString headTypeName(int row);

    // "eine Quinte" ... for 0..35 semitones; empty above.
    static QString transposIntervalName(unsigned n);
    // "Transposition um eine Quinte nach oben", "Oktavierung um ..." or "Ohne Transposition".
    static QString transposIntervalText(int t);
    // The sounding note of a written C under a transposition, and "in %1" with it.
    static QString transposNoteName(int t);
    static QString transposName(int t);
    // How the key signature changes under a transposition.
    static QString transposAccid(int t);
    static QString transposToolTip(int t);

    // General MIDI vocabulary.
    static QString midiGroupName(unsigned i);
    // Percussion names for notes 35..81; empty otherwise.
    static QString midiPercussionName(unsigned note);
    // "<name> - Schlagzeug <note>" (without the name and dash when there is none).
    static QString midiPercussionSoundName(unsigned note);
    static QString midiRpnName(unsigned n);
};

} // namespace MrvHelper
