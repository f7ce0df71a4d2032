#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include <QVector>

// Switches the recognition of one voice on or off. Switching on lets the following finishing
// replace the voice's tones; undoing brings back the tones the voice had before. Switching off
// keeps the tones and counts as a tone edit.
class RecogOpVoiceTabActive : public RecogOp
{
public:
    RecogOpVoiceTabActive(RecogDoc* doc, const RecogSel& sel, int voice, bool on);

    // Switching off, like every tone edit, waits until no finishing runs.
    static bool canDo(RecogDoc* doc, const RecogSel& sel, int voice, bool on);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedVoices | ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return true; }
    int finishedType() const override { return newOn ? ChangesRecogInput : EditsTones; }

private:
    int voice;
    bool oldOn;
    bool newOn;
    QVector<ToneTableTone> oldTones;
};
