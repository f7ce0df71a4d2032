#pragma once

#include "kernel/recogDoc/RecogOpValue.h"
#include "music/CMusicKey.h"

// The key of the recording; the recognition spells its tones in it.
class RecogOpMusicKey : public RecogOpValue<CMusicKey>
{
public:
    RecogOpMusicKey(RecogDoc* doc, const RecogSel& sel, const CMusicKey& key);

    int changedFlags() const override { return ChangedRecog; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return ChangesRecogInput; }
};
