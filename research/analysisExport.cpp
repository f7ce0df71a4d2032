/*
 * Writes a mono recognition document's first spectrum or tone carpet to a file named after the
 * document. writeAnalysisExport checks the document, derives the target with analysisExportPath
 * and passes storeData to saveAtomically inside a writer lambda. The two forsch_ entry points go
 * through saveWithMessage, which shows any failure in a message box.
 */
#include "research/analysisExport.h"

#include "CArchive.h"
#include "atomicSave.h"
#include "fileTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "wave/CToneCarpet.h"
#include "wave/CWaveSpectrum.h"

#include <QDataStream>
#include <QMessageBox>

namespace {

const char* operationName(AnalysisExportKind kind)
{
  // The returned name prefixes the error messages of the matching export.
  return kind == AnalysisExportKind::Spectrum ? "forsch_saveSpec" : "forsch_saveCarpet";
}

// Serialises the document's data of the given kind; false when the document holds none.
bool storeData(RecogDoc* doc, AnalysisExportKind kind, CArchive& ar)
{
  if (kind == AnalysisExportKind::Spectrum) {
    if (!doc->spectra[0])
      return false;
    doc->spectra[0]->serialize(ar, true);
  } else {
    if (!doc->toneCarpet)
      return false;
    doc->toneCarpet->serialize(ar, nullptr);
  }
  return true;
}

void showExportError(const QString& error)
{
  QMessageBox::critical(nullptr, QStringLiteral("Error"), error, QMessageBox::Ok);
}

void saveWithMessage(RecogDoc* doc, AnalysisExportKind kind)
{
  QString target;
  QString error;
  // The target path is not used here; only a failure is shown.
  if (!writeAnalysisExport(doc, kind, target, error))
    showExportError(error);
}

} // namespace

QString analysisExportPath(const QString& docFileName, AnalysisExportKind kind)
{
  return fileNameWithoutSuffix(docFileName) +
         (kind == AnalysisExportKind::Spectrum ? QStringLiteral(".spec") : QStringLiteral(".carpet"));
}

bool writeAnalysisExport(RecogDoc* doc, AnalysisExportKind kind, QString& targetPath, QString& error)
{
  const QString op = QString::fromLatin1(operationName(kind));
  // Cleared first so that an early refusal leaves no path from an earlier call.
  targetPath.clear();
  if (!doc || doc->numChannels != 1) {
    error = op + " - doc must be in mono format";
    return false;
  }
  if (!doc->hasRealFileName() || doc->fileName().isEmpty()) {
    error = op + " - doc has no real file name";
    return false;
  }
  targetPath = analysisExportPath(doc->fileName(), kind);

  // The writer returns a single bool, so this flag tells a missing spectrum or carpet apart from a
  // stream error.
  bool hasData = true;
  QString reason;
  // The default Write holds unless saveAtomically stores another step; only Open gets its own
  // message.
  SaveStep failedStep = SaveStep::Write;
  const bool saved = saveAtomically(
      targetPath,
      [&](QIODevice& file) {
        QDataStream stream(&file);
        CArchive ar(&stream, true, true);
        hasData = storeData(doc, kind, ar);
        return hasData && stream.status() == QDataStream::Ok;
      },
      &reason, &failedStep);
  if (saved)
    return true;
  if (failedStep == SaveStep::Open)
    error = QString("Error opening file '%1': %2").arg(targetPath, reason);
  else if (!hasData)
    error = op + " - doc has no data to save";
  else
    error = QString("Error writing file '%1': %2").arg(targetPath, reason);
  return false;
}

void forsch_saveSpec(RecogDoc* doc)
{
  saveWithMessage(doc, AnalysisExportKind::Spectrum);
}

void forsch_saveCarpet(RecogDoc* doc)
{
  saveWithMessage(doc, AnalysisExportKind::Carpet);
}
