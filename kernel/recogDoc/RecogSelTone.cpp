/*
 * Archives a tone reference and resolves it against a document, after checking the voice and index
 * against the tables.
 */
#include "kernel/recogDoc/RecogSelTone.h"

#include "CArchive.h"
#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"

void RecogSelTone::serialize(CArchive& ar)
{
    unsigned char version = 1;
    PROVIDE_VERS(ar, version);
    serInt32(ar, voice);
    serInt32(ar, index);
}

ToneTableTone& RecogSelTone::toneTableTone(RecogDoc* doc) const
{
    if (!isValid(doc))
        ERR("RecogSelTone::toneTableTone - Invalid tone reference");
    return doc->toneTable.tones[voice][index];
}

bool RecogSelTone::isValid(const RecogDoc* doc) const
{
    const QVector<QVector<ToneTableTone>>& tones = doc->toneTable.tones;
    // The voice is checked against both the voice count and the tone table, since their voice
    // counts can differ while a set-up changes.
    return voice >= 0 && voice < doc->voiceTable.voiceCount && voice < tones.size() && index >= 0 &&
           index < tones[voice].size();
}
