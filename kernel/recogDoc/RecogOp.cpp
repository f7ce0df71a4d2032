#include "kernel/recogDoc/RecogOp.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOp::RecogOp(RecogDoc* doc, const RecogSel& sel) : doc(doc), selBefore(sel) {}

RecogOp::~RecogOp() = default;

void RecogOp::tonesReplaced(RecogDoc* doc, int voice)
{
    {
        QMutexLocker toneLock(&doc->toneTableMutex);
        doc->toneTable.updateSortsMaps(voice, true, true);
        // The notation times come with the tones; recomputing them keeps the voices'
        // notation-difference flags true to the tones now in place.
        doc->toneTable.calcScoreTones(voice, doc->beatTable);
    }
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
}
