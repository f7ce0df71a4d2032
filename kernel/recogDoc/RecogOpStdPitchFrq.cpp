/*
 * Changes the standard pitch. The constructor precomputes the shifted key and tones. Applying
 * writes frequency, key and tones together, reinitialises recognition and recomputes the derived
 * tone data and score.
 */
#include "kernel/recogDoc/RecogOpStdPitchFrq.h"

#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "wave/pitchTools.h"

#include <algorithm>
#include <cmath>

RecogOpStdPitchFrq::RecogOpStdPitchFrq(RecogDoc* doc, const RecogSel& sel, double newFrq)
    : RecogOp(doc, sel), oldFrq(doc->stdPitchFrq), newFrq(newFrq), oldKey(doc->toneTable.key),
      newKey(doc->toneTable.key), oldTones(doc->toneTable.tones), newTones(doc->toneTable.tones)
{
    // !(newFrq > 0) also catches NaN, so zero, negative, NaN and infinite values are all reported.
    if (!(newFrq > 0) || !std::isfinite(newFrq))
        ERR("RecogOpStdPitchFrq::RecogOpStdPitchFrq - Invalid standard pitch");
    // Whole semitones, halves rounded upward.
    const int shift = int(std::floor(frqFactToPitchShift(newFrq / oldFrq) + 0.5));
    // A shift of 0.5 semitones rounds to 1 and one of -0.5 to 0. With 0, the new key and tones
    // stay equal to the old.
    if (shift == 0)
        return;
    newKey.transpose(-shift, 0);
    // Clamping to minPitch..maxPitch can move edge tones by less than shift.
    for (QVector<ToneTableTone>& voice : newTones)
        for (ToneTableTone& tone : voice)
            tone.pitch = std::max(doc->minPitch, std::min(doc->maxPitch, tone.pitch - shift));
}

void RecogOpStdPitchFrq::doOrUndo(bool doIt)
{
    doc->stdPitchFrq = doIt ? newFrq : oldFrq;
    doc->reInitRecog();
    {
        QMutexLocker toneLock(&doc->toneTableMutex);
        doc->toneTable.key = doIt ? newKey : oldKey;
        doc->toneTable.tones = doIt ? newTones : oldTones;
        tonesReplaced(doc, -1);
    }
    if (doIt)
        selAfter = selBefore;
}
