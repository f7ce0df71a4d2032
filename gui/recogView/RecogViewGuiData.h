#pragma once
// The complete saved state of a recognition view, kept with the document as the variant type
// "RecogViewGuiData" and stored in the project file through the stream operators below.

#include "gui/recogView/RecogViewSettings.h"
#include "gui/recogView/ToneEditSettings.h"

#include "kernel/recogDoc/RecogSel.h"
#include "kernel/sound/SoundSettings.h"

#include <QByteArray>
#include <QDataStream>
#include <QMetaType>
#include <QVector>

class CArchive;

class RecogViewGuiData
{
public:
    // More entries than any view keeps (four zooms, three intensities, four scroll positions)
    // are accepted; beyond this the stored state is taken as damaged.
    static constexpr int MAX_STORED_ENTRIES = 64;
    static constexpr int MAX_SPLITTER_STATE_BYTES = 65536;

    RecogViewGuiData() = default;

    // Version 1, one function for both directions. A newer version (here or in a nested record)
    // throws WrongVersionException; damaged data marks the archive corrupt and leaves the record
    // unchanged.
    void serialize(CArchive& ar);

    bool operator==(const RecogViewGuiData& o) const;
    bool operator!=(const RecogViewGuiData& o) const { return !(*this == o); }

    // Registers the variant type with its stream operators; needed before a project is read or
    // written.
    static void registerType();

    bool valid = false;
    bool fullVariant = false;     // written by the full edition
    int displayMode = 0;
    int lastAudioEditMode = 0;    // the audio-edit mode last used (tone carpet or spectrum)
    QVector<double> zooms;        // time, pitch, frequency, score
    QVector<double> intensities;  // background, beat elements, tones
    RecogViewSettings settings;
    SoundSettings soundSettings;
    RecogSel selection;
    ToneEditSettings toneEditSettings;
    QByteArray splitterState;     // of the voice splitter
    int toneRowStretch = 2;
    int scoreRowStretch = 1;
    QVector<double> scrollPositions; // visible starts of the time, pitch, frequency, score axes

private:
    bool isPlausible() const;
};

Q_DECLARE_METATYPE(RecogViewGuiData)

// Wrap the stream in an archive without changing its byte order.
QDataStream& operator<<(QDataStream& stream, const RecogViewGuiData& data);
QDataStream& operator>>(QDataStream& stream, RecogViewGuiData& data);
