/*
 * Takes the current global quantisation as both values until change.
 */
#include "kernel/recogDoc/RecogOpQuantDrag.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpQuantDrag::RecogOpQuantDrag(RecogDoc* doc, const RecogSel& sel)
    : RecogOpValue(doc, sel, doc->toneTable.globalQuant)
{
}
