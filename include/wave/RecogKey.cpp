/*
 * Turns a key, given as major or minor plus a signature in fifths, into its tonic pitch class, its
 * scale pitch classes with weights, a German display name and the CMusicKey form. It also lists
 * the candidate keys. The tonic tables are indexed by fifths - MIN_FIFTHS, running from six flats
 * at 0 to six sharps at 12.
 */
#include "wave/RecogKey.h"

#include "music/CMusicKey.h"
#include "numTools.h"

#include <QCoreApplication>

namespace {

const int MIN_FIFTHS = -6;
const int MAX_FIFTHS = 6;

const int MAJOR_STEPS[7] = {0, 2, 4, 5, 7, 9, 11};
// Natural minor plus the leading tone: eight steps, with 10 and 11 both present.
const int MINOR_STEPS[8] = {0, 2, 3, 5, 7, 8, 10, 11};
// The minor seventh and the leading tone are both possible, so each counts less.
const double MINOR_WEIGHTS[8] = {1, 1, 1, 1, 1, 1, 0.75, 0.75};

const char* const MAJOR_TONICS[13] = {
    QT_TRANSLATE_NOOP("RecogKey", "Ges"), QT_TRANSLATE_NOOP("RecogKey", "Des"),
    QT_TRANSLATE_NOOP("RecogKey", "As"), QT_TRANSLATE_NOOP("RecogKey", "Es"),
    QT_TRANSLATE_NOOP("RecogKey", "B"), QT_TRANSLATE_NOOP("RecogKey", "F"),
    QT_TRANSLATE_NOOP("RecogKey", "C"), QT_TRANSLATE_NOOP("RecogKey", "G"),
    QT_TRANSLATE_NOOP("RecogKey", "D"), QT_TRANSLATE_NOOP("RecogKey", "A"),
    QT_TRANSLATE_NOOP("RecogKey", "E"), QT_TRANSLATE_NOOP("RecogKey", "H"),
    QT_TRANSLATE_NOOP("RecogKey", "Fis")};
const char* const MINOR_TONICS[13] = {
    QT_TRANSLATE_NOOP("RecogKey", "es"), QT_TRANSLATE_NOOP("RecogKey", "b"),
    QT_TRANSLATE_NOOP("RecogKey", "f"), QT_TRANSLATE_NOOP("RecogKey", "c"),
    QT_TRANSLATE_NOOP("RecogKey", "g"), QT_TRANSLATE_NOOP("RecogKey", "d"),
    QT_TRANSLATE_NOOP("RecogKey", "a"), QT_TRANSLATE_NOOP("RecogKey", "e"),
    QT_TRANSLATE_NOOP("RecogKey", "h"), QT_TRANSLATE_NOOP("RecogKey", "fis"),
    QT_TRANSLATE_NOOP("RecogKey", "cis"), QT_TRANSLATE_NOOP("RecogKey", "gis"),
    QT_TRANSLATE_NOOP("RecogKey", "dis")};

QString tr(const char* text)
{
    return QCoreApplication::translate("RecogKey", text);
}

} // namespace

// Seven semitones per fifth, offset so that 0 fifths gives 60 mod 12 = 0 for major and 57 mod 12 =
// 9 for minor. Example: three flats major gives 7 * -3 + 60 = 39, and 39 mod 12 = 3.
int RecogKey::getTone0() const
{
    return modPos(7 * fifths + 57 + (keyType != Minor ? 3 : 0), 12);
}

// Other keyType values leave both vectors empty. Example: minor with tonic 9 gives 9, 11, 0, 2, 4,
// 5, 7, 8.
void RecogKey::getKeyTones(std::vector<int>& tones, std::vector<double>* weights) const
{
    tones.clear();
    if (weights)
        weights->clear();
    if (keyType != Major && keyType != Minor)
        return;
    const int tonic = getTone0();
    const bool minor = keyType == Minor;
    const int count = minor ? 8 : 7;
    for (int k = 0; k < count; ++k) {
        tones.push_back((tonic + (minor ? MINOR_STEPS[k] : MAJOR_STEPS[k])) % 12);
        if (weights)
            weights->push_back(minor ? MINOR_WEIGHTS[k] : 1.0);
    }
}

// Other keyType values, and signatures beyond six, give only the signature part with its leading
// space, for example " (7#)" for seven sharps.
QString RecogKey::getString() const
{
    QString name;
    // A signature outside the table has no tonic name; only the signature is shown.
    const bool named = fifths >= MIN_FIFTHS && fifths <= MAX_FIFTHS;
    if (named && keyType == Major)
        name = tr(QT_TRANSLATE_NOOP("RecogKey", "%1-Dur")).arg(tr(MAJOR_TONICS[fifths - MIN_FIFTHS]));
    else if (named && keyType == Minor)
        name = tr(QT_TRANSLATE_NOOP("RecogKey", "%1-Moll")).arg(tr(MINOR_TONICS[fifths - MIN_FIFTHS]));
    if (fifths < 0)
        name += tr(QT_TRANSLATE_NOOP("RecogKey", " (%1b)")).arg(-fifths);
    else if (fifths > 0)
        name += tr(QT_TRANSLATE_NOOP("RecogKey", " (%1#)")).arg(fifths);
    else
        name += tr(QT_TRANSLATE_NOOP("RecogKey", " (kein Vorz.)"));
    return name;
}

void RecogKey::toMusicKey(CMusicKey& key) const
{
    key.fifths = fifths;
    key.minor = keyType == Minor;
}

// fifths is copied without a range check, so getString may then show only the signature.
void RecogKey::fromMusicKey(const CMusicKey& key)
{
    keyType = key.minor ? Minor : Major;
    fifths = key.fifths;
}

void RecogKey::buildKeyVector(std::vector<RecogKey>& keys)
{
    keys.clear();
    for (int type : {Major, Minor}) {
        for (int f = MIN_FIFTHS; f <= MAX_FIFTHS; ++f)
            keys.emplace_back(type, f);
    }
}
