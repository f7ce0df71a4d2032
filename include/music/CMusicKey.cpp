/*
 * Represents a key signature as a signed count of fifths and does its arithmetic on the circle of
 * fifths. It transposes by semitones, lists the alteration of each step, and draws one accidental
 * per fifth using clef-dependent staff tables. Names are looked up at index fifths - MIN_KEY, so
 * the name functions need fifths in -6..6. Serialization reads into locals and accepts only that
 * range.
 */
#include "music/CMusicKey.h"

#include "CArchive.h"
#include "ERR.h"
#include "music/CMusicClef.h"
#include "numTools.h"

#include <QCoreApplication>

namespace {

const int MIN_KEY = -6;
const int MAX_KEY = 6;

// Steps (C = 0 .. B = 6) in the order sharps are added; flats go the opposite way.
const int SHARP_ORDER[7] = {3, 0, 4, 1, 5, 2, 6};

// Staff positions of the accidentals on a treble staff (steps from the middle line);
// alto, tenor (flats) and bass staves show the same pattern moved.
const int TREBLE_SHARPS[6] = {4, 1, 5, 2, -1, 3};
const int TREBLE_FLATS[6] = {0, 3, -1, 2, -2, 1};
// Tenor sharps start low to stay inside the staff.
const int TENOR_SHARPS[6] = {-2, 2, -1, 3, 0, 4};
const int CLEF_SHIFT[4] = {0, -1, 1, -2};

const char* const MAJOR_TONICS[13] = {
    QT_TRANSLATE_NOOP("CMusicKey", "Ges"), QT_TRANSLATE_NOOP("CMusicKey", "Des"),
    QT_TRANSLATE_NOOP("CMusicKey", "As"), QT_TRANSLATE_NOOP("CMusicKey", "Es"),
    QT_TRANSLATE_NOOP("CMusicKey", "B"), QT_TRANSLATE_NOOP("CMusicKey", "F"),
    QT_TRANSLATE_NOOP("CMusicKey", "C"), QT_TRANSLATE_NOOP("CMusicKey", "G"),
    QT_TRANSLATE_NOOP("CMusicKey", "D"), QT_TRANSLATE_NOOP("CMusicKey", "A"),
    QT_TRANSLATE_NOOP("CMusicKey", "E"), QT_TRANSLATE_NOOP("CMusicKey", "H"),
    QT_TRANSLATE_NOOP("CMusicKey", "Fis")};
const char* const MINOR_TONICS[13] = {
    QT_TRANSLATE_NOOP("CMusicKey", "es"), QT_TRANSLATE_NOOP("CMusicKey", "b"),
    QT_TRANSLATE_NOOP("CMusicKey", "f"), QT_TRANSLATE_NOOP("CMusicKey", "c"),
    QT_TRANSLATE_NOOP("CMusicKey", "g"), QT_TRANSLATE_NOOP("CMusicKey", "d"),
    QT_TRANSLATE_NOOP("CMusicKey", "a"), QT_TRANSLATE_NOOP("CMusicKey", "e"),
    QT_TRANSLATE_NOOP("CMusicKey", "h"), QT_TRANSLATE_NOOP("CMusicKey", "fis"),
    QT_TRANSLATE_NOOP("CMusicKey", "cis"), QT_TRANSLATE_NOOP("CMusicKey", "gis"),
    QT_TRANSLATE_NOOP("CMusicKey", "dis")};
const char* const KEY_NAMES[13] = {
    QT_TRANSLATE_NOOP("CMusicKey", "Ges-Dur / es-Moll (6b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "Des-Dur / b-Moll (5b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "As-Dur / f-Moll (4b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "Es-Dur / c-Moll (3b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "B-Dur / g-Moll (2b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "F-Dur / d-Moll (1b)"),
    QT_TRANSLATE_NOOP("CMusicKey", "C-Dur / a-Moll (kein Vorz.)"),
    QT_TRANSLATE_NOOP("CMusicKey", "G-Dur / e-Moll (1#)"),
    QT_TRANSLATE_NOOP("CMusicKey", "D-Dur / h-Moll (2#)"),
    QT_TRANSLATE_NOOP("CMusicKey", "A-Dur / fis-Moll (3#)"),
    QT_TRANSLATE_NOOP("CMusicKey", "E-Dur / cis-Moll (4#)"),
    QT_TRANSLATE_NOOP("CMusicKey", "H-Dur / gis-Moll (5#)"),
    QT_TRANSLATE_NOOP("CMusicKey", "Fis-Dur / dis-Moll (6#)")};

QString tr(const char* text)
{
    return QCoreApplication::translate("CMusicKey", text);
}

} // namespace

int CMusicKey::transpose(int semitones, int pref)
{
    // One semitone up is seven fifths up (five down); p = 0 is the six-accidental key.
    const int p = modPos(fifths - 5 * semitones + 6, 12);
    // Example: C major (fifths 0) up 2 semitones gives p = (0 - 10 + 6) mod 12 = 8 and result 2,
    // which is D major. F major (-1) up 1 gives p = 0, so result -6 (G flat), because the old key
    // had flats.
    int result = p - 6;
    // The six-accidental result becomes F sharp only when the previous key had no flats.
    if (p == 0 && fifths >= 0)
        result = 6;
    // A flat preference overrides that rule and turns F sharp into G flat.
    if (pref < 0 && result == 6)
        result = -6;
    // A sharp preference spells the stored key with six sharps; callers that read the result see
    // the plain transposition.
    fifths = pref > 0 && result == -6 ? 6 : result;
    return result;
}

void CMusicKey::limitKey()
{
    // Clamps to -6..6, so 7 becomes 6 and -9 becomes -6.
    fifths = qBound(MIN_KEY, fifths, MAX_KEY);
}

void CMusicKey::getAlterTab(std::vector<int>& tab) const
{
    if (fifths < -7 || fifths > 7)
        ERR("CMusicKey::getAlterTab - Invalid key");
    // assign resets all seven entries, so nothing from an earlier call survives. Example: fifths 2
    // sharpens steps 3 (F) and 0 (C). Fifths -2 flattens steps 6 (B) and 2 (E), reading
    // SHARP_ORDER from the back.
    tab.assign(7, 0);
    for (int n = 0; n < fifths; ++n)
        tab[SHARP_ORDER[n]] = 1;
    for (int n = 0; n < -fifths; ++n)
        tab[SHARP_ORDER[6 - n]] = -1;
}

QString CMusicKey::getKeyToneName(int fifths, bool minor)
{
    if (fifths < MIN_KEY || fifths > MAX_KEY)
        ERR("CMusicKey::getKeyToneName : Invalid key");
    // Example: fifths -6 reads index 0 and fifths 6 reads index 12.
    return tr(minor ? MINOR_TONICS[fifths - MIN_KEY] : MAJOR_TONICS[fifths - MIN_KEY]);
}

QString CMusicKey::getKeyTypeName(bool minor)
{
    return minor ? tr(QT_TRANSLATE_NOOP("CMusicKey", "Moll")) : tr(QT_TRANSLATE_NOOP("CMusicKey", "Dur"));
}

QString CMusicKey::getName() const
{
    // The tone name comes from the member fifths, so a key outside -6..6 is reported here as well.
    return tr(QT_TRANSLATE_NOOP("CMusicKey", "%1-%2"))
        .arg(getKeyToneName(fifths, minor), getKeyTypeName(minor));
}

QString CMusicKey::getKeyName(int fifths)
{
    if (fifths < MIN_KEY || fifths > MAX_KEY)
        ERR("CMusicKey::getKeyName : Invalid key");
    return tr(KEY_NAMES[fifths - MIN_KEY]);
}

QString CMusicKey::getKeyIconName(int fifths)
{
    // Example: 3 gives "musicKeySh3" and -2 gives "musicKeyFl2".
    if (fifths == 0)
        return "musicKey0";
    return fifths > 0 ? QString("musicKeySh%1").arg(fifths) : QString("musicKeyFl%1").arg(-fifths);
}

QString CMusicKey::getTranspIconPath(int direction, bool octave)
{
    // Example: direction -1 with octave gives ":/include/icons/musicKeyTranspOctM.png". Any
    // positive direction gives the P file.
    QString path = ":/include/icons/musicKeyTransp";
    if (octave)
        path += "Oct";
    if (direction == 0)
        path += "0.png";
    else
        path += direction < 0 ? "M.png" : "P.png";
    return path;
}

void CMusicKey::getDrawInfo(const CMusicClef& clef, QChar& glyph, std::vector<int>& positions) const
{
    positions.clear();
    glyph = QChar();
    // With no accidentals the glyph stays null and the position list stays empty.
    if (fifths == 0)
        return;
    const bool sharps = fifths > 0;
    glyph = QChar(sharps ? 0xF053 : 0xF051);
    // Clef types outside 0..3 are clamped to the nearest table column.
    const int type = qBound(0, clef.clefType, 3);
    // The staff tables have six entries, so a count of 7 still draws only six accidentals.
    const int count = qMin(qAbs(fifths), 6);
    for (int n = 0; n < count; ++n) {
        // Tenor sharps take their own table unshifted. Every other case shifts the treble pattern.
        // Example: the first flat on a bass staff is at 0 + (-2) = -2.
        if (sharps && type == 2)
            positions.push_back(TENOR_SHARPS[n]);
        else
            positions.push_back((sharps ? TREBLE_SHARPS[n] : TREBLE_FLATS[n]) + CLEF_SHIFT[type]);
    }
}

void CMusicKey::serialize(CArchive& ar)
{
    int version = 1;
    serInt32(ar, version);
    // Reading goes into locals, so a rejected archive leaves the key unchanged.
    int storedFifths = fifths;
    bool storedMinor = minor;
    serInt32(ar, storedFifths);
    serBool8(ar, storedMinor);
    if (ar.isStoring())
        return;
    // Spelling tables and names are indexed by the fifths: a damaged count must not get in.
    if (storedFifths < MIN_KEY || storedFifths > MAX_KEY) {
        ar.setCorrupt();
        return;
    }
    fifths = storedFifths;
    minor = storedMinor;
}
