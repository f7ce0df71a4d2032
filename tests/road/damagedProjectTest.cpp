// Damaged projects given to the export tool: the message on stderr and status 1, never a crash
// or a hang, and OUT untouched.
#include "roadTools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DamagedProject : public ::testing::Test
{
protected:
    // Renders four notes from 60 + 2*i, 0.6*i and 0.55 for i from 0 to 3, writes them as a wav and
    // runs the export tool once to make a valid project. Any failure leaves good null, and SetUp
    // then fails every test with a message.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        std::vector<noteRecording::Note> notes;
        for (int i = 0; i < 4; ++i)
            notes.push_back({60 + 2 * i, 0.6 * i, 0.55});
        const noteRecording::Stereo sound = noteRecording::render(notes, noteRecording::Font::TimGM6mb);
        QString err;
        if (sound.left.empty() || !road::writeWav(path("scale.wav"), sound, false, err))
            return;
        const road::Run made = road::runExport({path("scale.wav"), path("scale.mrvnp")});
        QFile project(path("scale.mrvnp"));
        if (made.status == 0 && project.open(QIODevice::ReadOnly))
            good = new QByteArray(project.readAll());
    }
    static void TearDownTestSuite()
    {
        delete good;
        good = nullptr;
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        const QString missing = noteRecording::missingFont(noteRecording::Font::TimGM6mb);
        // Checked before good, so a missing font is reported as the cause rather than the absent
        // project.
        ASSERT_TRUE(missing.isEmpty()) << qPrintable(missing);
        ASSERT_NE(good, nullptr) << "the export tool made no project";
    }

    static QString path(const QString& name) { return dir->filePath(name); }

    static inline QTemporaryDir* dir = nullptr;
    static inline QByteArray* good = nullptr;
};

} // namespace

TEST_F(DamagedProject, IsRefusedWithTheMessageAndStatusOne)
{
    // Cut anywhere, and counts or lengths overwritten with the largest and a negative value.
    QVector<std::pair<QString, QByteArray>> files;
    for (int part = 1; part < 10; ++part) {
        // Cuts fall at tenths of the file; with 1000 bytes they run from 100 to 900. The qint64
        // keeps size*part from overflowing int.
        const int cut = int(qint64(good->size()) * part / 10);
        files.append({QString("cut at %1").arg(cut), good->left(cut)});
    }
    for (int part = 1; part < 10; ++part) {
        // Positions come from the size minus 4, so each 4-byte replacement stays inside the file.
        const int at = int(qint64(good->size() - 4) * part / 10);
        for (const char* bytes : {"\xff\xff\xff\x7f", "\xf0\xff\xff\xff"}) {
            QByteArray forged = *good;
            forged.replace(at, 4, QByteArray(bytes, 4));
            files.append({QString("forged at %1").arg(at), forged});
        }
    }
    const QString project = path("damaged.mrvnp");
    const QString out = path("kept.musicxml");
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(audiotest::writeFile(project, bytes));
        // Both files are rewritten each round, so a run cannot depend on the last one's output.
        ASSERT_TRUE(audiotest::writeFile(out, "old score"));
        const road::Run run = road::runExport({project, out});
        // Some overwritten values (a play position, a title) leave a project that still opens.
        EXPECT_TRUE(run.status == 0 || run.status == 1) << qPrintable(name) << ": " << qPrintable(run.err);
        // A cut file is never accepted and must give the German damage message.
        if (name.startsWith("cut")) {
            EXPECT_EQ(run.status, 1) << qPrintable(name);
            EXPECT_TRUE(run.err.contains("Die Datei ist beschädigt oder unvollständig")) << qPrintable(run.err);
        }
        // Whenever a file is refused, stderr must carry text and the existing output must keep its
        // old content.
        if (run.status == 1) {
            EXPECT_FALSE(run.err.trimmed().isEmpty()) << qPrintable(name);
            QFile kept(out);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("old score")) << qPrintable(name);
        }
    }
}

TEST_F(DamagedProject, ViewStateOfTheGuiIsSkippedAndAForeignOneRefused)
{
    // The tool writes no view state (an invalid variant: type 0, null): the file's last 5 bytes.
    ASSERT_TRUE(good->endsWith(QByteArray::fromHex("0000000001")));
    // Drops the empty view-state record so another record can be appended in its place.
    const QByteArray head = good->left(good->size() - 5);
    // The name takes 17 bytes, its 16 letters plus the terminating NUL from the literal, followed
    // by 40 filler bytes.
    const QByteArray guiRecord = QByteArray::fromHex("00040000" "00" "11000000") + QByteArray("RecogViewGuiData", 17) +
                                 QByteArray(40, '\x07');
    const QByteArray image = QByteArray::fromHex("46000000" "00") + QByteArray(40, '\x07');
    const struct {
        const char* what;
        QByteArray tail;
        int status;
    } cases[] = {
        // The program's own view state, which only the GUI can read.
        {"the GUI's view state", guiRecord, 0},
        {"an image", image, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(audiotest::writeFile(path("viewstate.mrvnp"), head + c.tail));
        const road::Run run = road::runExport({path("viewstate.mrvnp"), path("viewstate.musicxml")});
        // The GUI's own record is skipped and the project opens with status 0; the other record is
        // refused with status 1.
        EXPECT_EQ(run.status, c.status) << c.what << ": " << qPrintable(run.err);
        if (c.status == 1) {
            EXPECT_TRUE(run.err.contains("Die Datei ist beschädigt oder unvollständig")) << qPrintable(run.err);
        }
    }
}
