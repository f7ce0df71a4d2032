/*
 * Takes the current key as the old value and the given key as the new one.
 */
#include "kernel/recogDoc/RecogOpMusicKey.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpMusicKey::RecogOpMusicKey(RecogDoc* doc, const RecogSel& sel, const CMusicKey& key)
    : RecogOpValue(doc, sel, doc->toneTable.key)
{
    changeValue(key);
}
