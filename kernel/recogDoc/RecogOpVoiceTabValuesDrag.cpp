/*
 * Starts a value drag from the document's current per-voice values.
 */
#include "kernel/recogDoc/RecogOpVoiceTabValuesDrag.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpVoiceTabValuesDrag::RecogOpVoiceTabValuesDrag(RecogDoc* doc, const RecogSel& sel)
    : RecogOpValue(doc, sel, doc->voiceTable.values())
{
}
