#include "kernel/recogDoc/RecogOpFinish.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

RecogOpFinish::RecogOpFinish(RecogDoc* doc, const RecogSel& sel) : RecogOp(doc, sel), savedTones(doc->toneTable.tones)
{
}

void RecogOpFinish::doOrUndo(bool doIt)
{
    doc->editor->cancelFinishing();
    {
        // Playback goes on meanwhile; the note player reads the tones and their lookups under
        // this lock, so both change within it.
        QMutexLocker toneLock(&doc->toneTableMutex);
        if (!savedTones.isSharedWith(doc->toneTable.tones))
            savedTones.swap(doc->toneTable.tones);
        tonesReplaced(doc, -1);
    }
    if (doIt)
        selAfter = selBefore;
}
