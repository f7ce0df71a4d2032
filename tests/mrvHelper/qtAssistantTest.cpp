/*
 * Tests QtAssistant, which starts a help viewer program from a folder with a collection file,
 * sends it remote-control commands, and reports errors through a callback. FakeHelpViewer puts a
 * program into a temporary folder that records its starts, arguments, language and received
 * commands in text files. The tests read those files back. A further test covers when the
 * workaround deletes its cache folder.
 */
#include "tests/guiTestApp.h"
#include "tests/mrvHelper/fakeHelpViewer.h"

#include "mrvHelper/QtAssistant.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using MrvHelper::QtAssistant;

namespace {

struct QtAssistantTest : ::testing::Test {
    QTemporaryDir temp;
    // Declared after temp so the temporary folder exists when the fake program is written into it.
    FakeHelpViewer fake{temp.path() + QStringLiteral("/viewer"), QStringLiteral("Hilfe")};
    QtAssistant viewer;
    QStringList errors;

    void SetUp() override
    {
        viewer.setDir(fake.dir);
        viewer.setExeName(QStringLiteral("Hilfe"));
        viewer.setCollectionFile(temp.path() + QStringLiteral("/hilfe.qhc"));
        viewer.setGuiLanguage(QStringLiteral("en"));
        // Errors land in a list the tests compare, instead of being shown.
        viewer.setErrorReporter([this](const QString& message) { errors << message; });
    }
};

} // namespace

TEST_F(QtAssistantTest, StartsOnceWithTheCollectionAndSendsEachCommandAsALine)
{
    EXPECT_FALSE(viewer.isRunning());
    // The first request starts the program; the later ones reuse it, so starts.txt has one line.
    ASSERT_TRUE(viewer.showPage(QStringLiteral("qthelp://ns/doc/a.html#x")));
    ASSERT_TRUE(viewer.showContents());
    ASSERT_TRUE(viewer.showIndex());
    EXPECT_EQ(fake.waitForLines(QStringLiteral("commands.txt"), 3),
              QStringList({"setSource qthelp://ns/doc/a.html#x", "show contents", "show index"}));
    EXPECT_EQ(fake.lines(QStringLiteral("starts.txt")).size(), 1);
    // The collection file and remote control are passed on the command line.
    EXPECT_EQ(fake.lines(QStringLiteral("args.txt")),
              QStringList({"-collectionFile", temp.path() + "/hilfe.qhc", "-enableRemoteControl"}));
    EXPECT_EQ(fake.lines(QStringLiteral("lang.txt")), QStringList({"en"}));
    EXPECT_TRUE(errors.isEmpty());

    // A command that would be read as two is not sent.
    viewer.sendCommand(QStringLiteral("setSource a\nshow index"));
    viewer.sendCommand(QStringLiteral("show contents"));
    EXPECT_EQ(fake.waitForLines(QStringLiteral("commands.txt"), 4).last(), QStringLiteral("show contents"));
    EXPECT_EQ(fake.lines(QStringLiteral("commands.txt")).size(), 4);

    // Closed by the user (here: by us), the next request starts it again.
    viewer.close();
    EXPECT_FALSE(viewer.isRunning());
    // sendCommand on a closed viewer neither starts it nor delivers the line; showContents starts
    // it again, so the fifth line is show contents.
    viewer.sendCommand(QStringLiteral("show index"));
    ASSERT_TRUE(viewer.showContents());
    EXPECT_EQ(fake.waitForLines(QStringLiteral("starts.txt"), 2).size(), 2);
    EXPECT_EQ(fake.waitForLines(QStringLiteral("commands.txt"), 5).last(), QStringLiteral("show contents"));
}

TEST_F(QtAssistantTest, StartFailuresAreReportedAndNothingIsSent)
{
    const struct {
        const char* what;
        std::function<void(QtAssistant&)> breakIt;
        QString message;
    } cases[] = {
        {"no folder", [](QtAssistant& v) { v.setDir(QString()); }, "Fehler: Verzeichnis wurde nicht gesetzt."},
        {"no collection", [](QtAssistant& v) { v.setCollectionFile(QString()); },
         "Fehler: Collection-Datei wurde nicht gesetzt."},
        {"missing program",
         [](QtAssistant& v) {
             v.setExeName(QStringLiteral("fehlt"));
             v.setLoadErrorHint(QStringLiteral("Hinweis."));
         },
         "Fehler beim Starten von Qt Assistant ('" + fake.dir + "/fehlt').\n\nHinweis."},
    };
    // Each case starts from a working setup and breaks one setting.
    for (const auto& c : cases) {
        QtAssistant broken;
        broken.setDir(fake.dir);
        broken.setExeName(QStringLiteral("Hilfe"));
        broken.setCollectionFile(QStringLiteral("/x.qhc"));
        broken.setErrorReporter([this](const QString& message) { errors << message; });
        c.breakIt(broken);
        errors.clear();
        EXPECT_FALSE(broken.showContents()) << c.what;
        EXPECT_EQ(errors, QStringList({c.message})) << c.what;
        EXPECT_FALSE(broken.isRunning()) << c.what;
    }
    // None of the failing cases started the program.
    EXPECT_TRUE(fake.lines(QStringLiteral("starts.txt")).isEmpty());
}

TEST_F(QtAssistantTest, CacheIsClearedOnlyWhenTheViewerFolderChanges)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/mrv-test-cache/doc");
    viewer.setWorkaroundCacheDir(QStringLiteral("mrv-test-cache/doc"));
    // Removes the stored folder so the first call has nothing to compare with.
    QSettings().remove(viewer.workaroundKey());
    auto startWithCache = [&](const QString& dir) {
        QDir().mkpath(cache);
        viewer.setDir(dir);
        viewer.workaround12050();
        return QDir(cache).exists();
    };
    // No stored folder yet: the cache is deleted.
    EXPECT_FALSE(startWithCache(QStringLiteral("/opt/a")));
    // Same folder as stored: the cache is kept.
    EXPECT_TRUE(startWithCache(QStringLiteral("/opt/a")));
    // A new folder deletes the cache and is stored as lastQtAssistantDir.
    EXPECT_FALSE(startWithCache(QStringLiteral("/opt/b")));
    EXPECT_EQ(QSettings().value(QStringLiteral("lastQtAssistantDir")).toString(), QStringLiteral("/opt/b"));

    // A cache folder that would leave the data folder is never deleted.
    const QString outside = temp.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // An absolute path and a path climbing out with .. are both refused.
    for (const QString& bad : {QString(outside), QStringLiteral("../../../../../../..") + outside}) {
        viewer.setWorkaroundCacheDir(bad);
        // The folder changes every time, so the cache would otherwise be deleted.
        viewer.setDir(viewer.dir() + QStringLiteral("x"));
        viewer.workaround12050();
        EXPECT_TRUE(QDir(outside).exists()) << bad;
    }
}
