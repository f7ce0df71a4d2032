#include "kernel/recogDoc/RecogOpVoiceTab.h"

#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"

RecogOpVoiceTab::RecogOpVoiceTab(RecogDoc* doc, const RecogSel& before, const RecogSel& after, const QString& xml,
                                 const QVector<VoiceValues>& values, const QVector<QVector<ToneTableTone>>& tones)
    : RecogOp(doc, before), oldSetUp{doc->voiceTable.xml(), doc->voiceTable.values(), doc->toneTable.tones},
      newSetUp{xml, values, tones}
{
    // Values and tone lists are per voice: a set-up with other counts would break every
    // table that indexes by voice.
    if (values.size() != tones.size())
        ERR("RecogOpVoiceTab::RecogOpVoiceTab - Values and tones of different voice counts");
    selAfter = after;
}

void RecogOpVoiceTab::doOrUndo(bool doIt)
{
    const SetUp& s = doIt ? newSetUp : oldSetUp;
    doc->voiceTable.setXml(s.xml);
    doc->voiceTable.setValues(s.values);
    QMutexLocker toneLock(&doc->toneTableMutex);
    doc->toneTable.tones = s.tones;
    tonesReplaced(doc, -1);
}
