#include "research/MusicDataset.h"

#include "CArchive.h"
#include "atomicSave.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>

namespace {

const int noteFileVersion = 1;

QString writeError(const QString& path, const QString& reason)
{
  return QStringLiteral("MusicDataset::saveNoteFile - Error writing file '%1': %2").arg(path, reason);
}

QString readError(const QString& path, const QString& reason)
{
  return QStringLiteral("MusicDataset::loadNoteFile - Error reading file '%1': %2").arg(path, reason);
}

} // namespace

bool MusicDataset::saveNoteFile(const QString& path, const QVector<MusicDatasetNote>& notes,
                                QString& errorMessage)
{
  QString reason;
  const bool saved = saveAtomically(
      path,
      [&notes](QIODevice& file) {
        QDataStream stream(&file);
        CArchive ar(&stream, true, true);
        serInt32O(ar, noteFileVersion);
        serInt32O(ar, notes.size());
        for (MusicDatasetNote note : notes)
          note.serialize(ar);
        return ar.isOk();
      },
      &reason);
  if (!saved)
    errorMessage = writeError(path, reason);
  return saved;
}

bool MusicDataset::loadNoteFile(const QString& path, QVector<MusicDatasetNote>& notes,
                                QString& errorMessage)
{
  notes.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    errorMessage = readError(path, file.errorString());
    return false;
  }
  QDataStream stream(&file);
  CArchive ar(&stream, false, true);
  int version = 0; // any version is read the same way
  serInt32(ar, version);
  int count = 0;
  serInt32(ar, count);
  // A forged count must not make us allocate or loop beyond what the file can hold.
  if (!ar.acceptLoadCount(count, noteRecordBytes)) {
    errorMessage = readError(path, QStringLiteral("damaged note file (invalid note count)"));
    return false;
  }
  notes.resize(count);
  for (MusicDatasetNote& note : notes)
    note.serialize(ar);
  if (!ar.isOk()) {
    notes.clear();
    errorMessage = readError(path, QStringLiteral("damaged note file (truncated)"));
    return false;
  }
  // Every instrument becomes a voice of the document, and real notes name one of the 128
  // programs; a forged number would make thousands of voices.
  const auto foreign = [](const MusicDatasetNote& note) { return note.instrument < 0 || note.instrument >= maxInstruments; };
  if (std::any_of(notes.cbegin(), notes.cend(), foreign)) {
    notes.clear();
    errorMessage = readError(path, QStringLiteral("damaged note file (invalid instrument)"));
    return false;
  }
  return true;
}
