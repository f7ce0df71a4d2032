#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/ToneTableTone.h"
#include "music/CMusicKey.h"

#include <QVector>

// A new standard pitch (tuning). A shift of whole semitones moves the recognised pitches and
// the key the other way, so that the notes keep sounding where they were: raising the
// standard pitch by a semitone lowers every pitch by one.
class RecogOpStdPitchFrq : public RecogOp
{
public:
    RecogOpStdPitchFrq(RecogDoc* doc, const RecogSel& sel, double newFrq);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedStdPitch | ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return true; }
    int finishedType() const override { return ChangesRecogInput; }

private:
    double oldFrq;
    double newFrq;
    CMusicKey oldKey;
    CMusicKey newKey;
    QVector<QVector<ToneTableTone>> oldTones;
    QVector<QVector<ToneTableTone>> newTones;
};
