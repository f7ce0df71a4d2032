/*
 * Tests RecogDoc::loadForschung, which builds a document from a stored spectrum (.spec) and carpet
 * (.carpet), plus an optional .tones note file and .ini file. It looks in the research data
 * folder, or under the MusicNet root with CSV labels for names that start with "MusicNet_". Suite
 * setup synthesises one recording, loads it and exports both analyses once. placeAnalysis then
 * copies those exports under whatever name a test needs. Other tests cover opening through
 * DocManager and the MusicNet root setting.
 */
#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "research/MusicDataset.h"
#include "research/analysisExport.h"
#include "tests/kernel/synthRecording.h"
#include "wave/CWaveSpectrum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
  QFile f(path);
  // A short write counts as failure as well as a failed open.
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

// One recording is analysed for the whole suite; its spectrum and carpet exports are the
// stored material every research document of the suite is built from.
class ResearchDoc : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Static because QCoreApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_research";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
    dir = new QTemporaryDir;
    com = new RecogDocCom;
    synthRecording::writeRecording(dir->filePath("song.wav"));
    RecogDoc doc;
    QString error;
    QString target;
    // The exporter refuses documents that are not mono, so a stereo load makes every test fail in
    // SetUp.
    prepared = doc.load(dir->filePath("song.wav"), error) && doc.numChannels == 1;
    doc.setFileName(dir->filePath("song.mrvnp"));
    // A real name ending in .mrvnp makes the exports land as song.spec and song.carpet in the
    // temporary folder.
    doc.setHasRealFileName(true);
    prepared = prepared && writeAnalysisExport(&doc, AnalysisExportKind::Spectrum, target, error)
        && writeAnalysisExport(&doc, AnalysisExportKind::Carpet, target, error);
    // The frame count and frame duration let tests predict frame numbers and clipping.
    sourceFrames = doc.numSamples;
    tick = doc.spectra[0]->getTickL();
    // Both roots are static, so all tests of the suite read from the temporary folder.
    RecogDoc::setForschungDataDir(dataDir());
    RecogDoc::setMusicNetRoot(dir->filePath("musicnet"));
  }
  static void TearDownTestSuite()
  {
    // Deleted in reverse order of creation, with the application last.
    delete com;
    delete dir;
    delete app;
  }
  // Every test fails at once if the shared setup did not succeed.
  void SetUp() override { ASSERT_TRUE(prepared); }

  static QString dataDir()
  {
    QDir(dir->path()).mkpath("data");
    return dir->filePath("data");
  }
  // Copies the stored spectrum and carpet into the folder under the identifier.
  static void placeAnalysis(const QString& folder, const QString& id)
  {
    QDir().mkpath(folder);
    for (const char* suffix : {".spec", ".carpet"}) {
      // QFile::copy does not overwrite an existing target, so the old copy is removed first.
      QFile::remove(folder + "/" + id + suffix);
      ASSERT_TRUE(QFile::copy(dir->filePath(QString("song") + suffix), folder + "/" + id + suffix));
    }
  }

  static inline QCoreApplication* app = nullptr;
  static inline QTemporaryDir* dir = nullptr;
  static inline RecogDocCom* com = nullptr;
  static inline bool prepared = false;
  static inline int sourceFrames = 0;
  static inline double tick = 0;
};

TEST_F(ResearchDoc, ReferenceNotesBecomeOneVoicePerInstrument)
{
  placeAnalysis(dataDir(), "piece");
  const double end = sourceFrames * tick;
  QVector<MusicDatasetNote> notes = {
      {0.1, 0.4, 60, 90, 40},       // voice 1
      {0.2, 0.2, 62, 70, 0},        // zero length: one frame, voice 0
      {0.3, end + 5, 64, 60, 0},    // beyond the recording: ends at the frame count
      {0.1, 0.2, 20, 50, 7},        // out of range: dropped, the instrument still is a voice
      {0.1, 0.2, 109, 50, 0},       // out of range
      {end + 1, end + 2, 65, 50, 0} // starts after the recording: dropped
  };
  QString error;
  ASSERT_TRUE(MusicDataset::saveNoteFile(dataDir() + "/piece.tones", notes, error)) << qPrintable(error);
  // The .ini file overrides the standard pitch, which defaults to 440 as the MusicNet test shows.
  ASSERT_TRUE(writeText(dataDir() + "/piece.ini", "[info]\nstdPitchFrq=442.5\n"));

  RecogDoc doc;
  ASSERT_TRUE(doc.loadForschung("piece", error)) << qPrintable(error);
  EXPECT_EQ(doc.numChannels, 1);
  EXPECT_EQ(doc.numSamples, sourceFrames);
  EXPECT_DOUBLE_EQ(doc.duration, sourceFrames * tick);
  EXPECT_DOUBLE_EQ(doc.stdPitchFrq, 442.5);
  EXPECT_FALSE(doc.contentInfo.fromAudio);
  // Instruments 0, 7 and 40 give three tone lists. The assertions put instrument 0's two kept
  // notes in list 0, none in list 1 and instrument 40's note in list 2.
  ASSERT_EQ(doc.voiceTable.voiceCount, 3);
  ASSERT_EQ(doc.toneTable.tones.size(), 3);
  ASSERT_EQ(doc.toneTable.tones[0].size(), 2);
  ASSERT_EQ(doc.toneTable.tones[1].size(), 0);
  ASSERT_EQ(doc.toneTable.tones[2].size(), 1);

  const ToneTableTone& oneFrame = doc.toneTable.tones[0][0];
  EXPECT_EQ(oneFrame.pitch, 62);
  EXPECT_EQ(oneFrame.velocity, 70);
  EXPECT_EQ(oneFrame.alter, 1);
  // The start frame is the start time divided by the frame duration, rounded to nearest.
  EXPECT_EQ(oneFrame.startSample, int(std::floor(0.2 / tick + 0.5)));
  EXPECT_EQ(oneFrame.endSample, oneFrame.startSample + 1);
  // The note at 0.3 s runs past the recording and is clipped to the frame count.
  EXPECT_EQ(doc.toneTable.tones[0][1].endSample, sourceFrames);
  EXPECT_EQ(doc.toneTable.tones[2][0].pitch, 60);
  EXPECT_EQ(doc.toneTable.sortBySample.size(), 3);
  EXPECT_EQ(doc.onsetValues.numSamples(), sourceFrames);
}

TEST_F(ResearchDoc, DataSetNameFindsTheRecordingAndReadsItsLabels)
{
  const QString root = dir->filePath("musicnet");
  placeAnalysis(root + "/test_data", "1727");
  QDir().mkpath(root + "/test_labels");
  // Only .wav files make an ID known, so a four-byte placeholder is enough for the lookup.
  ASSERT_TRUE(writeText(root + "/test_data/1727.wav", "RIFF"));
  ASSERT_TRUE(writeText(root + "/test_labels/1727.csv",
                        "start_time,end_time,instrument,note,start_beat,end_beat,note_value\n"
                        "4410,22050,1,60,0,1,Quarter\n4410,22050,41,67,0,1,Quarter\n"));
  QString error;
  RecogDoc doc;
  ASSERT_TRUE(doc.loadForschung("MusicNet_1727", error)) << qPrintable(error);
  EXPECT_DOUBLE_EQ(doc.stdPitchFrq, 440.0);
  ASSERT_EQ(doc.voiceTable.voiceCount, 2);
  ASSERT_EQ(doc.toneTable.tones[0].size(), 1);
  EXPECT_EQ(doc.toneTable.tones[0][0].pitch, 60);
  EXPECT_EQ(doc.toneTable.tones[1][0].pitch, 67);

  // Lower case is no data-set name: its files are looked for in the research data folder.
  RecogDoc lower;
  EXPECT_FALSE(lower.loadForschung("musicnet_1727", error));
  EXPECT_TRUE(error.contains(dataDir() + "/musicnet_1727.spec")) << qPrintable(error);
}

// Missing, damaged or mismatched material gives a message and leaves an empty document.
TEST_F(ResearchDoc, BadFoldersGiveAMessage)
{
  placeAnalysis(dataDir(), "short");
  // Cut to 40 bytes, so reading the spectrum fails on a short file.
  ASSERT_TRUE(QFile::resize(dataDir() + "/short.spec", 40));
  placeAnalysis(dataDir(), "badini");
  ASSERT_TRUE(writeText(dataDir() + "/badini.ini", "[info]\nstdPitchFrq=0\n"));
  placeAnalysis(dataDir(), "badtones");
  ASSERT_TRUE(writeText(dataDir() + "/badtones.tones", "xy"));
  placeAnalysis(dataDir(), "nocarpet");
  QFile::remove(dataDir() + "/nocarpet.carpet");

  const struct {
    QString name;
    const char* message;
  } cases[] = {{"missing", "missing.spec"},   {"short", "short.spec"},         {"nocarpet", "nocarpet.carpet"},
               {"badini", "badini.ini"},       {"badtones", "badtones.tones"},  {"MusicNet_9999", "9999"},
               {"../data/short", "Invalid name"}};
  for (const auto& c : cases) {
    RecogDoc doc;
    QString error;
    EXPECT_FALSE(doc.loadForschung(c.name, error)) << qPrintable(c.name);
    EXPECT_TRUE(error.contains(c.message)) << qPrintable(c.name + ": " + error);
    // After a failed load, the sample count stays at 10, the value a fresh document has in this
    // test.
    EXPECT_EQ(doc.numSamples, 10) << qPrintable(c.name);
  }
}

TEST_F(ResearchDoc, ManagerOpensItUnderItsNameAndMakesItCurrent)
{
  placeAnalysis(dataDir(), "managed");
  QPointer<DocManager> owner;
  DocManager manager(owner);
  AbstractDoc* doc = manager.openForschungDoc("managed");
  ASSERT_NE(doc, nullptr) << qPrintable(manager.lastError());
  EXPECT_EQ(manager.currDoc(), doc);
  EXPECT_EQ(doc->fileName(), "managed");
  EXPECT_FALSE(doc->hasRealFileName());
  // A failed open records lastError and adds no document, so only one stays open.
  EXPECT_EQ(manager.openForschungDoc("absent"), nullptr);
  EXPECT_FALSE(manager.lastError().isEmpty());
  EXPECT_EQ(manager.docs().size(), 1);
  // Closed here so the manager does not end with an open document.
  manager.closeDoc(doc);
}

// Where the data set lies differs from machine to machine: it is a setting.
TEST_F(ResearchDoc, DataSetRootIsASetting)
{
  QTemporaryDir settingsDir;
  // Settings written below land in the temporary folder, not in the user's real settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QCoreApplication::setOrganizationName(QStringLiteral("mrv-test"));
  const QString testRoot = RecogDoc::musicNetRoot();
  // An empty root drops the test override, so musicNetRoot falls back to the stored setting or its
  // default path.
  RecogDoc::setMusicNetRoot(QString());

  EXPECT_TRUE(RecogDoc::musicNetRoot().endsWith(QStringLiteral("/MusicDatasets/MusicNet/musicnet")));
  EXPECT_FALSE(RecogDoc::musicNetRoot().startsWith(QStringLiteral("C:")));
  // A stored setting takes over from the default.
  QSettings().setValue(RecogDoc::kMusicNetRootKey, dir->filePath("elsewhere"));
  EXPECT_EQ(RecogDoc::musicNetRoot(), dir->filePath("elsewhere"));

  // Restored so later tests in the suite still find their data under the temporary root.
  RecogDoc::setMusicNetRoot(testRoot);
  EXPECT_EQ(RecogDoc::musicNetRoot(), testRoot);
}
