// The snapshot tool draws a project's view with the view state stored in the project, as the
// program's view has it.
#include "tests/gui/synthDocTest.h"

#include "gui/recogView/RecogViewGuiData.h"

#include <QImage>
#include <QProcess>

namespace {

class SnapshotToolTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        RecogViewGuiData::registerType();
        SynthDocTest::SetUp();
    }

    // The project saved with the view's current state, then drawn by the tool.
    QImage snapshotOfSavedProject(const QString& name)
    {
        const QString project = dir->filePath(name + ".mrvnp");
        const QString png = dir->filePath(name + ".png");
        doc->setGuiData(view->queryGuiData());
        QString error;
        EXPECT_TRUE(doc->save(project, error)) << qPrintable(error);
        QProcess tool;
        tool.start(QStringLiteral(MRV_SNAPSHOT_TOOL), {project, png, "--size", "800x600"});
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
        return QImage(png);
    }
};

} // namespace

TEST_F(SnapshotToolTest, AProjectIsDrawnWithItsStoredViewSettings)
{
    const QImage plain = snapshotOfSavedProject("plain");
    RecogViewSettings settings = view->viewSettings();
    settings.voicesAlwaysVisible = true;
    view->setViewSettings(settings);
    const QImage withVoices = snapshotOfSavedProject("voices");

    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(withVoices.size(), plain.size());
    // The voice panel beside the panes moves them right: the images differ.
    EXPECT_TRUE(withVoices != plain);
}
