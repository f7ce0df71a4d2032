/*
 * Locates files of the transcription data set under a root folder and turns its label files into
 * notes. Each path comes from an identifier that dirForID first checks with isPlainID, then
 * searches for in the four data-set folders; fileForID appends the suffix. readNotes reads the
 * header to find the four needed columns, then parses each later line with parseLabelLine, which
 * converts sample positions to seconds with the object's rate and makes instruments 0-based. Any
 * bad line empties the result and fails the whole read.
 */
#include "research/MusicNet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <array>

namespace {

const int defaultSampleRate = 44100;
const int musicNetVelocity = 80; // the labels carry no loudness

// The identifier becomes part of a path: one that could leave the data-set folders is refused.
bool isPlainID(const QString& id)
{
  // Rejects "", "." and ".." and any slash of either kind, so an identifier such as "../x" or
  // "a\b" can only name a file directly inside a data-set folder.
  return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..")
      && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\'));
}

struct LabelColumns
{
  int start = -1, end = -1, note = -1, instrument = -1;

  // The field count a line needs for all four indices to be in range; columns at 0, 1, 3 and 5
  // give 6.
  int neededFields() const { return qMax(qMax(start, end), qMax(note, instrument)) + 1; }
};

// Finds the needed columns in the header; names the first missing one.
bool findColumns(const QStringList& header, LabelColumns& cols, QString& missing)
{
  // Each name is matched exactly against the header fields, and the found index is stored through
  // the paired pointer; the list order decides which column is named when several are missing.
  const std::array<std::pair<const char*, int*>, 4> wanted = {{{"start_time", &cols.start},
                                                               {"end_time", &cols.end},
                                                               {"note", &cols.note},
                                                               {"instrument", &cols.instrument}}};
  for (const auto& w : wanted) {
    *w.second = header.indexOf(QLatin1String(w.first));
    if (*w.second < 0) {
      missing = QLatin1String(w.first);
      return false;
    }
  }
  return true;
}

enum class LineResult { Ok, NotInteger, Invalid };

LineResult parseLabelLine(const QString& line, const LabelColumns& cols, int sampleRate,
                          MusicDatasetNote& note)
{
  // Empty parts are kept so that an empty field does not shift the columns after it.
  const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
  // A short line (a blank one included) cannot give the four values.
  if (fields.size() < cols.neededFields())
    return LineResult::NotInteger;
  bool ok[4];
  // Base 10 parsing refuses values like "1.5" or "0x10"; these give NotInteger rather than
  // Invalid.
  const qint64 startTime = fields[cols.start].toLongLong(&ok[0], 10);
  const qint64 endTime = fields[cols.end].toLongLong(&ok[1], 10);
  const int pitch = fields[cols.note].toInt(&ok[2], 10);
  const int instrument = fields[cols.instrument].toInt(&ok[3], 10);
  if (!(ok[0] && ok[1] && ok[2] && ok[3]))
    return LineResult::NotInteger;
  // Sample positions become seconds: at 44100 Hz a start of 88200 gives 2.0.
  note.start = double(startTime) / sampleRate;
  note.end = double(endTime) / sampleRate;
  // The file's instruments run 1 to 128 and become 0 to 127 below; a note whose end equals its
  // start is refused too.
  if (pitch < 0 || pitch > 127 || instrument < 1 || instrument > 128 || !(note.end > note.start)
      || note.start < 0)
    return LineResult::Invalid;
  note.pitch = pitch;
  note.velocity = musicNetVelocity;
  note.instrument = instrument - 1;
  return LineResult::Ok;
}

} // namespace

MusicNet::MusicNet(const QString& root)
  : root(root)
  , rate(defaultSampleRate)
{
}

bool MusicNet::dirForID(const QString& id, bool labels, QString& dir, QString& errorMessage) const
{
  const QString suffix = labels ? QStringLiteral(".csv") : QStringLiteral(".wav");
  if (isPlainID(id)) {
    // The first folder holding the file wins; data and label folders are both searched, whatever
    // the suffix.
    for (const char* folder : {"train_data", "train_labels", "test_data", "test_labels"}) {
      const QString candidate = root + QLatin1Char('/') + QLatin1String(folder);
      if (QFileInfo::exists(candidate + QLatin1Char('/') + id + suffix)) {
        dir = candidate;
        return true;
      }
    }
  }
  errorMessage = QStringLiteral("MusicNet::dirForID - No dir for ID '%1' found").arg(id);
  return false;
}

bool MusicNet::fileForID(const QString& id, const QString& suffix, QString& path,
                         QString& errorMessage) const
{
  QString dir;
  // Only ".csv" searches for the label file; any other suffix finds the folder by the ".wav" file
  // and then appends the given suffix.
  if (!dirForID(id, suffix == QLatin1String(".csv"), dir, errorMessage))
    return false;
  path = dir + QLatin1Char('/') + id + suffix;
  return true;
}

QStringList MusicNet::idsIn(const QString& folder) const
{
  const QDir dir(root + QLatin1Char('/') + folder);
  QStringList ids;
  const QStringList names = dir.entryList({QStringLiteral("*.wav")}, QDir::Files,
                                          QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names)
    ids << name.left(name.lastIndexOf(QLatin1Char('.')));
  return ids;
}

bool MusicNet::trainIDs(QStringList& ids, QString& errorMessage) const
{
  // Only recordings with a ".wav" in train_data are listed; a label file alone gives no
  // identifier.
  ids = idsIn(QStringLiteral("train_data"));
  if (ids.isEmpty())
    errorMessage = QStringLiteral("MusicNet::trainIDs - No IDs found");
  return !ids.isEmpty();
}

bool MusicNet::testIDs(QStringList& ids, QString& errorMessage) const
{
  ids = idsIn(QStringLiteral("test_data"));
  if (ids.isEmpty())
    errorMessage = QStringLiteral("MusicNet::testIDs - No IDs found");
  return !ids.isEmpty();
}

bool MusicNet::readNotes(const QString& id, QVector<MusicDatasetNote>& notes,
                         QString& errorMessage) const
{
  notes.clear();
  QString path;
  if (!fileForID(id, QStringLiteral(".csv"), path, errorMessage))
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errorMessage = QStringLiteral("MusicNet::readNotes - Cannot open file '%1'").arg(path);
    return false;
  }
  QTextStream in(&file);
  const QStringList header = in.readLine().split(QLatin1Char(','), Qt::KeepEmptyParts);
  LabelColumns cols;
  QString missing;
  if (!findColumns(header, cols, missing)) {
    errorMessage = QStringLiteral("MusicNet::readNotes - File '%1' doesn't contain column '%2'")
                       .arg(path, missing);
    return false;
  }
  // A blank line inside the body has fewer fields than needed and fails the whole file.
  while (!in.atEnd()) {
    MusicDatasetNote note;
    switch (parseLabelLine(in.readLine(), cols, rate, note)) {
    case LineResult::Ok:
      notes.append(note);
      break;
    case LineResult::NotInteger:
      notes.clear();
      errorMessage = QStringLiteral("MusicNet::readNotes - Error reading data in file '%1')").arg(path);
      return false;
    case LineResult::Invalid:
      notes.clear();
      errorMessage = QStringLiteral("MusicNet::readNotes - Invalid data in file '%1')").arg(path);
      return false;
    }
  }
  return true;
}
