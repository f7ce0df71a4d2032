/*
 * Tests the note-file format of MusicDataset and the folder layout that MusicNet reads. Notes are
 * saved and loaded back, their little-endian byte layout is checked, and damaged or missing files
 * must be refused with a prefixed message and an empty list. A MusicNetTest fixture builds a data
 * set in a temporary folder to test ID lookup across the data and label folders, sorted ID lists,
 * and the conversion of label CSV lines into MusicDatasetNote values. writeText creates any
 * missing parent folders first, so fixtures can write into subfolders that do not exist yet.
 */
#include "research/MusicDataset.h"
#include "research/MusicNet.h"

#include "CArchive.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // ASSERT in a void helper only returns from the helper; the calling test goes on and fails at
  // its own checks.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

QByteArray readAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Note-file header (version, count) followed by raw bytes.
QByteArray noteFileHeader(int count)
{
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  // Matches the little-endian layout that the round-trip test expects on disk.
  s.setByteOrder(QDataStream::LittleEndian);
  // A version and a count, 8 bytes in all, which is the whole file when there are no notes.
  s << qint32(1) << qint32(count);
  return bytes;
}

} // namespace

TEST(MusicDatasetNoteFile, threeNotesRoundTripIn104LittleEndianBytes)
{
  QTemporaryDir tmp;
  const QString path = tmp.filePath("a.tones");
  const QVector<MusicDatasetNote> notes = {
      {0.5, 1.25, 60, 80, 0}, {1.0, 2.0, 64, 100, 3}, {2.5, 2.75, 127, 1, 127}};
  QString err;
  ASSERT_TRUE(MusicDataset::saveNoteFile(path, notes, err)) << err.toStdString();
  const QByteArray bytes = readAll(path);
  // 8 header bytes plus 32 bytes per note: a record version, two doubles and three 32-bit
  // integers, so 8 + 3*32 = 104.
  ASSERT_EQ(bytes.size(), 104);
  // Version 1 and count 3 least significant byte first, then note 0's record version.
  EXPECT_EQ(bytes.left(12), QByteArray::fromHex("010000000300000001000000"));
  // Note 0's pitch 60 at offset 28.
  EXPECT_EQ(bytes.mid(28, 4), QByteArray::fromHex("3c000000"));

  QVector<MusicDatasetNote> back;
  ASSERT_TRUE(MusicDataset::loadNoteFile(path, back, err)) << err.toStdString();
  EXPECT_EQ(back, notes);
}

TEST(MusicDatasetNoteFile, emptyListAndOverwrite)
{
  QTemporaryDir tmp;
  const QString path = tmp.filePath("a.tones");
  QString err;
  ASSERT_TRUE(MusicDataset::saveNoteFile(path, {{0, 1, 60, 80, 0}}, err));
  // Saving an empty list over a file with one note must truncate it to the bare header.
  ASSERT_TRUE(MusicDataset::saveNoteFile(path, {}, err));
  EXPECT_EQ(readAll(path).size(), 8);
  // The list is seeded so the test shows that loading replaces its contents rather than appending
  // to them.
  QVector<MusicDatasetNote> back = {{0, 1, 1, 1, 1}};
  ASSERT_TRUE(MusicDataset::loadNoteFile(path, back, err));
  EXPECT_TRUE(back.isEmpty());
}

TEST(MusicDatasetNoteFile, damagedOrMissingFilesAreRefusedWithMessage)
{
  QTemporaryDir tmp;
  const QString path = tmp.filePath("bad.tones");
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"negative count", noteFileHeader(-1)},
      {"huge count", noteFileHeader(0x7fffffff)},
      {"count beyond the data", noteFileHeader(2) + QByteArray(32, '\0')},
      {"truncated record", noteFileHeader(1) + QByteArray(31, '\0')},
      {"shorter than the header", QByteArray("\x01\x00", 2)},
      // Each instrument would become a voice of the document.
      {"instrument beyond the 128 programs", noteFileHeader(1) + QByteArray::fromHex(
           "01000000" "0000000000000000" "000000000000f03f" "3c000000" "50000000" "80000000")},
      {"negative instrument", noteFileHeader(1) + QByteArray::fromHex(
           "01000000" "0000000000000000" "000000000000f03f" "3c000000" "50000000" "ffffffff")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(path, c.bytes);
    // A failed load must clear even a list that held notes before.
    QVector<MusicDatasetNote> notes = {{0, 1, 1, 1, 1}};
    QString err;
    EXPECT_FALSE(MusicDataset::loadNoteFile(path, notes, err));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(err.startsWith("MusicDataset::loadNoteFile - Error reading file '" + path + "': "))
        << err.toStdString();
  }

  QVector<MusicDatasetNote> notes;
  QString err;
  EXPECT_FALSE(MusicDataset::loadNoteFile(tmp.filePath("missing.tones"), notes, err));
  EXPECT_TRUE(err.startsWith("MusicDataset::loadNoteFile - Error reading file '")) << err.toStdString();
  // The folder does not exist and is not created, so the write fails.
  EXPECT_FALSE(MusicDataset::saveNoteFile(tmp.filePath("no/such/dir/a.tones"), {}, err));
  EXPECT_TRUE(err.startsWith("MusicDataset::saveNoteFile - Error writing file '")) << err.toStdString();
}

class MusicNetTest : public ::testing::Test
{
protected:
  QTemporaryDir tmp;
  QString root() const { return tmp.path(); }
  void put(const QString& rel, const QByteArray& text = QByteArray())
  {
    writeText(root() + "/" + rel, text);
  }
  // Declared after tmp, so the temporary folder already exists when net takes its path.
  MusicNet net{tmp.path()};
};

TEST_F(MusicNetTest, folderLookupPrefersTrainingAndUsesSuffix)
{
  put("train_data/1727.wav");
  put("test_data/1727.wav");
  put("test_data/2303.wav");
  put("test_labels/2303.csv");
  EXPECT_EQ(net.installPath(), root());
  EXPECT_EQ(net.sampleRate(), 44100);

  QString dir, err;
  // 1727 lies in both train_data and test_data; the lookup answers with train_data.
  ASSERT_TRUE(net.dirForID("1727", false, dir, err));
  EXPECT_EQ(dir, root() + "/train_data");
  // With the second argument true, the label folder is searched, giving test_labels for 2303.
  ASSERT_TRUE(net.dirForID("2303", true, dir, err));
  EXPECT_EQ(dir, root() + "/test_labels");
  QString path;
  ASSERT_TRUE(net.fileForID("2303", ".wav", path, err));
  EXPECT_EQ(path, root() + "/test_data/2303.wav");

  // Empty and relative names are refused with the same message, even though "../test_data/2303"
  // would reach an existing file.
  for (const char* id : {"9999", "", "..", "../test_data/2303"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(net.dirForID(id, false, dir, err));
    EXPECT_EQ(err, QString("MusicNet::dirForID - No dir for ID '%1' found").arg(id));
  }
}

TEST_F(MusicNetTest, identifierListsAreSortedIgnoringCase)
{
  QStringList ids;
  QString err;
  EXPECT_FALSE(net.trainIDs(ids, err));
  EXPECT_EQ(err, "MusicNet::trainIDs - No IDs found");
  EXPECT_FALSE(net.testIDs(ids, err));
  EXPECT_EQ(err, "MusicNet::testIDs - No IDs found");

  // Only files ending in .wav count: notes.txt and the folder dir.wav are skipped, and "b.x.wav"
  // loses only its last suffix.
  put("train_data/b.x.wav");
  put("train_data/A.wav");
  put("train_data/c.wav");
  put("train_data/notes.txt");
  QDir().mkpath(root() + "/train_data/dir.wav");
  put("test_data/2303.wav");
  ASSERT_TRUE(net.trainIDs(ids, err));
  // Sorted ignoring case, so "A" comes before "b.x".
  EXPECT_EQ(ids, QStringList({"A", "b.x", "c"}));
  ASSERT_TRUE(net.testIDs(ids, err));
  EXPECT_EQ(ids, QStringList({"2303"}));
}

TEST_F(MusicNetTest, labelLinesBecomeNotesInFileOrder)
{
  // Times are sample counts at 44100 per second: 44100 gives 1.0 s and 22050 gives 0.5 s.
  put("train_labels/1.csv", "start_time,end_time,instrument,note,start_beat\n"
                            "44100,88200,1,60,0.5\n"
                            "0,22050,128,0,1\n"
                            "22050,44100,41,127,\n");
  QVector<MusicDatasetNote> notes;
  QString err;
  ASSERT_TRUE(net.readNotes("1", notes, err)) << err.toStdString();
  // Instruments drop by one (1 to 0, 128 to 127, 41 to 40), velocity is always 80, start_beat is
  // ignored, and the line that starts at 0 stays second, in file order.
  const QVector<MusicDatasetNote> expected = {
      {1.0, 2.0, 60, 80, 0}, {0.0, 0.5, 0, 80, 127}, {0.5, 1.0, 127, 80, 40}};
  EXPECT_EQ(notes, expected);
}

TEST_F(MusicNetTest, malformedLabelFilesAreRefusedWithMessage)
{
  const QByteArray header = "start_time,end_time,instrument,note\n";
  const struct
  {
    const char* name;
    QByteArray text;
    const char* message;
  } cases[] = {
      {"missing column", "start_time,end_time,Note,instrument\n", "doesn't contain column 'note'"},
      {"empty file", "", "doesn't contain column 'start_time'"},
      {"repeated header", header + "0,100,1,60\n" + header, "Error reading data"},
      {"fraction", header + "0.5,100,1,60\n", "Error reading data"},
      {"short line", header + "0,100,1\n", "Error reading data"},
      {"blank line", header + "0,100,1,60\n\n0,100,1,60\n", "Error reading data"},
      {"instrument 0", header + "0,100,0,60\n", "Invalid data"},
      {"instrument 129", header + "0,100,129,60\n", "Invalid data"},
      {"note 128", header + "0,100,1,128\n", "Invalid data"},
      {"note -1", header + "0,100,1,-1\n", "Invalid data"},
      {"equal times", header + "100,100,1,60\n", "Invalid data"},
      {"negative start", header + "-100,100,1,60\n", "Invalid data"},
  };
  // ID 7 has no audio file, but its labels are found under test_labels.
  const QString path = root() + "/test_labels/7.csv";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(path, c.text);
    QVector<MusicDatasetNote> notes = {{0, 1, 1, 1, 1}};
    QString err;
    EXPECT_FALSE(net.readNotes("7", notes, err));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(err.startsWith("MusicNet::readNotes - ")) << err.toStdString();
    EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    EXPECT_TRUE(err.contains("'" + path + "'")) << err.toStdString();
  }

  QVector<MusicDatasetNote> notes;
  QString err;
  EXPECT_FALSE(net.readNotes("8", notes, err));
  // A missing label file surfaces the lookup error unchanged.
  EXPECT_EQ(err, "MusicNet::dirForID - No dir for ID '8' found");
}
