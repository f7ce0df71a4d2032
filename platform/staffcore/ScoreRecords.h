#pragma once

#include <QFont>
#include <QString>
#include <QVector>

// Records that the score library exchanges with its callers. The score library counts
// diatonic pitch from 0 at the C of MIDI pitch 0, durations in its own steps and score time
// in ticks of 1/1536 whole note. Lengths on the page are hundredths of a millimetre.

// Ticks of one whole note.
constexpr int SCORE_TICKS_PER_WHOLE = 1536;

// Time signature as the score library stores it: numerator and the power of two of the denominator.
struct Meter
{
    unsigned short numerator = 4;
    unsigned char exponent = 2;
};

// Ticks of one bar of the meter (at least 1, so that bar grids always advance).
int meterBarTicks(const Meter& meter);

// One written note: diatonic pitch (0 = C of MIDI pitch 0) and alteration in semitones.
struct ScoreNote
{
    int pitch = 0;
    int alter = 0;
};

inline bool operator==(const ScoreNote& a, const ScoreNote& b) { return a.pitch == b.pitch && a.alter == b.alter; }

// One chord or rest (no notes) of a voice.
struct ScoreChord
{
    enum Flags {
        dot = 0x01,
        triplet = 0x02,
        tieToNext = 0x04,
        tieFromPrev = 0x08,
        tripletBegin = 0x10,
        tripletEnd = 0x20
    };
    int durStep = 2;   // duration step of the library (StaffCore::intDurToStep)
    int flags = 0;     // dot 0x01, triplet 0x02, tie to next 0x04, tie from previous 0x08,
                       // triplet group begin 0x10, triplet group end 0x20
    QVector<ScoreNote> notes;
};

inline bool operator==(const ScoreChord& a, const ScoreChord& b)
{
    return a.durStep == b.durStep && a.flags == b.flags && a.notes == b.notes;
}

// Highest duration step the library writes (a 128th); steps outside 0..this are clamped.
constexpr int SCORE_MAX_DUR_STEP = 7;
// Duration of a chord in ticks: the note value of its step, times 3/2 dotted, times 2/3 in a triplet.
int scoreChordTicks(const ScoreChord& chord);

// A clef as one byte: bits 0-2 the form, bits 3-5 the line it sits on (0 top line to 4 bottom
// line), bits 6-7 the octave shift (0 an octave up, 1 none, 2 an octave down).
struct Clef
{
    enum FORM { G = 0, C = 1, F = 2, PERCUSSION = 3, NONE = 4 };
    enum LINE { LINE_TOP = 0, LINE_2 = 1, LINE_MIDDLE = 2, LINE_4 = 3, LINE_BOTTOM = 4 };
    enum OCT { OCT_UP = 0, OCT_NONE = 1, OCT_DOWN = 2 };

    unsigned char code = 0x58; // treble

    Clef() = default;
    explicit Clef(unsigned char c) : code(c) {}
    Clef(FORM form, LINE line, OCT oct);
    Clef(int form, int line, int oct) : Clef(FORM(form), LINE(line), OCT(oct)) {}

    FORM form() const { return FORM(code & 7); }
    int line() const { return (code >> 3) & 7; }
    OCT oct() const { return OCT((code >> 6) & 3); }
    // Octave shift in octaves: +1, 0 or -1.
    int octaveShift() const;
    // Diatonic pitch (0 = C of MIDI pitch 0) that sounds on the middle staff line.
    int middleLineStep() const;
    // MIDI pitch of the C at or below the middle staff line: 60 for treble and alto, 48 for bass.
    int MidiBase() const;
    // Clef from a layout name ("treble", "bass", "alto", "tenor", ...) or a code such as "G2",
    // "F4-" (line counted from the bottom, "-" an octave lower, "+" higher). Unknown: treble.
    static Clef fromName(const QString& name);

    bool operator==(const Clef& o) const { return code == o.code; }
};

// How a document is set up from a layout text (StaffCoreLayout::createEmptyTemplate).
struct ScoreLayoutTemplateParams
{
    int numSystems = 1;               // empty systems to create
    bool repeatSignatures = false;    // systems after the first start with clef and key again
    QVector<int> staffKeys;           // fifths per staff; missing staves are in C
    Meter meter;
    QVector<int> staffVoices;         // voices per staff; missing staves take their sound count
    int pageWidth = -1;               // portrait sense, 1/100 mm; -1: A4
    int pageHeight = -1;
    bool landscape = false;
    int marginLeft = 2000;
    int marginTop = 2000;
    int marginRight = 2000;
    int marginBottom = 2000;
    bool systemPerPage = false;       // every page holds exactly one system (pages side by side)
    int firstSystemNames = -1;        // instrument names: -1 as the layout says, 0 none, 1 full, 2 short
    int otherSystemNames = 2;
    int firstBarNumber = -1;          // number of the first full bar; -1 automatic (1)
    int barNumberOffset = 0;
    bool noFirstIndent = false;
    bool fixedPageWidths = false;     // pages are bands of a time axis: their widths come from
                                      // setSpecialPageWidths, the music stands in proportion to
                                      // time, and no system carries signatures
    int distFirstSystem = -1;         // layout units before the first system; -1 from the layout
    int distBetweenSystems = -1;      // layout units between systems; -1 from the layout
};

// How chord sequences are notated when they are inserted.
struct ScorePropsChordsTupletsMeta
{
    bool bracketTriplets = false;     // triplet chords are grouped under brackets
    bool autoBeam = false;            // short notes are beamed by beats
    bool splitAtBarlines = false;     // reserved: notes are split at bar lines when written out
};

// A tempo change at an absolute score time.
struct ScoreTempoRecord
{
    int kind = 0;                     // 0 a metronome mark
    int ticks = 0;
    int beatUnit = 0;                 // 0 the quarter note
    double quarterPerMin = 120.0;
};

// Properties of the system a selection lies in.
struct ScoreSysProps
{
    double tempo = 120.0;             // quarter notes per minute in force at the system start
};

// How the score is divided into systems and pages.
struct ScoreDivisionParams
{
    int uniform = 0;                  // 0 fill systems by width, 1 a fixed number of bars
    int barsPerSystem = 4;
    bool keepBreaks = false;          // keep existing breaks and divide only the rest
    bool dividePages = true;
    bool stretchLastSystem = false;
};

// A bar line that stays where it is put.
struct ScorePropsFixedBarline
{
    enum Type { normalBar = 0, doubleBar = 1, finalBar = 2 };
    int type = finalBar;
    int flags = 0;
};

// A font with the way its size is handled.
struct ScoreFont
{
    QFont font;
    int sizeMode = 0;                 // 4: absolute size in points, not scaled with the staff
};

// Properties of the whole score.
struct ScoreProps
{
    int barNumberMode = 0;            // 0 none, 1 at every system start, 2 every bar
    int barNumberDist = 0;            // layout units above the staff
    ScoreFont barNumberFont;
    ScoreFont instrumentFont;
};

// Properties of a page text object. Positions are 1/100 mm from the top left of the area
// within the page margins.
struct DrawObjProps
{
    QString text;                     // "#" stands for the page number
    ScoreFont font;
    double x = 0.0;
    double y = 0.0;
    int align = 0;                    // 0 left, 1 centred, 2 right at x
    int everyPage = 0;                // 0 first page only, 1 every page
    int skipFirstPage = 0;            // 1: not on the first page
};
