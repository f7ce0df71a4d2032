#include "score/VoiceValues.h"

#include "CArchive.h"
#include "score/VoiceValuesUserData.h"

#include <QJsonObject>

VoiceValues::VoiceValues()
{
    quant.setGlob();
}

void VoiceValues::serialize(CArchive& ar)
{
    // The GUI's record travels in the user data; writing and reading it needs its stream form.
    static const bool registered = (VoiceValuesUserData::registerType(), true);
    Q_UNUSED(registered);
    int version = 1;
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        recog.serialize(ar);
        quant.serialize(ar);
        serVariant(ar, userData);
        return;
    }
    if (version < 1) {
        ar.setCorrupt();
        return;
    }
    VoiceValues v;
    v.recog.serialize(ar);
    v.quant.serialize(ar);
    serVariant(ar, v.userData, {UserDataTypeName});
    if (ar.isOk())
        *this = v;
}

QJsonValue VoiceValues::toJson(bool withActive) const
{
    QJsonObject o;
    o.insert("recog", recog.toJson(withActive));
    o.insert("quant", quant.toJson());
    return o;
}

void VoiceValues::setFromJson(const QJsonValue& value)
{
    *this = VoiceValues();
    const QJsonObject o = value.toObject();
    if (o.contains("recog"))
        recog.setFromJson(o.value("recog"));
    // The quantisation's own reading starts from its fixed defaults, not from the markers
    // that defer to the document, so an absent member must not go through it.
    if (o.contains("quant"))
        quant.setFromJson(o.value("quant"));
}
