/*
 * Gives each clef the mapping between diatonic pitches and staff positions, its translated names,
 * its icon resource paths and the glyphs to draw it. The clef type indexes the four-entry tables
 * and the octave shift indexes the three-entry tables. Drawing, icon paths and line offsets fall
 * back to treble or to no shift on invalid input. The name lookups report an invalid value through
 * ERR. Serialization reads into locals and changes the clef only when both values are in range.
 */
#include "music/CMusicClef.h"

#include "CArchive.h"
#include "ERR.h"

#include <QCoreApplication>

namespace {

// Diatonic offset that puts the clef's middle line (B4, C4, A3, D3) at position 0.
const int LINE_OFFSET[4] = {-6, 0, 2, 6};
// Position of the clef's reference line (G, C, C, F).
const int CLEF_POS[4] = {-2, 0, 2, 2};
const ushort CLEF_GLYPH[4] = {0xF041, 0xF043, 0xF043, 0xF045};
const ushort OCTAVE_GLYPH = 0xF048;

bool validType(int type)
{
    return type >= 0 && type <= 3;
}

bool validOctave(int octave)
{
    return octave >= -1 && octave <= 1;
}

int lineOffset(int type)
{
    return LINE_OFFSET[validType(type) ? type : 0];
}

QString tr(const char* text)
{
    return QCoreApplication::translate("CMusicClef", text);
}

} // namespace

// Example: treble (offset -6), no shift: B4 = 66 gives 66 - 6 - 60 = 0, the middle line, and C4 =
// 60 gives -6. With alta (+1) every pitch sits 7 steps lower, one staff octave.
int CMusicClef::getPitchLinePos(int pitch) const
{
    return pitch + lineOffset(clefType) - 7 * clefOctave - 60;
}

// Exact inverse of getPitchLinePos for the same clef, so the two round-trip any pitch.
int CMusicClef::getLinePosPitch(int pos) const
{
    return pos - lineOffset(clefType) + 7 * clefOctave + 60;
}

QString CMusicClef::getTypeName(int type, bool full)
{
    static const char* const SHORT_NAMES[4] = {
        QT_TRANSLATE_NOOP("CMusicClef", "Violin"), QT_TRANSLATE_NOOP("CMusicClef", "Alt"),
        QT_TRANSLATE_NOOP("CMusicClef", "Tenor"), QT_TRANSLATE_NOOP("CMusicClef", "Bass")};
    static const char* const FULL_NAMES[4] = {
        QT_TRANSLATE_NOOP("CMusicClef", "Violinschlüssel"), QT_TRANSLATE_NOOP("CMusicClef", "Altschlüssel"),
        QT_TRANSLATE_NOOP("CMusicClef", "Tenorschlüssel"), QT_TRANSLATE_NOOP("CMusicClef", "Bassschlüssel")};
    if (!validType(type))
        ERR("CMusicClef::getTypeName : Invalid type");
    return tr(full ? FULL_NAMES[type] : SHORT_NAMES[type]);
}

QString CMusicClef::getOctName(int octave)
{
    static const char* const NAMES[3] = {QT_TRANSLATE_NOOP("CMusicClef", "bassa (nach unten)"),
                                         QT_TRANSLATE_NOOP("CMusicClef", "keine"),
                                         QT_TRANSLATE_NOOP("CMusicClef", "alta (nach oben)")};
    if (!validOctave(octave))
        ERR("CMusicClef::getOctName : Invalid oct value");
    // Shifts -1, 0 and +1 map to indices 0, 1 and 2.
    return tr(NAMES[octave + 1]);
}

QString CMusicClef::getTypeIconPath(int type)
{
    static const char* const FILES[4] = {"musicClefTreble.png", "musicClefAlto.png", "musicClefTenor.png",
                                         "musicClefBass.png"};
    // An invalid type gives the treble icon, whereas getTypeName reports it.
    return QString(":/include/icons/") + FILES[validType(type) ? type : 0];
}

QString CMusicClef::getOctIconPath(int octave)
{
    static const char* const FILES[3] = {"musicClefOctM1.png", "musicClefOct0.png", "musicClefOctP1.png"};
    // An invalid shift gives the no-shift icon.
    return QString(":/include/icons/") + FILES[validOctave(octave) ? octave + 1 : 1];
}

void CMusicClef::getDrawInfo(QChar& clefGlyph, int& clefPos, QChar& octGlyph, int& octPos) const
{
    // An invalid type draws as treble.
    const int type = validType(clefType) ? clefType : 0;
    clefGlyph = QChar(CLEF_GLYPH[type]);
    clefPos = CLEF_POS[type];
    // The outputs are reset first, so a clef without a shift returns a null octave glyph at
    // position 0.
    octGlyph = QChar();
    octPos = 0;
    if (clefOctave != 0) {
        // The small "8" sits above the clef for alta, below it for bassa.
        octGlyph = QChar(OCTAVE_GLYPH);
        // Seven staff steps make one octave. With treble (clefPos -2), alta puts the 8 at 5 and
        // bassa puts it at -9.
        octPos = clefPos + (clefOctave > 0 ? 7 : -7);
    }
}

void CMusicClef::serialize(CArchive& ar)
{
    // The version is written and read but is never compared.
    int version = 1;
    serInt32(ar, version);
    // Reading goes into locals, so a rejected archive leaves the clef unchanged.
    int type = clefType;
    int octave = clefOctave;
    serInt32(ar, type);
    serInt32(ar, octave);
    if (ar.isStoring())
        return;
    if (!validType(type) || !validOctave(octave)) {
        ar.setCorrupt();
        return;
    }
    clefType = type;
    clefOctave = octave;
}
