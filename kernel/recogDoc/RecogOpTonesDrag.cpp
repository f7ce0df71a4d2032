/*
 * Records a hand edit of every voice's tones along with each voice's recognition switch before and
 * after it. Each call to change compares against the tones taken at construction. Applying writes
 * the switches and the tones under the tone lock.
 */
#include "kernel/recogDoc/RecogOpTonesDrag.h"

#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

RecogOpTonesDrag::RecogOpTonesDrag(RecogDoc* doc, const RecogSel& sel)
    : RecogOp(doc, sel), oldTones(doc->toneTable.tones), newTones(oldTones)
{
    for (const VoiceValues& values : doc->voiceTable.values())
        oldActive.append(values.recog.active);
    newActive = oldActive;
    selAfter = selBefore;
}

bool RecogOpTonesDrag::canDo(RecogDoc* doc, const RecogSel&)
{
    return !doc->editor->isFinishing();
}

bool RecogOpTonesDrag::change(const QVector<QVector<ToneTableTone>>& tones, const RecogSel* sel)
{
    // Matching voice counts let each list compare with its own voice's old list.
    if (tones.size() != oldTones.size())
        ERR("RecogOpTonesDrag::change - Tone lists of another voice count");
    newTones = tones;
    // Resetting first gives a voice that was edited and then restored during the drag its old
    // switch back.
    newActive = oldActive;
    bool changed = false;
    for (int v = 0; v < tones.size(); ++v) {
        if (tones[v] == oldTones[v])
            continue;
        // newActive has one entry per voice-table entry, which may be fewer than the tone lists.
        if (v < newActive.size())
            newActive[v] = false;
        changed = true;
    }
    if (sel)
        selAfter = *sel;
    return changed;
}

void RecogOpTonesDrag::doOrUndo(bool doIt)
{
    {
        QMutexLocker toneLock(&doc->toneTableMutex);
        const QVector<bool>& active = doIt ? newActive : oldActive;
        QVector<VoiceValues>& values = doc->voiceTable.values();
        for (int v = 0; v < active.size() && v < values.size(); ++v)
            values[v].recog.active = active[v];
        doc->toneTable.tones = doIt ? newTones : oldTones;
        tonesReplaced(doc, -1);
    }
    // makeValid fits the selection to the tones now in place.
    if (doIt)
        selAfter.makeValid(doc);
}
