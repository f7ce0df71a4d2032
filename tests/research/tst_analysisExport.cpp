/*
 * Tests writeAnalysisExport and analysisExportPath on a mono RecogDoc made by monoDoc. Each export
 * is read back through a CArchive, and the test checks that the file holds exactly one spectrum or
 * carpet. The read-back object is serialised again into memory with storedBytes and compared byte
 * for byte with the document's own object. Further tests cover how the target name is formed, that
 * an existing file is overwritten in full, that refused documents leave an earlier export
 * untouched, and that a target that cannot be opened is reported through the error string.
 */
#include "research/analysisExport.h"

#include "CArchive.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "wave/CToneCarpet.h"
#include "wave/CWaveSpectrum.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray readAll(const QString& path)
{
  QFile f(path);
  // A file that cannot be opened yields an empty array, so a comparison against expected content
  // fails instead of aborting the test.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Little-endian serialisation of a spectrum or carpet into memory.
template <class Store>
QByteArray storedBytes(Store store)
{
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QDataStream stream(&buf);
  // Uses the same flags as the readers below except the second, which is true here for writing;
  // serialising two objects this way lets them be compared as raw bytes.
  CArchive ar(&stream, true, true);
  store(ar);
  return bytes;
}

// A mono document with a spectrum whose frames differ, named dir/<name>.
std::unique_ptr<RecogDoc> monoDoc(const QString& path)
{
  auto doc = std::make_unique<RecogDoc>();
  doc->numChannels = 1;
  doc->setFileName(path);
  doc->setHasRealFileName(true);
  CWaveSpectrum& spec = *doc->spectra[0];
  // An uncommon rate, so the read-back check on the rate cannot pass by matching a default value.
  spec.setSampleRate(86.5);
  // Frame i gets one nonzero bin at i mod numFrqs with value 0.01*(i+1), so no two frames are
  // equal. For example, with 4 frequencies, frame 5 puts 0.06 in bin 1.
  for (int i = 0; i < spec.getNumSamples(); ++i) {
    std::vector<double> ampl(size_t(spec.getNumFrqs()), 0.0);
    // The check avoids indexing and taking a modulo by zero when the spectrum has no frequencies.
    if (!ampl.empty())
      ampl[size_t(i % spec.getNumFrqs())] = 0.01 * (i + 1);
    spec[i].setAmpl(ampl);
  }
  // The carpet test expects one channel after reading back.
  doc->toneCarpet->setNumChan(1);
  return doc;
}

TEST(AnalysisExport, SpectrumFileReadsBackAsTheSameSpectrum)
{
  QTemporaryDir dir;
  auto doc = monoDoc(dir.filePath("song.mrvnp"));
  QString target, error;
  ASSERT_TRUE(writeAnalysisExport(doc.get(), AnalysisExportKind::Spectrum, target, error)) << error.toStdString();
  EXPECT_EQ(target, dir.filePath("song.spec"));

  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QDataStream stream(&f);
  CArchive in(&stream, false, true);
  CWaveSpectrum back;
  ASSERT_TRUE(back.serialize(in, true));
  EXPECT_TRUE(in.isOk());
  // Any bytes left after one spectrum would mean the exporter wrote extra data.
  EXPECT_TRUE(f.atEnd()) << "the file holds the spectrum and nothing else";
  EXPECT_EQ(back.getNumSamples(), doc->spectra[0]->getNumSamples());
  EXPECT_DOUBLE_EQ(back.getSampleRate(), 86.5);
  // Comparing re-serialised bytes checks every stored field without naming each one.
  EXPECT_EQ(storedBytes([&](CArchive& ar) { back.serialize(ar, true); }),
            storedBytes([&](CArchive& ar) { doc->spectra[0]->serialize(ar, true); }));
}

TEST(AnalysisExport, CarpetFileReadsBackAsTheSameCarpet)
{
  QTemporaryDir dir;
  auto doc = monoDoc(dir.filePath("song.mrvnp"));
  QString target, error;
  ASSERT_TRUE(writeAnalysisExport(doc.get(), AnalysisExportKind::Carpet, target, error)) << error.toStdString();
  EXPECT_EQ(target, dir.filePath("song.carpet"));

  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QDataStream stream(&f);
  CArchive in(&stream, false, true);
  CToneCarpet back;
  ASSERT_TRUE(back.serialize(in, nullptr));
  EXPECT_TRUE(f.atEnd());
  EXPECT_EQ(back.getNumChan(), 1);
  EXPECT_EQ(back.getNumSamples(), doc->toneCarpet->getNumSamples());
  EXPECT_EQ(storedBytes([&](CArchive& ar) { back.serialize(ar, nullptr); }),
            storedBytes([&](CArchive& ar) { doc->toneCarpet->serialize(ar, nullptr); }));
}

TEST(AnalysisExport, TargetNameReplacesOrAppendsTheSuffix)
{
  EXPECT_EQ(analysisExportPath("/a/song.mrvnp", AnalysisExportKind::Spectrum), QString("/a/song.spec"));
  // Without a suffix, the export suffix is appended.
  EXPECT_EQ(analysisExportPath("/a/song", AnalysisExportKind::Spectrum), QString("/a/song.spec"));
  // The dot in the folder name is not taken as a suffix.
  EXPECT_EQ(analysisExportPath("/a.b/song", AnalysisExportKind::Carpet), QString("/a.b/song.carpet"));
}

TEST(AnalysisExport, ExistingFileIsReplaced)
{
  QTemporaryDir dir;
  auto doc = monoDoc(dir.filePath("song.mrvnp"));
  QFile old(dir.filePath("song.spec"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The old file is far larger than the export, so an overwrite that did not truncate would leave
  // trailing 'x' bytes and fail the comparison on 118.
  old.write(QByteArray(100000, 'x'));
  old.close();
  QString target, error;
  ASSERT_TRUE(writeAnalysisExport(doc.get(), AnalysisExportKind::Spectrum, target, error));
  EXPECT_EQ(readAll(target), storedBytes([&](CArchive& ar) { doc->spectra[0]->serialize(ar, true); }));
}

TEST(AnalysisExport, RefusalsWriteNothingAndKeepAnEarlierFile)
{
  QTemporaryDir dir;
  const QByteArray good("earlier export");
  QFile old(dir.filePath("song.spec"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(good);
  old.close();

  struct Case { const char* name; void (*prepare)(RecogDoc&); const char* message; };
  // Each case breaks one precondition of the export, and the error text must match exactly.
  const Case cases[] = {
      {"stereo", [](RecogDoc& d) { d.numChannels = 2; }, "forsch_saveSpec - doc must be in mono format"},
      {"no real name", [](RecogDoc& d) { d.setHasRealFileName(false); }, "forsch_saveSpec - doc has no real file name"},
      {"no spectrum", [](RecogDoc& d) { d.spectra[0].reset(); }, "forsch_saveSpec - doc has no data to save"},
  };
  for (const Case& c : cases) {
    // A fresh document per case, so one case's change does not leak into the next.
    auto doc = monoDoc(dir.filePath("song.mrvnp"));
    c.prepare(*doc);
    QString target, error;
    EXPECT_FALSE(writeAnalysisExport(doc.get(), AnalysisExportKind::Spectrum, target, error)) << c.name;
    EXPECT_EQ(error, QString(c.message)) << c.name;
    // A refused export must not create, truncate or rewrite the target.
    EXPECT_EQ(readAll(dir.filePath("song.spec")), good) << c.name;
  }
}

TEST(AnalysisExport, UnwritableTargetIsAnErrorNotAnExit)
{
  QTemporaryDir dir;
  // The folder "missing" does not exist inside the temporary folder, so the target song.carpet
  // there cannot be opened. The call must return false with a message naming that path.
  auto doc = monoDoc(dir.filePath("missing/song.mrvnp"));
  QString target, error;
  EXPECT_FALSE(writeAnalysisExport(doc.get(), AnalysisExportKind::Carpet, target, error));
  EXPECT_TRUE(error.startsWith("Error opening file '" + dir.filePath("missing/song.carpet") + "'"))
      << error.toStdString();
}

} // namespace
