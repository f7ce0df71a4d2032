#pragma once

#include "kernel/recogDoc/RecogOp.h"
#include "music/CMusicTime.h"
#include "score/BeatMarker.h"

#include <QVector>

// The time signature and the beat markers, changed while dragging (or at once by tapping,
// deleting or setting a marker's kind). Applying tracks the beats again and moves every tone
// onto the new beats in rhythm and notation time; playback may go on meanwhile.
class RecogOpBeatTabDrag : public RecogOp
{
public:
    RecogOpBeatTabDrag(RecogDoc* doc, const RecogSel& sel);

    // Every non-null argument replaces the new time signature, the new markers or the
    // selection to show; answers whether time signature or markers differ from the old ones.
    bool change(const CMusicTime* time, const QVector<BeatMarker>* markers, const RecogSel* sel);
    // The markers as they were at construction.
    const QVector<BeatMarker>& oldMarker() const { return oldMarkers; }

    void doOrUndo(bool doIt) override;
    int changedFlags() const override { return ChangedBeats | ChangedRecog | ChangedTones; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return ChangesRecogInput; }

private:
    CMusicTime oldTime;
    CMusicTime newTime;
    QVector<BeatMarker> oldMarkers;
    QVector<BeatMarker> newMarkers;
};
