/*
 * Implements the pitch helpers and NoteLib's vocabulary. The fixed tables (clefs, head types,
 * intervals, MIDI names) hold untranslated source texts marked with QT_TRANSLATE_NOOP. These go
 * through tr only when looked up, so the translator installed at that moment applies. The string
 * lists are filled once by ensureTransl, which splits translated separator-joined strings and
 * checks each count. Most lookups call ensureTransl first and then index those lists with bounds
 * that rely on the checked counts. midiNoteName picks spellings from two pitch-class tables and
 * hands them to noteName, which adds the octave mark through decorate.
 */
#include "music/NoteLib.h"

#include "ERR.h"
#include "numTools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace MrvHelper {

// Each 12 semitones doubles the frequency: with stdFrq 440, pitch 81 gives 440 x 2^1 = 880 and
// pitch 57 gives 220.
double pitchToFrq(double stdFrq, double pitch)
{
    return stdFrq * std::pow(2.0, (pitch - 69.0) / 12.0);
}

// Inverse of pitchToFrq: frq 880 with stdFrq 440 gives 69 + 12 x 1 = 81. The ratio frq / stdFrq
// must be positive for std::log to give a finite result.
double frqToPitch(double stdFrq, double frq)
{
    return 69.0 + 12.0 * std::log(frq / stdFrq) / std::log(2.0);
}

// modPos rather than %, so a negative pitch still lands in 0..11: -1 gives 11.
int getOctaveTone(int pitch)
{
    return modPos(pitch, 12);
}

// The octave changes at each C, not at each A: 59 (the B below middle C) gives 3, while 71 gives
// 4.
int getToneOctave(int pitch)
{
    return modDiv(pitch, 12) - 1;
}

// Shifting by the pitch class maps every pitch, negative included, onto one of twelve mask bits:
// 61 has class 1, whose bit is set, so it is black; 64 has class 4, whose bit is clear, so it is
// white.
bool isToneBlackKey(int pitch)
{
    // Bits 1, 3, 6, 8 and 10.
    return (0x54A >> getOctaveTone(pitch)) & 1;
}

// Searched linearly by clefName, and the first entry with a matching code wins. The names stay
// untranslated here: QT_TRANSLATE_NOOP only marks them for extraction, and tr translates them at
// lookup.
const NoteLib::ClefDictEntry NoteLib::m_clefDict[CLEF_DICT_SIZE] = {
    {255, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Verschieden")},
    {0x18, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Violinschlüssel oktavierend nach oben")},
    {0x60, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "französischer Violinschlüssel")},
    {0x58, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Violinschlüssel")},
    {0x61, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Sopranschlüssel")},
    {0x59, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Mezzosopranschlüssel")},
    {0x51, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Altschlüssel (Bratsche)")},
    {0x98, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Violinschlüssel oktavierend nach unten")},
    {0x49, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Tenorschlüssel")},
    {0x52, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Baritonschlüssel (F)")},
    {0x41, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Baritonschlüssel (C)")},
    {0x4A, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Bassschlüssel")},
    {0x42, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Subbassschlüssel")},
    {0x8A, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Bassschlüssel oktavierend nach unten")},
    {0x53, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Schlagzeugschlüssel")},
    {0x5C, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Kein Schlüssel")},
};

// The row index is the head type number: mrvXmlId2headType returns it and headTypeName accepts it.
// Reordering rows therefore changes the numbers these functions use. Identifiers are compared
// exactly, and the first matching row wins.
const NoteLib::HeadTypeDictEntry NoteLib::m_headTypeDict[HEAD_TYPE_DICT_SIZE] = {
    {0xE0A4, 0xE0A3, 229, 228, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Normal"), "auto"},
    {0xE0DB, 0xE0DD, 241, 240, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Rhombus"), "diamond"},
    {0xE0A9, 0xE0B3, 242, 243, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Kreuz"), "crossCircle"},
    {0xE0A9, 0xE0DD, 242, 240, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Kreuz/Rhombus"), "crossDiamond"},
    {0xE0BE, 0xE0BD, 239, 238, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Triangel"), "triangle"},
    {0xE0B9, 0xE0B8, 245, 244, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Quadrat"), "square"},
    {0xE0DD, 0xE0DD, 240, 240, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Offener Rhombus"), "openDiamond"},
    {0xE0B3, 0xE0B3, 243, 243, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Kreuz mit Ring"), "crossCircle2"},
    {0xE0BD, 0xE0BD, 238, 238, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Offenes Dreieck"), "openTriangle"},
    {0xE0B8, 0xE0B8, 244, 244, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Offenes Quadrat"), "openSquare"},
    {0xE0AA, 0xE0AA, 84, 84, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Doppelkreuz"), "thickCross"},
    {0xE0AB, 0xE0AB, 217, 217, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Doppelkreuz mit Ring"), "thickCrossCircle"},
    {0xE105, 0xE105, 216, 216, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Diagonaler Balken"), "slash"},
    {0xE0A4, 0xE0A4, 229, 229, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Gefüllter Kopf"), "filledNote"},
    {0xE0DB, 0xE0DB, 241, 241, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Gefüllter Rhombus"), "filledDiamond"},
    {0xE0BE, 0xE0BE, 239, 239, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Gefüllter Dreieck"), "filledTriangle"},
    {0xE0B9, 0xE0B9, 245, 245, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Gefüllter Quadrat"), "filledSquare"},
    {0, 0, 0, 0, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Kein Kopf"), "none"},
};

// Set only at the end of ensureTransl. Once true, every later ensureTransl call returns at once,
// so the lists are never refilled.
bool NoteLib::m_translInit = false;
// All lists stay empty until ensureTransl fills them. Reading them directly before that call finds
// no entries.
QStringList NoteLib::m_noteNames[noteNamesCount];
QStringList NoteLib::m_keyNamesMajor;
QStringList NoteLib::m_keyNamesMajorShort;
QStringList NoteLib::m_keyNamesMinor;
QStringList NoteLib::m_keyNamesMinorShort;
QStringList NoteLib::m_octaveNames;
QStringList NoteLib::m_octaveSymbols;
QStringList NoteLib::m_valueNames;
QStringList NoteLib::m_transposNoteNames;
QStringList NoteLib::m_clefPartNames;
QStringList NoteLib::m_clefShapeHints;
QStringList NoteLib::m_clefPositionHints;
QStringList NoteLib::m_clefOctaveHints;
QStringList NoteLib::m_clefDialogHeaders;
QStringList NoteLib::m_transposIntervalShort;
QStringList NoteLib::m_transposIntervalAbbrev;
QStringList NoteLib::m_transposOctav;
QStringList NoteLib::m_transposOctavShort;

namespace {

// One translated list: where it goes, its source text (and the note for translators), the
// separator and the number of entries every translation must keep.
struct ListSource
{
    // Overwritten completely by the split result.
    QStringList* list;
    // Also what tr returns when no translation is installed, so the source itself must split into
    // exactly entries pieces.
    const char* source;
    // Passed to tr as its second argument. It is null for every list except the octave symbols.
    const char* comment;
    QChar separator;
    // The count TEST compares with the split result. The indexing code elsewhere depends on it.
    int entries;
    // The name reported by TEST when the count differs.
    const char* label;
};

// A spelling of a pitch class: step 0..6 and accidental (NoteLib::enumNoteNames).
struct Spelling
{
    // Step 0..6 counted from C, as noteName expects.
    int step;
    // An index into m_noteNames: 2 is natural, 3 is sharp, 1 is flat.
    int accidental;
};

// Indexed by pitch class. White keys are natural and black keys sharp: class 6 is {3, 3}, F with
// the sharp list, which gives "Fis".
const Spelling PRIMARY_SPELLING[12] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {3, 2},
                                       {3, 3}, {4, 2}, {4, 3}, {5, 2}, {5, 3}, {6, 2}};
// The flat spelling of the black keys (white keys have none).
const Spelling ALTERNATIVE_SPELLING[12] = {{0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2},
                                           {4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 1}, {6, 2}};

// Index = semitones 0..35: 7 is "eine Quinte" and 19 is "eine Duodezime". Each entry carries its
// article because transposIntervalText inserts it after "um". tableEntry returns an empty string
// from 36 up.
const char* const INTERVAL_NAMES[36] = {
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Prim"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine Sekunde"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große Sekunde"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine Terz"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große Terz"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Quarte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "einen Tritonus"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Quinte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine Septime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große Septime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine None"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große None"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine kleine Dezime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine große Dezime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Undezime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave und einen Tritonus"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Duodezime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave und eine kleine Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave und eine große Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave und eine kleine Septime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "eine Oktave und eine große Septime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine kleine Sekunde"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine große Sekunde"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine kleine Terz"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine große Terz"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine Quarte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und einen Tritonus"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine Quinte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine kleine Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine große Sexte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine kleine Septime"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "zwei Oktaven und eine große Septime"),
};

// Per pitch class of the sounding note of a written C.
const char* const TRANSPOSED_ACCIDENTALS[12] = {
    "",
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "5b weniger bzw. 5# mehr"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "2b mehr bzw. 2# weniger"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "3b weniger bzw. 3# mehr"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "4b mehr bzw. 4# weniger"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "1b weniger bzw. 1# mehr"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "6b oder 6# mehr oder weniger"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "1b mehr bzw. 1# weniger"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "4b weniger bzw. 4# mehr"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "3b mehr bzw. 3# weniger"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "2b weniger bzw. 2# mehr"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "5b mehr bzw. 5# weniger"),
};

// Looked up by midiGroupName through tableEntry. An index past the last entry gives an empty
// string.
const char* const MIDI_GROUP_NAMES[18] = {
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Klaviere"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Schlaginstrumente"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Orgeln"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Gitarren"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Bässe"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Streicher"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Ensemble"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Blechbläser"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Holzbläser ohne Flöten"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Flöten"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Synth. Lead"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Synth. Pad"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Synth. Effekte"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Regionale Instrumente"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Schlagzeug (melodisch)"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Geräusche"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "MIDI-Schlagzeugkanal"),
    QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "einzelne Schlagzeugklänge"),
};

// The General MIDI percussion key map, notes 35..81.
const char* const PERCUSSION_NAMES[47] = {
    "Acoustic Bass Drum", "Bass Drum 1",    "Side Stick",     "Acoustic Snare", "Hand Clap",
    "Electric Snare",     "Low Floor Tom",  "Closed Hi-Hat",  "High Floor Tom", "Pedal Hi-Hat",
    "Low Tom",            "Open Hi-Hat",    "Low-Mid Tom",    "Hi-Mid Tom",     "Crash Cymbal 1",
    "High Tom",           "Ride Cymbal 1",  "Chinese Cymbal", "Ride Bell",      "Tambourine",
    "Splash Cymbal",      "Cowbell",        "Crash Cymbal 2", "Vibraslap",      "Ride Cymbal 2",
    "Hi Bongo",           "Low Bongo",      "Mute Hi Conga",  "Open Hi Conga",  "Low Conga",
    "High Timbale",       "Low Timbale",    "High Agogo",     "Low Agogo",      "Cabasa",
    "Maracas",            "Short Whistle",  "Long Whistle",   "Short Guiro",    "Long Guiro",
    "Claves",             "Hi Wood Block",  "Low Wood Block", "Mute Cuica",     "Open Cuica",
    "Mute Triangle",      "Open Triangle",
};

// Returned untranslated through QString::fromLatin1 by midiRpnName. Indices from 3 up give an
// empty string.
const char* const RPN_NAMES[3] = {
    "Pitch Bend Range",
    "Master Fine Tuning (Cent)",
    "Master Coarse Tuning (Semitones)",
};

// The entry of a translated table, empty outside it.
template <size_t N>
QString tableEntry(const char* const (&table)[N], unsigned i)
{
    // N is deduced from the array reference, so the bound follows the table's real size. tr runs
    // on every call, so the current translator applies.
    return i < N ? NoteLib::tr(table[i]) : QString();
}

// The octave symbol with the name in place of its "c" (name in lower case) or "C" (upper case).
QString decorate(QString name, const QString& symbol)
{
    // An empty name leaves the wildcard in place and the symbol unchanged.
    if (name.isEmpty())
        return symbol;
    // The lower-case wildcard is looked for first. With name "Fis", symbol "c'" yields "fis'" and
    // symbol "C" yields "Fis". A symbol with neither wildcard is returned as it is.
    int at = symbol.indexOf(QLatin1Char('c'));
    if (at >= 0)
        name[0] = name[0].toLower();
    else if ((at = symbol.indexOf(QLatin1Char('C'))) >= 0)
        name[0] = name[0].toUpper();
    else
        return symbol;
    // Only the first wildcard character is replaced, and it is replaced by the whole name. The
    // copy keeps the caller's symbol untouched.
    return QString(symbol).replace(at, 1, name);
}

// A key list's entry with the mode appended; empty outside the list.
QString keyName(const QStringList& names, int index, const QString& mode)
{
    // Both bounds are checked, so a negative index gives an empty string. With the untranslated
    // lists, index 7 and "-Dur" give "C-Dur".
    return index >= 0 && index < names.size() ? names[index] + mode : QString();
}

} // namespace

// Calls MrvHelper::ERR only when ok is false, with the label after a fixed message. A passing
// check does nothing.
void NoteLib::TEST(bool ok, const QString& label)
{
    if (!ok)
        MrvHelper::ERR("NoteLib: Internal string inconsistency, perhaps due to translation - " + label);
}

void NoteLib::ensureTransl()
{
    // After the first full pass, each call costs just this test. The flag is never reset.
    if (m_translInit)
        return;
    const QChar comma(','), bar('|');
    // The counts must match the indexing elsewhere. noteName reads steps 0..6 and keyName indices
    // 0..14. transposIntervalShortName reads interval indices up to 10 and octave indices up to 2.
    // transposNoteName reads 0..11 through modPos.
    const ListSource sources[] = {
        {&m_noteNames[noteNamesNatural], QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "C,D,E,F,G,A,H"), nullptr, comma, 7,
         "m_noteNames[noteNamesNatural]"},
        {&m_noteNames[noteNamesFlat], QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Ces,Des,Es,Fes,Ges,As,B"), nullptr,
         comma, 7, "m_noteNames[noteNamesFlat]"},
        {&m_noteNames[noteNamesSharp], QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Cis,Dis,Eis,Fis,Gis,Ais,His"),
         nullptr, comma, 7, "m_noteNames[noteNamesSharp]"},
        {&m_noteNames[noteNamesDoubleFlat],
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Ceses,Deses,Eses,Feses,Geses,Ases,Bes"), nullptr, comma, 7,
         "m_noteNames[noteNamesDoubleFlat]"},
        {&m_noteNames[noteNamesDoubleSharp],
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Cisis,Disis,Eisis,Fisis,Gisis,Aisis,Hisis"), nullptr, comma, 7,
         "m_noteNames[noteNamesDoubleSharp]"},
        {&m_keyNamesMajor, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Cis,Fis,H,E,A,D,G,C,F,B,Es,As,Des,Ges,Ces"),
         nullptr, comma, 15, "m_keyNamesMajor"},
        {&m_keyNamesMajorShort, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "C♯,F♯,H,E,A,D,G,C,F,H♭,E♭,A♭,D♭,G♭,C♭"),
         nullptr, comma, 15, "m_keyNamesMajorShort"},
        {&m_keyNamesMinor, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "ais,dis,gis,cis,fis,h,e,a,d,g,c,f,b,es,as"),
         nullptr, comma, 15, "m_keyNamesMinor"},
        {&m_keyNamesMinorShort, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "a♯,d♯,g♯,c♯,f♯,h,e,a,d,g,c,f,h♭,e♭,a♭"),
         nullptr, comma, 15, "m_keyNamesMinorShort"},
        {&m_octaveNames,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib",
                           "Subsubkontraoktave|Subkontraoktave|Kontraoktave|große Oktave|kleine Oktave|"
                           "eingestrichen|zweigestrichen|dreigestrichen|viergestrichen|fünfgestrichen|"
                           "sechsgestrichen"),
         nullptr, bar, 11, "m_octaveNames"},
        {&m_octaveSymbols,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "‚„C|„C|‚C|C|c|c'|c\"|c\"'|c\"\"|c\"\"'|c\"\"\""),
         "c and C are wildcards for lower and upper case note names respectively.", bar, 11, "m_octaveSymbols"},
        {&m_valueNames,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib",
                           "Vierfachganze,Doppelganze,Ganze,Halbe,Viertel,Achtel,16tel,32tel,64tel,128tel"),
         nullptr, comma, 10, "m_valueNames"},
        {&m_transposNoteNames, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "C,Cis,D,Es,E,F,Fis,G,As,A,B,H"), nullptr,
         comma, 12, "m_transposNoteNames"},
        {&m_clefPartNames, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Form,Lage,Oktave"), nullptr, comma, 3,
         "m_clefPartNames"},
        {&m_clefShapeHints,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib",
                           "G-Schlüssel,C-Schlüssel,F-Schlüssel,Schlagzeugschlüssel,Kein Schlüssel"),
         nullptr, comma, 5, "m_clefShapeHints"},
        {&m_clefPositionHints,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "auf oberster Linie,auf zweitoberster Linie,auf mittlerer Linie,"
                                                 "auf zweitunterster Linie,auf unterster Linie"),
         nullptr, comma, 5, "m_clefPositionHints"},
        {&m_clefOctaveHints,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib",
                           "Oktavierung nach oben,Keine Oktavierung,Oktavierung nach unten"),
         nullptr, comma, 3, "m_clefOctaveHints"},
        {&m_clefDialogHeaders, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Schnellwahl,Vorschau,Details"), nullptr, comma,
         3, "m_clefDialogHeaders"},
        {&m_transposIntervalShort,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "kl. Sekunde,gr. Sekunde,kl. Terz,gr. Terz,Quarte,Tritonus,Quinte,"
                                                 "kl. Sexte,gr. Sexte,kl. Septime,gr. Septime"),
         nullptr, comma, 11, "m_transposIntervalShort"},
        {&m_transposIntervalAbbrev,
         QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "kl. Sek.,gr. Sek.,kl. Terz,gr. Terz,Quarte,Tritonus,Quinte,"
                                                 "kl. Sexte,gr. Sexte,kl. Sept.,gr. Sept."),
         nullptr, comma, 11, "m_transposIntervalAbbrev"},
        {&m_transposOctav, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Oktave,2 Oktaven,3 Oktaven"), nullptr, comma, 3,
         "m_transposOctav"},
        {&m_transposOctavShort, QT_TRANSLATE_NOOP("MrvHelper::NoteLib", "Okt. + ,2 Okt. + ,3 Okt. + "), nullptr,
         comma, 3, "m_transposOctavShort"},
    };
    // Each list is replaced by the split translation. If a translator adds or drops a separator,
    // the size changes and TEST reports the list's label.
    for (const ListSource& s : sources) {
        *s.list = tr(s.source, s.comment).split(s.separator);
        TEST(s.list->size() == s.entries, QString::fromLatin1(s.label));
    }
    // Set only after all lists are filled and checked, so a later call never sees them half
    // filled.
    m_translInit = true;
}

QString NoteLib::noteName(int step, int accidental, int octaveIndex)
{
    // The accidental bound is checked before m_noteNames is indexed, because that array has only
    // noteNamesCount lists.
    ensureTransl();
    if (accidental < 0 || accidental >= noteNamesCount)
        return QString();
    // Steps outside 0..6 carry into the octave index: step 7 in octave 4 becomes C in octave 5,
    // and step -1 in octave 5 becomes step 6 in octave 4 (assuming modDiv floors, as
    // getToneOctave's header example implies).
    octaveIndex += modDiv(step, 7);
    const QString name = m_noteNames[accidental][modPos(step, 7)];
    // With eleven octave symbols, only indices 0..10 are marked. Any other index returns the plain
    // name.
    if (octaveIndex < 0 || octaveIndex >= m_octaveSymbols.size())
        return name;
    return decorate(name, m_octaveSymbols[octaveIndex]);
}

QString NoteLib::midiNoteName(unsigned pitch, enumMidiEnharmonic choice)
{
    ensureTransl();
    // octaveIndex = pitch / 12 matches the indexing of m_octaveSymbols. With the untranslated
    // lists, 61 gives class 1 and index 5, whose symbol is "c'". The primary spelling then gives
    // "cis'" and the alternative "des'".
    const int pitchClass = int(pitch % 12);
    const int octaveIndex = int(pitch / 12);
    const Spelling primary = PRIMARY_SPELLING[pitchClass];
    const QString name = noteName(primary.step, primary.accidental, octaveIndex);
    // White keys have one spelling, so choice is ignored for them.
    if (!isToneBlackKey(pitchClass))
        return name;
    const Spelling flat = ALTERNATIVE_SPELLING[pitchClass];
    const QString alternative = noteName(flat.step, flat.accidental, octaveIndex);
    switch (choice) {
    case midiEnharmonicFlat:
        return alternative;
    case midiEnharmonicBoth:
        return name + "/" + alternative;
    case midiEnharmonicMixed:
        // Only classes 3 and 10 take the flat spelling, "Es" and "B". All other black keys stay
        // sharp.
        return pitchClass == 3 || pitchClass == 10 ? alternative : name;
    // Sharp, and any value not listed above, falls through to the primary spelling.
    case midiEnharmonicSharp:
        break;
    }
    return name;
}

QString NoteLib::transposIntervalShortName(unsigned semitones, bool abbreviated)
{
    ensureTransl();
    // Zero and anything above 47 give an empty string. With 47 the largest octave count is 3,
    // which is the last entry of the three-entry octave lists.
    if (semitones < 1 || semitones > 47)
        return QString();
    const QStringList& intervals = abbreviated ? m_transposIntervalAbbrev : m_transposIntervalShort;
    // Below an octave the entry is read directly: 7 semitones gives index 6, "Quinte".
    if (semitones < 12)
        return intervals[int(semitones) - 1];
    const int octaves = int(semitones / 12);
    // Whole octaves use the octave list alone: 24 gives "2 Oktaven".
    if (semitones % 12 == 0)
        return m_transposOctav[octaves - 1];
    // 13 gives "Okt. + " followed by interval index 0, "kl. Sekunde". 47 gives "3 Okt. + "
    // followed by index 10, "gr. Septime".
    return m_transposOctavShort[octaves - 1] + intervals[int(semitones - 1) % 12];
}

QString NoteLib::clefName(unsigned char code)
{
    ensureTransl();
    // Linear search. An unknown code, including one that only some entries would cover, gives an
    // empty string.
    for (const ClefDictEntry& entry : m_clefDict) {
        if (entry.code == code)
            return tr(entry.name);
    }
    return QString();
}

QString NoteLib::noteNameTransp(int fifths)
{
    ensureTransl();
    // Flats are used from -2 fifths down and sharps from 6 up. -1 (F) and 0..5 stay natural.
    const int accidental = fifths < -1 ? noteNamesFlat : (fifths > 5 ? noteNamesSharp : noteNamesNatural);
    // Each fifth moves four steps up, and 70 is a multiple of 7, so it does not change the
    // residue. 0 gives C, 1 gives G, 5 gives H. -2 gives step 6 from the flat list, "B". 6 gives
    // step 3 sharp, "Fis".
    return m_noteNames[accidental][modPos(4 * fifths + 70, 7)];
}

QString NoteLib::keyMajorName(int index, bool shortName)
{
    ensureTransl();
    // The mode suffix is translated on each call. Index 0 gives "Cis-Dur" with the untranslated
    // lists.
    return keyName(shortName ? m_keyNamesMajorShort : m_keyNamesMajor, index, tr("-Dur"));
}

QString NoteLib::keyMinorName(int index, bool shortName)
{
    ensureTransl();
    return keyName(shortName ? m_keyNamesMinorShort : m_keyNamesMinor, index, tr("-Moll"));
}

const NoteLib::HeadTypeDictEntry* NoteLib::headMrvXmlId2dict(const char* id)
{
    ensureTransl();
    // A null identifier returns before strcmp is reached.
    if (!id)
        return nullptr;
    for (const HeadTypeDictEntry& entry : m_headTypeDict) {
        // Exact, case-sensitive comparison. The returned pointer points into the static table and
        // stays valid for the whole run.
        if (std::strcmp(entry.mrvXmlId, id) == 0)
            return &entry;
    }
    return nullptr;
}

int NoteLib::mrvXmlId2headType(const char* id)
{
    const HeadTypeDictEntry* entry = headMrvXmlId2dict(id);
    // The row is the pointer's offset from the start of the table: "diamond" gives 1.
    return entry ? int(entry - m_headTypeDict) : -1;
}

QString NoteLib::headTypeName(int row)
{
    ensureTransl();
    if (row < 0 || row >= HEAD_TYPE_DICT_SIZE)
        return QString();
    return tr(m_headTypeDict[row].name);
}

QString NoteLib::transposIntervalName(unsigned n)
{
    ensureTransl();
    // Values from 36 up give an empty string, which transposIntervalText then inserts as is.
    return tableEntry(INTERVAL_NAMES, n);
}

QString NoteLib::transposIntervalText(int t)
{
    ensureTransl();
    if (t == 0)
        return tr("Ohne Transposition");
    // Both directions use the same interval name. Only the sign picks between "oben" and "unten".
    const unsigned size = unsigned(std::abs(t));
    const QString interval = transposIntervalName(size);
    // -12 gives "Oktavierung um eine Oktave nach unten", and 7 gives "Transposition um eine Quinte
    // nach oben".
    if (size % 12 == 0)
        return (t > 0 ? tr("Oktavierung um %1 nach oben") : tr("Oktavierung um %1 nach unten")).arg(interval);
    return (t > 0 ? tr("Transposition um %1 nach oben") : tr("Transposition um %1 nach unten")).arg(interval);
}

QString NoteLib::transposNoteName(int t)
{
    ensureTransl();
    // modPos folds any transposition into 0..11: -3 gives 9, "A", and 2 gives "D".
    return m_transposNoteNames[modPos(t, 12)];
}

QString NoteLib::transposName(int t)
{
    // Reaches ensureTransl through transposNoteName.
    return tr("in %1").arg(transposNoteName(t));
}

QString NoteLib::transposAccid(int t)
{
    ensureTransl();
    // modPos keeps the index within the twelve entries, so tableEntry never returns its empty
    // fallback here.
    return tableEntry(TRANSPOSED_ACCIDENTALS, unsigned(modPos(t, 12)));
}

// Three shapes of text. 0 adds the "in C" explanation. Whole octaves get the interval text alone.
// Any other value gets the sounding-note lines appended.
QString NoteLib::transposToolTip(int t)
{
    QString text = transposIntervalText(t);
    if (t == 0)
        return text + tr(".\n\"in C\" bedeutet, dass die Tonhöhen so klingen\nwie sie geschrieben sind.");
    if (t % 12 == 0)
        return text;
    // The four-argument arg replaces %1..%4 in one pass. -3 gives "in A", "wie ein A", "wie A-Dur"
    // and "3b mehr bzw. 3# weniger".
    return text
        + tr(".\n\"%1\" bedeutet:\nEin geschriebenes C klingt wie ein %2.\nDie geschriebene Tonart C-Dur klingt "
             "wie %3-Dur.\nDie transponierte Stimme enthält\n%4 als die C-Stimme.")
              .arg(transposName(t), transposNoteName(t), transposNoteName(t), transposAccid(t));
}

QString NoteLib::midiGroupName(unsigned i)
{
    ensureTransl();
    return tableEntry(MIDI_GROUP_NAMES, i);
}

QString NoteLib::midiPercussionName(unsigned note)
{
    // Returns untranslated English names without calling ensureTransl. 35 gives index 0 and 81
    // gives index 46, the last entry.
    if (note < midiPercussionFirstNote || note > midiPercussionLastNote)
        return QString();
    return QString::fromLatin1(PERCUSSION_NAMES[note - midiPercussionFirstNote]);
}

QString NoteLib::midiPercussionSoundName(unsigned note)
{
    // 38 gives "Acoustic Snare - Schlagzeug 38", while 90 lies outside the table and gives
    // "Schlagzeug 90".
    const QString name = midiPercussionName(note);
    const QString sound = tr("Schlagzeug") + " " + QString::number(note);
    return name.isEmpty() ? sound : name + " - " + sound;
}

QString NoteLib::midiRpnName(unsigned n)
{
    // std::size takes the bound from the array itself. n is unsigned, so no negative index can
    // pass.
    return n < std::size(RPN_NAMES) ? QString::fromLatin1(RPN_NAMES[n]) : QString();
}

} // namespace MrvHelper
