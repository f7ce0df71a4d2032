#pragma once

#include "research/MusicDatasetNote.h"

#include <QString>
#include <QVector>

// Reader and writer of the note file (".tones"): a little-endian archive holding the file
// version, the note count and the note records.
//
// Note files come from outside the program, so reading one never ends the program: a missing,
// truncated or forged file (negative count, count larger than the file) gives false and a
// message, and loads no notes.
class MusicDataset
{
public:
  MusicDataset() = delete;

  // Size of one note record in the file.
  static constexpr int noteRecordBytes = 32;
  // Instrument numbers are the 128 programs, 0-based.
  static constexpr int maxInstruments = 128;

  // Writes the notes; an existing file is replaced only once the new one is complete.
  static bool saveNoteFile(const QString& path, const QVector<MusicDatasetNote>& notes,
                           QString& errorMessage);

  // Reads the notes of a note file into `notes` (emptied on failure).
  static bool loadNoteFile(const QString& path, QVector<MusicDatasetNote>& notes,
                           QString& errorMessage);
};
