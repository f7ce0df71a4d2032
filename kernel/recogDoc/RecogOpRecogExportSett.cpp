/*
 * Takes the document's current export settings as the old value and the given settings as the new
 * one.
 */
#include "kernel/recogDoc/RecogOpRecogExportSett.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogOpRecogExportSett::RecogOpRecogExportSett(RecogDoc* doc, const RecogSel& sel,
                                               const RecogExportSettings& settings)
    : RecogOpValue(doc, sel, doc->exportSettings)
{
    changeValue(settings);
}
