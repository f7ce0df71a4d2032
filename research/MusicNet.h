#pragma once

#include "research/MusicDatasetNote.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Reader of the transcription data set's folder layout: recordings (identifier + ".wav") in
// "train_data" / "test_data", label files (identifier + ".csv") in "train_labels" /
// "test_labels". Label times are sample positions at 44100 Hz.
//
// The data set is outside input: every operation that can fail returns false with a message
// instead of ending the program, and nothing read from it is executed.
class MusicNet
{
public:
  explicit MusicNet(const QString& root);

  QString installPath() const { return root; }
  int sampleRate() const { return rate; }

  // The folder that holds the recording's ".csv" (labels set) or ".wav" file; the folders are
  // tried in the order train_data, train_labels, test_data, test_labels.
  bool dirForID(const QString& id, bool labels, QString& dir, QString& errorMessage) const;
  // Full path of the recording's file with that suffix.
  bool fileForID(const QString& id, const QString& suffix, QString& path,
                 QString& errorMessage) const;

  // Identifiers of the training or test recordings, sorted by name ignoring case.
  bool trainIDs(QStringList& ids, QString& errorMessage) const;
  bool testIDs(QStringList& ids, QString& errorMessage) const;

  // The notes of a recording's label file, in the order of the file (emptied on failure).
  bool readNotes(const QString& id, QVector<MusicDatasetNote>& notes, QString& errorMessage) const;

private:
  QString root;
  int rate;

  QStringList idsIn(const QString& folder) const;
};
