#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include <QVector>

// Tones edited by hand: moved, copied, resized, deleted or aligned. A voice whose tones the
// edit changes has its recognition switched off, so that no later finishing overwrites the
// edit. The rhythm times of the new tones are taken as given; the notation times follow them.
class RecogOpTonesDrag : public RecogOp
{
public:
    RecogOpTonesDrag(RecogDoc* doc, const RecogSel& sel);

    // Tone edits wait until no finishing runs.
    static bool canDo(RecogDoc* doc, const RecogSel& sel);

    // The new tone lists of all voices, and the selection to show when not null; answers
    // whether some voice's tones differ from the old ones.
    bool change(const QVector<QVector<ToneTableTone>>& tones, const RecogSel* sel);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedVoices | ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return EditsTones; }

private:
    QVector<bool> oldActive;
    QVector<bool> newActive;
    QVector<QVector<ToneTableTone>> oldTones;
    QVector<QVector<ToneTableTone>> newTones;
};
