/*
 * Undoable switch of one voice's recognition flag; the constructor also copies that voice's tones,
 * so undo can put them back under the tone-table lock.
 */
#include "kernel/recogDoc/RecogOpVoiceTabActive.h"

#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

RecogOpVoiceTabActive::RecogOpVoiceTabActive(RecogDoc* doc, const RecogSel& sel, int voice, bool on)
    : RecogOp(doc, sel), voice(voice), newOn(on)
{
    if (voice < 0 || voice >= doc->voiceTable.values().size() || voice >= doc->toneTable.tones.size())
        ERR("RecogOpVoiceTabActive::RecogOpVoiceTabActive - Invalid voice");
    oldOn = doc->voiceTable.values()[voice].recog.active;
    oldTones = doc->toneTable.tones[voice];
}

bool RecogOpVoiceTabActive::canDo(RecogDoc* doc, const RecogSel&, int, bool on)
{
    // Switching on is always allowed; switching off is refused while the editor is finishing.
    return on || !doc->editor->isFinishing();
}

void RecogOpVoiceTabActive::doOrUndo(bool doIt)
{
    doc->voiceTable.values()[voice].recog.active = doIt ? newOn : oldOn;
    if (doIt) {
        // Doing changes only the flag and keeps the selection as it was.
        selAfter = selBefore;
        return;
    }
    {
        QMutexLocker toneLock(&doc->toneTableMutex);
        // Puts back the tones copied at construction over whatever the voice holds now, and
        // reports only this voice to tonesReplaced.
        doc->toneTable.tones[voice] = oldTones;
        tonesReplaced(doc, voice);
    }
}
