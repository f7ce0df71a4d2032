/*
 * Carries the GUI's per-voice record through a project archive. The QDataStream operators wrap the
 * stream in a CArchive and call serialize. registerType publishes the type and these operators
 * under the voice values' type name, so that a QVariant holding the record can be written and
 * read.
 */
#include "score/VoiceValuesUserData.h"

#include "CArchive.h"
#include "score/VoiceValues.h"

void VoiceValuesUserData::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serBool8(ar, expanded);
}

VoiceValuesUserData VoiceValuesUserData::fromVariant(const QVariant& v)
{
    const int type = qMetaTypeId<VoiceValuesUserData>();
    if (v.userType() == type)
        return v.value<VoiceValuesUserData>();
    QVariant copy = v;
    // Any other variant is converted when Qt can; otherwise the default record comes back.
    if (copy.isValid() && copy.convert(type))
        return copy.value<VoiceValuesUserData>();
    return VoiceValuesUserData();
}

QVariant VoiceValuesUserData::toVariant() const
{
    return QVariant::fromValue(*this);
}

void VoiceValuesUserData::registerType()
{
    qRegisterMetaType<VoiceValuesUserData>(VoiceValues::UserDataTypeName);
    qRegisterMetaTypeStreamOperators<VoiceValuesUserData>(VoiceValues::UserDataTypeName);
}

QDataStream& operator<<(QDataStream& out, const VoiceValuesUserData& data)
{
    CArchive ar(&out, true, false);
    // serialize is not const, so a copy is written.
    VoiceValuesUserData copy = data;
    copy.serialize(ar);
    return out;
}

QDataStream& operator>>(QDataStream& in, VoiceValuesUserData& data)
{
    CArchive ar(&in, false, false);
    data.serialize(ar);
    return in;
}
