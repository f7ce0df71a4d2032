/*
 * Swaps the voice layout between the stored old and new XML, rebuilding the score each time.
 */
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpVoiceTabXml::RecogOpVoiceTabXml(RecogDoc* doc, const RecogSel& sel, const QString& xml)
    : RecogOp(doc, sel), oldXml(doc->voiceTable.xml()), newXml(xml)
{
}

void RecogOpVoiceTabXml::doOrUndo(bool doIt)
{
    applyXml(doc, doIt ? newXml : oldXml);
    if (doIt)
        selAfter = selBefore;
}

void RecogOpVoiceTabXml::applyXml(RecogDoc* doc, const QString& xml)
{
    doc->voiceTable.setXml(xml);
    // The score is rebuilt after the layout is set because calcScore reads the staff
    // transpositions from the voice table.
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
}
