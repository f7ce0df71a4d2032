#pragma once
// Settings of one output voice of the tone assignment: whether it takes part, its instrument
// group, its pitch range, its own volume threshold factor and its chord options. Stored in
// the archive form and, inside voice files and ensemble templates, as a JSON object.
#include <QJsonValue>
#include <QString>

class CArchive;

class NeuroRecogVoice {
public:
    // Codes 0 and 1 are the recognised instruments (piano, wind); 2..6 are neutral groups
    // that take every instrument but stay apart from each other.
    static constexpr int NumInstrGroups = 7;
    static constexpr int DefaultInstrGroup = 2;
    // Pitches are kept to the MIDI range.
    static constexpr int LowestPitch = 0;
    static constexpr int HighestPitch = 127;

    NeuroRecogVoice() = default;

    // Loading puts the record into its valid range (see makeValid).
    void serialize(CArchive& ar);
    QJsonValue toJson(bool withActive) const;
    // Missing keys keep the defaults; the result is made valid.
    void setFromJson(const QJsonValue& value);

    double pitchMean() const { return (minPitch + maxPitch) * 0.5; }

    // The group is a known code and the pitch range is ordered and inside the MIDI range.
    bool isValid() const;
    // An unknown group becomes the default group; the pitches are clamped into the MIDI
    // range and swapped when reversed; a factor that is no finite number means "global".
    void makeValid();

    static QString instrGroupToString(int code);
    // The plain, untranslated id written into voice files.
    static QString instrGroupToId(int code);
    // Accepts the plain ids and, for the instruments, their translated forms, so files
    // written under another language still read; anything else gives the default group.
    static int instrGroupFromId(const QString& id);

    bool active = true;
    int instrGroup = DefaultInstrGroup;
    int minPitch = 21;
    int maxPitch = 108;
    double volThreshF = -1.0;
    bool chords = false;
    int chordsMaxTones = 3;
    int chordsMaxInterval = 9;
    bool chordsOnlyLongDur = true;
    int chordsOnlyDurMin = 8;
};

bool operator==(const NeuroRecogVoice& a, const NeuroRecogVoice& b);
bool operator!=(const NeuroRecogVoice& a, const NeuroRecogVoice& b);
