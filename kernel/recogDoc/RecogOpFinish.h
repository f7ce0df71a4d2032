#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include <QVector>

// A snapshot of the document's tones, placed into the history where hand edits of tones and
// recomputations by the finishing meet, so that undo and redo across that boundary bring
// back the tones of the other kind instead of recomputing them. Applying and undoing are the
// same: the saved tones and the document's tones change places.
class RecogOpFinish : public RecogOp
{
public:
    RecogOpFinish(RecogDoc* doc, const RecogSel& sel);

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return EditsTones; }

    QVector<QVector<ToneTableTone>> savedTones;
};
