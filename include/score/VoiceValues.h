#pragma once
// The settings of one output voice: how the tone-to-voice recognition fills it, how its tones
// are quantised, and an opaque record the GUI keeps for the voice.

#include "music/CQuantSettings.h"
#include "wave/NeuroRecogVoice.h"

#include <QJsonValue>
#include <QVariant>

class CArchive;

class VoiceValues
{
public:
    // The quantisation defers to the document's settings in every field.
    VoiceValues();

    // Version 1, recognition settings, quantisation settings, user data. Loading reads into
    // a copy: a newer version throws WrongVersionException and damaged data marks the
    // archive, both leaving this record unchanged.
    void serialize(CArchive& ar);
    // The smallest stored size of one record, for bounding stored counts.
    static constexpr int MinArchiveBytes = 4 + 39 + 8 + 4;
    // The one type userData may hold (the GUI's VoiceValuesUserData, registered under this name
    // by serialize, so that programs without the GUI read it too); a stored user data of any
    // other type is damaged data.
    static constexpr const char* UserDataTypeName = "VoiceValuesUserData";

    QJsonValue toJson(bool withActive) const;
    // Starts from the defaults (user data included) and reads the "recog" and "quant"
    // members that are present.
    void setFromJson(const QJsonValue& value);

    // The user data is the GUI's and takes no part.
    bool operator==(const VoiceValues& o) const { return recog == o.recog && quant == o.quant; }
    bool operator!=(const VoiceValues& o) const { return !(*this == o); }

    NeuroRecogVoice recog;
    CQuantSettings quant;
    QVariant userData;
};
