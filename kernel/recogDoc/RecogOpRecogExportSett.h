/*
 * The undoable change of export settings. It raises only the export flag, and as a neutral
 * operation it leaves the background finishing alone.
 */
#pragma once

#include "kernel/recogDoc/RecogOpValue.h"
#include "score/RecogExportSettings.h"

// The export settings: file, format, title and page set-up.
class RecogOpRecogExportSett : public RecogOpValue<RecogExportSettings>
{
public:
    RecogOpRecogExportSett(RecogDoc* doc, const RecogSel& sel, const RecogExportSettings& settings);

    int changedFlags() const override { return ChangedExport; }
    bool needsSoundOff() const override { return false; }
    int finishedType() const override { return Neutral; }
};
