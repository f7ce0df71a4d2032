/*
 * Takes the current recognition parameters as both values until change.
 */
#include "kernel/recogDoc/RecogOpParamsDrag.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpParamsDrag::RecogOpParamsDrag(RecogDoc* doc, const RecogSel& sel)
    : RecogOpValue(doc, sel, doc->toneTable.recogParams)
{
}
