// The headless export tool: what it writes for each suffix of OUT, and how it refuses bad input
// and wrong arguments without touching OUT.
#include "../fullDisk.h"
#include "../staffcore/musicXmlSchema.h"
#include "roadTools.h"
#include "soundFontTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture for every export test: the suite renders one recording into a temporary folder once, and
// each test reads it and writes its OUT files beside it in that same folder.
class ExportTool : public ::testing::Test
{
protected:
    // Renders pitches 60, 62, 64 and 65 at 0, 0.6, 1.2 and 1.8 s, each held 0.55 s; 0.6 s a beat
    // gives 100 a minute. With render's default 1.5 s tail the recording lasts 2.35 + 1.5 = 3.85
    // s.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        // A short C major scale of quarter notes at 100 per minute.
        std::vector<noteRecording::Note> notes;
        const int pitches[] = {60, 62, 64, 65};
        for (int i = 0; i < 4; ++i)
            notes.push_back({pitches[i], 0.6 * i, 0.55});
        // render returns empty channels when the synthesiser or the SoundFont cannot be set up. No
        // WAV is then written, writtenOk stays false, and every test fails in SetUp.
        const noteRecording::Stereo sound = noteRecording::render(notes, noteRecording::Font::TimGM6mb);
        if (!sound.left.empty())
            writtenOk = road::writeWav(path("scale.wav"), sound, false, writeError);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    // The font check runs first, so a missing SoundFont is reported as such and not as an empty
    // write error.
    void SetUp() override
    {
        ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb));
        ASSERT_TRUE(writtenOk) << qPrintable(writeError);
    }

    static QString path(const QString& name) { return dir->filePath(name); }
    // An unopenable or missing file gives an empty array, so a check for kept content or for a
    // size over 100 bytes fails when OUT is absent.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Static and shared by all tests of the suite; the folder and everything in it are deleted in
    // TearDownTestSuite.
    static inline QTemporaryDir* dir = nullptr;
    static inline bool writtenOk = false;
    static inline QString writeError;
};

} // namespace

// Each suffix must exit with status 0, print exactly one "wrote PATH (kind)" line, and write more
// than 100 bytes with the expected start. The project's start is empty, which every array starts
// with, so only its size is checked.
TEST_F(ExportTool, SuffixOfOutChoosesWhatIsWritten)
{
    const struct {
        const char* file;
        const char* kind;
        QByteArray begin;
    } cases[] = {
        {"out.musicxml", "MusicXML", "<?xml"}, {"out.xml", "MusicXML", "<?xml"}, {"out.mrvx", "score file", "<?xml"},
        {"out.pdf", "PDF", "%PDF"},            {"out.mrvnp", "project", ""},
    };
    for (const auto& c : cases) {
        const road::Run run = road::runExport({path("scale.wav"), path(c.file)});
        ASSERT_EQ(run.status, 0) << c.file << ": " << qPrintable(run.err);
        EXPECT_EQ(run.out, QString("wrote %1 (%2)\n").arg(path(c.file), c.kind)) << c.file;
        const QByteArray written = contents(path(c.file));
        EXPECT_GT(written.size(), 100) << c.file;
        EXPECT_TRUE(written.startsWith(c.begin)) << c.file;
    }
    // The schema check runs only where the MusicXML schema is available.
    if (musicXmlSchema::schemaFound()) {
        EXPECT_EQ(musicXmlSchema::schemaErrors(path("out.musicxml")), QString());
        EXPECT_EQ(musicXmlSchema::schemaErrors(path("out.xml")), QString());
    }
    // The project is read back whole: its score has the notes of the recording's.
    const road::Run again = road::runExport({path("out.mrvnp"), path("again.musicxml")});
    // Exporting the written project to MusicXML shows it can be read back; its pitches must equal
    // those of the direct export.
    ASSERT_EQ(again.status, 0) << qPrintable(again.err);
    const road::Score direct = road::readScore(path("out.musicxml"));
    const road::Score fromProject = road::readScore(path("again.musicxml"));
    ASSERT_TRUE(direct.read && fromProject.read);
    EXPECT_FALSE(direct.notes.empty());
    EXPECT_EQ(fromProject.pitches(), direct.pitches());
    // No work files are left beside OUT.
    EXPECT_TRUE(QDir(dir->path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                    .filter(".export")
                    .isEmpty());
}

TEST_F(ExportTool, EnsembleTemplateReplacesTheDefaultInstrumentation)
{
    // The default piano has two staves; "Einstimmig" (any case) one voice on one staff.
    const road::Run piano = road::runExport({path("scale.wav"), path("piano.musicxml")});
    // The template is given in lower case to show that its name is matched in any case.
    const road::Run single = road::runExport({path("scale.wav"), path("single.musicxml"), "--template", "einstimmig"});
    ASSERT_EQ(piano.status, 0) << qPrintable(piano.err);
    ASSERT_EQ(single.status, 0) << qPrintable(single.err);
    EXPECT_TRUE(contents(path("piano.musicxml")).contains("<staves>2</staves>"));
    // With no staves element the part has the default single staff, unlike the piano's explicit
    // two.
    EXPECT_FALSE(contents(path("single.musicxml")).contains("<staves>"));
    EXPECT_EQ(road::readScore(path("single.musicxml")).pitches(), std::vector<int>({60, 62, 64, 65}));
}

TEST_F(ExportTool, BadInputGivesTheMessageAndStatusOneAndKeepsOut)
{
    // Builds a project whose recording is then deleted: lost.mrvnp is exported from lost.wav while
    // it exists, and lost.wav is removed afterwards.
    QDir().mkpath(path("gone"));
    ASSERT_TRUE(QFile::copy(path("scale.wav"), path("gone/lost.wav")));
    ASSERT_EQ(road::runExport({path("gone/lost.wav"), path("gone/lost.mrvnp")}).status, 0);
    QFile::remove(path("gone/lost.wav"));
    ASSERT_TRUE(audiotest::writeFile(path("broken.wav"), "RIFF\x10\0\0\0WAVEjunk"));
    audiotest::WavSpec deep;
    deep.bits = 24;
    // 3 × 4410 bytes hold 4410 samples of 3 bytes each.
    deep.data = QByteArray(3 * 4410, '\0');
    ASSERT_TRUE(audiotest::writeFile(path("deep.wav"), audiotest::wavBytes(deep)));
    audiotest::WavSpec extensible;
    extensible.tag = 0xFFFE;
    extensible.data = QByteArray(2 * 4410, '\0');
    ASSERT_TRUE(audiotest::writeFile(path("extensible.wav"), audiotest::wavBytes(extensible)));
    ASSERT_TRUE(audiotest::writeFile(path("notes.txt"), "C D E"));

    // args holds IN and any options; OUT is inserted at index 1 so that it comes right after IN
    // and before options such as --range.
    const struct {
        const char* what;
        QStringList args;
        const char* message;
    } cases[] = {
        {"broken WAV", {path("broken.wav")}, "Fehler beim Laden der Datei"},
        {"24-bit WAV", {path("deep.wav")}, "Bittiefe der Datei (PCM) ist 24"},
        {"extensible WAV", {path("extensible.wav")}, "Ungültiges WAV-Format."},
        {"missing file", {path("none.wav")}, "Die Datei konnte nicht geöffnet werden"},
        {"unknown suffix", {path("notes.txt")}, "Unbekannte Dateiendung 'txt'"},
        {"project without its recording", {path("gone/lost.mrvnp")}, "konnte nicht gefunden werden"},
        {"section after the end", {path("scale.wav"), "--range", "30-40"}, "outside the recording"},
    };
    for (const auto& c : cases) {
        // Each bad input is tried against a MusicXML and a project OUT, both pre-filled with "old
        // score", so any write or truncation would show.
        for (const QString& out : {path("kept.musicxml"), path("kept.mrvnp")}) {
            ASSERT_TRUE(audiotest::writeFile(out, "old score"));
            QStringList args = c.args;
            args.insert(1, out);
            const road::Run run = road::runExport(args);
            // Bad input must give status 1 and the case's message, print nothing on stdout, and
            // leave OUT unchanged. For the section case, 30-40 s starts long after the 3.85 s
            // recording ends.
            EXPECT_EQ(run.status, 1) << c.what;
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << qPrintable(run.err);
            EXPECT_TRUE(run.out.isEmpty()) << c.what;
            EXPECT_EQ(contents(out), QByteArray("old score")) << c.what;
        }
    }
}

TEST_F(ExportTool, MissingFolderOfOutIsRefusedBeforeTheInputIsRead)
{
    const QString folder = path("nowhere");
    // An unreadable input would be refused only once it is read: the folder's message comes first.
    for (const QString& in : {path("scale.wav"), path("none.wav")}) {
        for (const QString& out : {folder + "/out.musicxml", folder + "/out.mrvnp"}) {
            const road::Run run = road::runExport({in, out});
            EXPECT_EQ(run.status, 1) << qPrintable(out);
            EXPECT_TRUE(run.err.contains(folder + "\" existiert nicht")) << qPrintable(run.err);
        }
    }
    // The tool must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A target that cannot be written is refused before the input is read (an unreadable input would
// be refused only once it is read), naming the target; nothing is left in its folder and an
// existing file stays as it was.
TEST_F(ExportTool, UnwritableOutIsRefusedBeforeTheInputIsRead)
{
    // A directory whose name ends in .musicxml, so that the target path exists but is no file.
    const QString folderOut = path("ein Ordner.musicxml");
    ASSERT_TRUE(QDir().mkpath(folderOut));
    const QString readOnly = path("schreibgeschützt.musicxml");
    ASSERT_TRUE(audiotest::writeFile(readOnly, "old score"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    struct Case
    {
        const char* what;
        QString out;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"a folder", folderOut, "gibt es bereits einen Ordner"},
        {"a folder that takes no files", "/proc/out.musicxml", "dürfen keine Dateien angelegt werden"},
    };
    // A user who may write anywhere may also replace a read-only file.
    if (!QFileInfo(readOnly).isWritable())
        cases.push_back({"a read-only file", readOnly, "schreibgeschützt"});
    // A snapshot of the folder taken before the runs; the identical list afterwards shows that no
    // work file was left.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        // IN does not exist, so getting the target's message rather than the input's proves the
        // target is checked first.
        const road::Run run = road::runExport({path("none.wav"), c.out});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_TRUE(run.err.contains("Die Datei \"" + c.out + "\" kann nicht geschrieben werden"))
            << c.what << ": " << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty()) << c.what;
    }
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(contents(readOnly), QByteArray("old score"));
    EXPECT_TRUE(QFileInfo(folderOut).isDir());
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Runs only where FullDisk can be mounted. For each suffix an existing OUT is written, the disk
// filled, and the export must fail naming OUT in quotes, keep its old content and leave only
// "filler" and OUT in the folder.
TEST_F(ExportTool, FailedWriteNamesOutAndKeepsIt)
{
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.whyNot());
    for (const QString& name : QStringList{"lied.musicxml", "lied.pdf", "lied.mrvx"}) {
        const QString out = disk.filePath(name);
        ASSERT_TRUE(audiotest::writeFile(out, "old score"));
        ASSERT_TRUE(disk.fill());
        const road::Run run = road::runExport({path("scale.wav"), out});
        EXPECT_EQ(run.status, 1) << qPrintable(name);
        EXPECT_TRUE(run.err.contains("\"" + out + "\"")) << qPrintable(run.err);
        EXPECT_EQ(contents(out), QByteArray("old score")) << qPrintable(name);
        EXPECT_EQ(disk.entries(), QStringList({"filler", name})) << qPrintable(name);
        // Removing OUT frees its space before the next suffix writes its own file and fills the
        // disk again.
        QFile::remove(out);
    }
}

// The export is killed the moment anything turns up in OUT's folder: at most a whole OUT is left.
TEST_F(ExportTool, KilledExportLeavesNothingBesideOut)
{
    for (const QString& name : QStringList{"lied.musicxml", "lied.pdf", "lied.mrvx"}) {
        // A fresh folder for each suffix, so every entry seen comes from this run only.
        QTemporaryDir folder;
        const QDir seen(folder.path());
        const auto entries = [&seen] {
            return seen.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        QProcess tool;
        tool.start(QStringLiteral(MRV_EXPORT_TOOL), {path("scale.wav"), seen.filePath(name)});
        ASSERT_TRUE(tool.waitForStarted());
        // Polls in 1 ms waits and stops as soon as any entry appears in the folder or the tool
        // exits by itself.
        while (entries().isEmpty() && !tool.waitForFinished(1)) {
        }
        tool.kill();
        tool.waitForFinished();
        QStringList left = entries();
        // removeAll returns how many entries matched. If OUT is there it must be complete (over
        // 100 bytes); any other entry left is a work file and fails the check.
        if (left.removeAll(name) > 0) {
            EXPECT_GT(contents(seen.filePath(name)).size(), 100) << qPrintable(name);
        }
        EXPECT_TRUE(left.isEmpty()) << qPrintable(name + ": " + left.join(' '));
    }
}

// A recording too long for the memory, under a limit on the tool's data that a short recording
// fits in with room to spare: twenty minutes end with the program's message and status 1, never
// with an abort, and OUT stays as it was. (The sanitizers' shadow memory fits under no such limit.)
TEST_F(ExportTool, ARecordingTooLongForTheMemoryGivesTheMessageAndStatusOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "built with a sanitizer";
#endif
    const QString prlimit = QStandardPaths::findExecutable("prlimit");
    if (prlimit.isEmpty())
        GTEST_SKIP() << "prlimit not found";
    // prlimit's --data caps the tool's data segment at 300,000,000 bytes. The first run shows the
    // short scale exports under that cap, so a later failure comes from the length of the
    // recording.
    const QStringList limited = {"--data=300000000", QStringLiteral(MRV_EXPORT_TOOL)};
    const road::Run fits = road::runTool(prlimit, limited + QStringList{path("scale.wav"), path("fits.musicxml")});
    EXPECT_EQ(fits.status, 0) << qPrintable(fits.err);

    audiotest::WavSpec silence;
    silence.rate = 22050;
    silence.bits = 8;
    // 22050 × 60 × 20 = 26,460,000 one-byte samples for twenty minutes. The value 128 is the zero
    // level of unsigned 8-bit PCM, so the recording is silent.
    silence.data = QByteArray(22050 * 60 * 20, char(128));
    ASSERT_TRUE(audiotest::writeFile(path("long.wav"), audiotest::wavBytes(silence)));
    // Frees the test's own copy of the samples once the file is written.
    silence.data.clear();
    ASSERT_TRUE(audiotest::writeFile(path("kept.musicxml"), "old score"));
    const road::Run run = road::runTool(prlimit, limited + QStringList{path("long.wav"), path("kept.musicxml")});
    // Deleted right after the run so that the large file does not stay in the shared folder.
    QFile::remove(path("long.wav"));
    EXPECT_EQ(run.status, 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("Nicht genügend Arbeitsspeicher"))) << qPrintable(run.err);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(contents(path("kept.musicxml")), QByteArray("old score"));
}

TEST_F(ExportTool, WrongArgumentsShowTheUsage)
{
    const QString in = path("scale.wav");
    const QString out = path("never.musicxml");
    // The cases are: no arguments; IN alone; an OUT suffix with no writer; a reversed range; a
    // range that is not numeric; an unknown template; an unknown option; and --range with a
    // project as IN.
    const QStringList cases[] = {
        {},
        {in},
        {in, path("out.txt")},
        {in, out, "--range", "5-2"},
        {in, out, "--range", "a-b"},
        {in, out, "--template", "Dudelsack"},
        {in, out, "--fast"},
        {path("out.mrvnp"), out, "--range", "0-1"},
    };
    for (const QStringList& args : cases) {
        const road::Run run = road::runExport(args);
        // Argument errors exit with status 2, unlike input and output errors, which exit with 1.
        EXPECT_EQ(run.status, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.err.contains("usage: export IN OUT")) << qPrintable(args.join(' '));
    }
    // No case may create OUT.
    EXPECT_FALSE(QFileInfo::exists(out));
}
