/*
 * Keeps one voice's settings in two stored forms: the versioned archive, whose fields load in the
 * order they are written, and a JSON object that names each field and gives the group as a plain
 * id. Both loading paths end in makeValid, so a loaded record has a known group and an ordered
 * pitch range within 0..127.
 */
#include "wave/NeuroRecogVoice.h"

#include "CArchive.h"
#include "wave/RecogInstr.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Like readJsonInt (halves upward), but a number beyond the int range is clamped to it.
void readJsonIntBounded(const QJsonObject& obj, const QString& key, int& v)
{
    if (!obj.contains(key))
        return;
    const double x = std::floor(obj.value(key).toDouble(0) + 0.5);
    // Clamping in double before the cast turns 1e12 into INT_MAX; a non-finite value gives 0.
    v = std::isfinite(x) ? int(std::clamp(x, double(INT_MIN), double(INT_MAX))) : 0;
}

} // namespace

void NeuroRecogVoice::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serBool8(ar, active);
    serInt32(ar, instrGroup);
    serInt32(ar, minPitch);
    serInt32(ar, maxPitch);
    serDouble(ar, volThreshF);
    serBool8(ar, chords);
    serInt32(ar, chordsMaxTones);
    serInt32(ar, chordsMaxInterval);
    serBool8(ar, chordsOnlyLongDur);
    serInt32(ar, chordsOnlyDurMin);
    if (!ar.isStoring())
        makeValid();
}

QJsonValue NeuroRecogVoice::toJson(bool withActive) const
{
    QJsonObject o;
    if (withActive)
        o.insert("active", active);
    o.insert("instrGroup", instrGroupToId(instrGroup));
    o.insert("minPitch", minPitch);
    o.insert("maxPitch", maxPitch);
    o.insert("volThreshF", volThreshF);
    o.insert("chords", chords);
    o.insert("chordsMaxTones", chordsMaxTones);
    o.insert("chordsMaxInterval", chordsMaxInterval);
    o.insert("chordsOnlyLongDur", chordsOnlyLongDur);
    o.insert("chordsOnlyDurMin", chordsOnlyDurMin);
    return o;
}

void NeuroRecogVoice::setFromJson(const QJsonValue& value)
{
    *this = NeuroRecogVoice();
    const QJsonObject o = value.toObject();
    readJsonBool(o, "active", active);
    QString group;
    readJsonString(o, "instrGroup", group);
    // An empty id keeps the default group; an unknown one gets it from instrGroupFromId.
    if (!group.isEmpty())
        instrGroup = instrGroupFromId(group);
    readJsonIntBounded(o, "minPitch", minPitch);
    readJsonIntBounded(o, "maxPitch", maxPitch);
    readJsonDouble(o, "volThreshF", volThreshF);
    readJsonBool(o, "chords", chords);
    readJsonIntBounded(o, "chordsMaxTones", chordsMaxTones);
    readJsonIntBounded(o, "chordsMaxInterval", chordsMaxInterval);
    readJsonBool(o, "chordsOnlyLongDur", chordsOnlyLongDur);
    readJsonIntBounded(o, "chordsOnlyDurMin", chordsOnlyDurMin);
    makeValid();
}

bool NeuroRecogVoice::isValid() const
{
    return instrGroup >= 0 && instrGroup < NumInstrGroups && LowestPitch <= minPitch && minPitch <= maxPitch
        && maxPitch <= HighestPitch;
}

void NeuroRecogVoice::makeValid()
{
    if (instrGroup < 0 || instrGroup >= NumInstrGroups)
        instrGroup = DefaultInstrGroup;
    minPitch = std::clamp(minPitch, LowestPitch, HighestPitch);
    maxPitch = std::clamp(maxPitch, LowestPitch, HighestPitch);
    // Example: min 130 and max -5 clamp to 127 and 0, then swap to 0..127.
    if (minPitch > maxPitch)
        std::swap(minPitch, maxPitch);
    // segmentAmplOnOrOff uses params.volThreshF whenever this factor is not >= 0.
    if (!std::isfinite(volThreshF))
        volThreshF = -1.0;
}

QString NeuroRecogVoice::instrGroupToString(int code)
{
    // Codes 2..6 are numbered from 1 in the names, so code 4 shows as the third neutral group; any
    // other code gives an empty string.
    if (code == RecogInstr::Piano || code == RecogInstr::Wind)
        return RecogInstr::instrToString(code);
    switch (code) {
    case 2:
        return QCoreApplication::translate("NeuroRecogVoice", "Neutral (Gruppe 1)");
    case 3:
        return QCoreApplication::translate("NeuroRecogVoice", "Neutral (Gruppe 2)");
    case 4:
        return QCoreApplication::translate("NeuroRecogVoice", "Neutral (Gruppe 3)");
    case 5:
        return QCoreApplication::translate("NeuroRecogVoice", "Neutral (Gruppe 4)");
    case 6:
        return QCoreApplication::translate("NeuroRecogVoice", "Neutral (Gruppe 5)");
    default:
        return QString();
    }
}

QString NeuroRecogVoice::instrGroupToId(int code)
{
    switch (code) {
    case RecogInstr::Piano:
        return QStringLiteral("PIANO");
    case RecogInstr::Wind:
        return QStringLiteral("WIND");
    default:
        // Code 2 gives INSTRGROUP_NEUTRAL1 and code 6 gives INSTRGROUP_NEUTRAL5; negative or
        // larger codes give an empty id.
        if (code >= 2 && code < NumInstrGroups)
            return QStringLiteral("INSTRGROUP_NEUTRAL%1").arg(code - 1);
        return QString();
    }
}

int NeuroRecogVoice::instrGroupFromId(const QString& id)
{
    for (int code = 0; code < NumInstrGroups; ++code)
        if (id == instrGroupToId(code))
            return code;
    // An instrument id found here is returned as its instrument index and used directly as the
    // group code, which lines up since piano and wind are codes 0 and 1.
    for (int instr = 0; instr < RecogInstr::NumInstrs; ++instr)
        if (id == RecogInstr::instrToId(instr))
            return instr;
    return DefaultInstrGroup;
}

bool operator==(const NeuroRecogVoice& a, const NeuroRecogVoice& b)
{
    return a.active == b.active && a.instrGroup == b.instrGroup && a.minPitch == b.minPitch
        && a.maxPitch == b.maxPitch && a.volThreshF == b.volThreshF && a.chords == b.chords
        && a.chordsMaxTones == b.chordsMaxTones && a.chordsMaxInterval == b.chordsMaxInterval
        && a.chordsOnlyLongDur == b.chordsOnlyLongDur && a.chordsOnlyDurMin == b.chordsOnlyDurMin;
}

bool operator!=(const NeuroRecogVoice& a, const NeuroRecogVoice& b)
{
    return !(a == b);
}
