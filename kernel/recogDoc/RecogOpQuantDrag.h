/*
 * The undoable quantisation change made by a drag. Each call to change compares against the value
 * taken at construction, so a drag back to the start answers false.
 */
#pragma once

#include "kernel/recogDoc/RecogOpValue.h"
#include "music/CQuantSettings.h"

// The document-wide quantisation, changed while dragging.
class RecogOpQuantDrag : public RecogOpValue<CQuantSettings>
{
public:
    RecogOpQuantDrag(RecogDoc* doc, const RecogSel& sel);

    bool change(const CQuantSettings& quant) { return changeValue(quant); }

    int changedFlags() const override { return ChangedRecog; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return ChangesRecogInput; }
};
