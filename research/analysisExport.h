#pragma once

#include <QString>

class RecogDoc;

// Analysis exports of a mono recognition document: its first spectrum (".spec") or its tone
// carpet (".carpet"), written beside the document's file as the bare little-endian
// serialisation that research documents read back.

enum class AnalysisExportKind { Spectrum, Carpet };

// Target of an export: the document's file name without its suffix plus ".spec" / ".carpet".
QString analysisExportPath(const QString& docFileName, AnalysisExportKind kind);

// Writes the export; false with a message when the document is not mono, has no real file
// name or no data to write, or the file cannot be written. The file is replaced atomically,
// so a failure never leaves a half-written file over an earlier good one.
bool writeAnalysisExport(RecogDoc* doc, AnalysisExportKind kind, QString& targetPath, QString& error);

// The same, reporting a failure in a critical message box.
void forsch_saveSpec(RecogDoc* doc);
void forsch_saveCarpet(RecogDoc* doc);
