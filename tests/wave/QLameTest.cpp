/*
 * Tests QLame, which loads the mp3lame shared library from the static list of search folders and
 * counts the objects that hold it. The fixture saves and restores QLame::searchPathes around each
 * test, because every test rewrites that shared list. It also provides a temporary folder for
 * links and fake library files. Tests that need a real LAME skip when none can be loaded.
 */
#include "audioTestTools.h"
#include "wave/QLame.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using MrvHelper::QLame;

namespace {

// The installed library's file, as the system's loader finds it.
QString installedLameFile()
{
    // Loads by name with major version 0. dladdr on lame_init's address then gives the path of the
    // file the loader chose, and the result is empty if loading or resolving fails.
    QLibrary lib("mp3lame", 0);
    if (!lib.load())
        return QString();
    void* addr = reinterpret_cast<void*>(lib.resolve("lame_init"));
    Dl_info info{};
    const QString file = addr && dladdr(addr, &info) ? QString::fromLocal8Bit(info.dli_fname) : QString();
    lib.unload();
    return file;
}

class QLameTest : public testing::Test {
protected:
    void SetUp() override { saved = QLame::searchPathes; }
    void TearDown() override { QLame::searchPathes = saved; }
    QStringList saved;
    QTemporaryDir dir;
};

} // namespace

TEST_F(QLameTest, EmptyFolderListFails)
{
    QLame::searchPathes.clear();
    QLame lame;
    EXPECT_FALSE(lame.init());
    EXPECT_EQ(lame.getLastError(), QString::fromUtf8("Fehler: Keine Suchpfade für LAME-Bibliothek definiert."));
    EXPECT_EQ(lame.getHandle(), nullptr);
    // Closing after a failed init leaves the use count at zero.
    lame.close(); // after a failed init: nothing
    EXPECT_EQ(QLame::useCount(), 0);
    EXPECT_FALSE(QLame::isLoaded());
}

TEST_F(QLameTest, ObjectsShareOneLoadedLibrary)
{
    QLame::searchPathes = QLame::defaultSearchPathes();
    QLame a, b;
    if (!a.init())
        GTEST_SKIP() << "LAME not available: " << a.getLastError().toStdString();
    // A second init on a ready object does not raise the count. The count follows initialised
    // objects, and the library stays loaded until the last of them closes.
    EXPECT_TRUE(a.init()); // a ready object stays ready
    EXPECT_EQ(QLame::useCount(), 1);
    ASSERT_TRUE(b.init());
    EXPECT_NE(a.getHandle(), b.getHandle());
    EXPECT_EQ(QLame::useCount(), 2);
    a.close();
    EXPECT_TRUE(QLame::isLoaded());
    a.close(); // a second close does nothing
    EXPECT_EQ(QLame::useCount(), 1);
    b.close();
    EXPECT_EQ(QLame::useCount(), 0);
    EXPECT_FALSE(QLame::isLoaded());
}

TEST_F(QLameTest, FoldersAreSearchedInOrder)
{
    const QString installed = installedLameFile();
    if (installed.isEmpty())
        GTEST_SKIP() << "LAME not installed";
    QDir(dir.path()).mkpath("one");
    QDir(dir.path()).mkpath("two");
    // Both names exist, but findlib reports the .so.0 link in the third folder, after skipping the
    // missing folder and the empty one.
    ASSERT_TRUE(QFile::link(installed, dir.filePath("two/libmp3lame.so")));
    ASSERT_TRUE(QFile::link(installed, dir.filePath("two/libmp3lame.so.0")));
    QLame::searchPathes = QStringList{dir.filePath("none"), dir.filePath("one"), dir.filePath("two")};
    QString found;
    ASSERT_TRUE(QLame::findlib(found));
    EXPECT_EQ(found, QDir(dir.filePath("two")).filePath("libmp3lame.so.0"));
    QLame lame;
    EXPECT_TRUE(lame.init()) << lame.getLastError().toStdString();
    lame.close();

    // With only the empty folder listed, the search fails.
    QLame::searchPathes = QStringList{dir.filePath("one")};
    EXPECT_FALSE(QLame::findlib(found));
}

// A file of the right name that is no loadable library.
TEST_F(QLameTest, UnloadableFileFails)
{
    ASSERT_TRUE(audiotest::writeFile(dir.filePath("libmp3lame.so.0"), "not a library"));
    QLame::searchPathes = QStringList{dir.path()};
    QLame lame;
    EXPECT_FALSE(lame.init());
    EXPECT_EQ(lame.getLastError(), "Fehler beim Laden der LAME-Bibliothek.");
    EXPECT_FALSE(QLame::isLoaded());
    EXPECT_EQ(QLame::useCount(), 0);
}

// A library without LAME's entry points: every one becomes a harmless stand-in, so lame_init
// gives no handle and init fails with the initialisation message.
TEST_F(QLameTest, LibraryWithoutEntryPoints)
{
    QLibrary other("z", 1);
    if (!other.load())
        GTEST_SKIP() << "no libz to stand in";
    void* addr = reinterpret_cast<void*>(other.resolve("zlibVersion"));
    Dl_info info{};
    ASSERT_TRUE(addr && dladdr(addr, &info));
    // A real library under LAME's file name loads, but init fails at the initialisation step and
    // the library is not counted as loaded.
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(info.dli_fname), dir.filePath("libmp3lame.so.0")));
    QLame::searchPathes = QStringList{dir.path()};
    QLame lame;
    EXPECT_FALSE(lame.init());
    EXPECT_EQ(lame.getLastError(), "Fehler beim Initialisieren der LAME-Bibliothek.");
    EXPECT_FALSE(QLame::isLoaded());
    // The stand-ins stay callable and answer zero values.
    EXPECT_EQ(QLame::hip_decode_init(), nullptr);
    EXPECT_EQ(QLame::lame_get_VBR_quality(nullptr), 0.f);
    EXPECT_EQ(QLame::hip_decode1(nullptr, nullptr, 0, nullptr, nullptr), 0);
    other.unload();
}
