// The snapshot tool on a project whose recording cannot be used: nobody can answer the program's
// question, so the question is the message, and nothing is written.
#include "roadTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SnapshotTool, ProjectWithoutItsRecordingNamesTheProblem)
{
    const QString missing = noteRecording::missingFont(noteRecording::Font::TimGM6mb);
    ASSERT_TRUE(missing.isEmpty()) << qPrintable(missing);
    QTemporaryDir dir;
    const auto path = [&dir](const QString& name) { return dir.filePath(name); };
    const noteRecording::Stereo scale =
        noteRecording::render({{60, 0.0, 0.5}, {64, 0.6, 0.5}, {67, 1.2, 0.5}}, noteRecording::Font::TimGM6mb);
    const noteRecording::Stereo other =
        noteRecording::render({{62, 0.0, 0.5}, {65, 0.6, 0.5}}, noteRecording::Font::TimGM6mb);
    QString err;
    ASSERT_TRUE(road::writeWav(path("scale.wav"), scale, false, err)) << qPrintable(err);
    ASSERT_EQ(road::runExport({path("scale.wav"), path("scale.mrvnp")}).status, 0);

    const struct
    {
        const char* what;
        bool replaced; // another recording under the same name, else none at all
        const char* message;
    } cases[] = {
        {"missing recording", false, "Audio-Datei scale.wav konnte nicht gefunden werden."},
        {"changed recording", true, "Die vorgefundene Audio-Datei scale.wav hat Abweichungen"},
    };
    for (const auto& c : cases) {
        QFile::remove(path("scale.wav"));
        if (c.replaced) {
            ASSERT_TRUE(road::writeWav(path("scale.wav"), other, false, err)) << qPrintable(err);
        }
        const road::Run run = road::runTool(QStringLiteral(MRV_SNAPSHOT_TOOL), {path("scale.mrvnp"), path("view.png")});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << qPrintable(run.err);
        EXPECT_FALSE(QFileInfo::exists(path("view.png"))) << c.what;
    }
}
