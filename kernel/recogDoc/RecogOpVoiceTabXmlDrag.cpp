/*
 * A layout drag: change only records the latest XML, doing applies it through
 * RecogOpVoiceTabXml::applyXml, and undo applies the document layout copied at construction.
 */
#include "kernel/recogDoc/RecogOpVoiceTabXmlDrag.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"

RecogOpVoiceTabXmlDrag::RecogOpVoiceTabXmlDrag(RecogDoc* doc, const RecogSel& sel, const QString& startXml)
    : RecogOp(doc, sel), initialXml(doc->voiceTable.xml()), startXml(startXml), currentXml(startXml)
{
}

bool RecogOpVoiceTabXmlDrag::change(const QString& xml)
{
    currentXml = xml;
    // Dragging back to the start layout reports no change, even if it differs from initialXml.
    return currentXml != startXml;
}

void RecogOpVoiceTabXmlDrag::doOrUndo(bool doIt)
{
    RecogOpVoiceTabXml::applyXml(doc, doIt ? currentXml : initialXml);
    if (doIt)
        selAfter = selBefore;
}
