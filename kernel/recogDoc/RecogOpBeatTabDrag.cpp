/*
 * Applies a change of time signature and beat markers, then recomputes the beats, the quantised
 * tones, their lookups, the notation times and the score. While dragging, change may be called
 * again and again before the operation is applied.
 */
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpBeatTabDrag::RecogOpBeatTabDrag(RecogDoc* doc, const RecogSel& sel)
    : RecogOp(doc, sel), oldTime(doc->beatTable.musicTime), newTime(oldTime), oldMarkers(doc->beatTable.markers),
      newMarkers(oldMarkers)
{
    // Until change passes a selection, applying shows the selection the operation started with.
    selAfter = selBefore;
}

bool RecogOpBeatTabDrag::change(const CMusicTime* time, const QVector<BeatMarker>* markers, const RecogSel* sel)
{
    if (time)
        newTime = *time;
    if (markers)
        newMarkers = *markers;
    if (sel)
        selAfter = *sel;
    // A change of the selection alone answers false.
    return newTime != oldTime || newMarkers != oldMarkers;
}

void RecogOpBeatTabDrag::doOrUndo(bool doIt)
{
    {
        // The playback threads read beats and tones: both locks, beats first.
        QMutexLocker beatLock(&doc->beatTableMutex);
        QMutexLocker toneLock(&doc->toneTableMutex);
        BeatTable& beats = doc->beatTable;
        ToneTable& tones = doc->toneTable;
        beats.musicTime = doIt ? newTime : oldTime;
        beats.markers = doIt ? newMarkers : oldMarkers;
        beats.calcBeats(doc->onsetValues);
        tones.calcQuantTones(-1, beats, doc->voiceTable);
        tones.updateSortsMaps(-1, false, true);
        tones.calcScoreTones(-1, beats);
    }
    // The score is computed outside both locks, from the tables just recomputed.
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
}
