#pragma once

#include "kernel/recogDoc/RecogOpValue.h"
#include "score/VoiceValues.h"

#include <QVector>

// The per-voice recognition and quantisation values, changed while dragging. A difference in
// the GUI's data of a voice alone counts as no change.
class RecogOpVoiceTabValuesDrag : public RecogOpValue<QVector<VoiceValues>>
{
public:
    RecogOpVoiceTabValuesDrag(RecogDoc* doc, const RecogSel& sel);

    bool change(const QVector<VoiceValues>& values) { return changeValue(values); }

    int changedFlags() const override { return ChangedVoices; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return ChangesRecogInput; }
};
