#pragma once

#include "kernel/recogDoc/RecogOpValue.h"
#include "wave/NeuroRecogParams.h"

// The recognition sensitivity and its other document-wide parameters, changed while dragging.
class RecogOpParamsDrag : public RecogOpValue<NeuroRecogParams>
{
public:
    RecogOpParamsDrag(RecogDoc* doc, const RecogSel& sel);

    bool change(const NeuroRecogParams& params) { return changeValue(params); }

    int changedFlags() const override { return ChangedRecog; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return ChangesRecogInput; }
};
