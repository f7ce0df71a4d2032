/*
 * Undoable replacement of the whole voice set-up: on construction it copies the document's layout,
 * values and tones into oldSetUp and keeps the given ones as newSetUp, and doOrUndo installs one
 * or the other.
 */
#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/ToneTableTone.h"
#include "score/VoiceValues.h"

#include <QString>
#include <QVector>

// A whole new voice set-up: layout, per-voice values and the tones of every voice.
class RecogOpVoiceTab : public RecogOp
{
public:
    RecogOpVoiceTab(RecogDoc* doc, const RecogSel& before, const RecogSel& after, const QString& xml,
                    const QVector<VoiceValues>& values, const QVector<QVector<ToneTableTone>>& tones);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedVoices | ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return true; }
    int finishedType() const override { return ChangesRecogInput; }

private:
    struct SetUp {
        QString xml;
        QVector<VoiceValues> values;
        QVector<QVector<ToneTableTone>> tones;
    };
    // Taken from the document when the operation is built, so it must be built before the document
    // changes.
    SetUp oldSetUp;
    SetUp newSetUp;
};
