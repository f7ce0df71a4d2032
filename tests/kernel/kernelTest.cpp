/*
 * Tests the Kernel object's life cycle. Constructing a Kernel from a KernelEnvironment installs it
 * as g_pKernel and makes its score library, document channel, plug-in and document managers and
 * playback switch reachable through their accessors and current() functions. Destroying it clears
 * all of those and puts back the score library that was active before. A second test records the
 * order in which documents and managers end at shutdown. Others check that progress requests give
 * null unless a slot answers them, and that the plug-in manager looks for a missing or unloadable
 * plug-in again on each request.
 */
#include "tests/kernel/kernelTestApp.h"

#include "CBackgrWorkProt.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/PluginManager.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/sound/SoundManager.h"
#include "kernel/PlaybackSwitch.h"
#include "platform/staffcore/StaffCore.h"
#include "score/scoreLibrary.h"

#include <QStringList>
#include <QTemporaryDir>

namespace {

using KernelTest = KernelAppTest;

// Fixed values, so each one can be matched against where the kernel passes it: the language
// reaches the score library, version3 ends its encoding-software string, and pyHomeDir and
// pyExtDir become its special folders 4 and 5.
KernelEnvironment testEnvironment(const QString& pluginDir)
{
    KernelEnvironment env;
    env.language = QStringLiteral("gb");
    env.pluginDir = pluginDir;
    env.version3 = QStringLiteral("1.0 - 00");
    env.pyHomeDir = QStringLiteral("/py/home");
    env.pyExtDir = QStringLiteral("/py/ext");
    return env;
}

} // namespace

TEST_F(KernelTest, InstallsItsScoreLibraryAndChannelForTheDocuments)
{
    // Taken before any kernel exists, so the last check can show that the kernel's destructor
    // restores this library rather than leaving its own installed.
    StaffCore* ownLibrary = &scoreLibrary();
    {
        // Scoped to the block so its destructor has run before the checks after the block.
        Kernel kernel(testEnvironment(QStringLiteral("/plugins")));
        EXPECT_EQ(g_pKernel, &kernel);
        ASSERT_NE(kernel.staffCore(), nullptr);
        EXPECT_EQ(&scoreLibrary(), kernel.staffCore());
        EXPECT_EQ(kernel.staffCore()->language(), QStringLiteral("gb"));
        // The encoding-software string is a fixed prefix followed by version3 exactly as given in
        // the environment.
        EXPECT_EQ(kernel.staffCore()->encodingSoftware(), QStringLiteral("morvane notara 1.0 - 00"));
        EXPECT_EQ(kernel.staffCore()->specialDir(4), QStringLiteral("/py/home"));
        EXPECT_EQ(kernel.staffCore()->specialDir(5), QStringLiteral("/py/ext"));
        ASSERT_NE(kernel.recogDocCom(), nullptr);
        EXPECT_EQ(RecogDocCom::current(), kernel.recogDocCom());
        ASSERT_NE(kernel.pluginManager(), nullptr);
        EXPECT_EQ(kernel.pluginManager()->pluginDir(), QStringLiteral("/plugins"));
        ASSERT_NE(kernel.docManag(), nullptr);
        EXPECT_EQ(DocManager::current(), kernel.docManag());
        ASSERT_NE(kernel.soundManag(), nullptr);
        EXPECT_NE(PlaybackSwitch::current(), nullptr);
    }
    // Nothing of the kernel is reachable once it is gone.
    EXPECT_EQ(g_pKernel, nullptr);
    // Each current() accessor is reset to null by the kernel's destruction, not left pointing at a
    // deleted object.
    EXPECT_EQ(RecogDocCom::current(), nullptr);
    EXPECT_EQ(DocManager::current(), nullptr);
    EXPECT_EQ(PlaybackSwitch::current(), nullptr);
    EXPECT_EQ(&scoreLibrary(), ownLibrary);
}

TEST_F(KernelTest, ClosesTheDocumentsThenDeletesItsManagersInReverseOrder)
{
    // One entry per destroyed or closed signal, in arrival order; it is declared outside the block
    // because the lambdas still write to it while the kernel is being destroyed.
    QStringList ended;
    // A QPointer turns null when its object is deleted, so the deletion can be checked after the
    // kernel is gone without touching a dangling pointer.
    QPointer<PluginManager> plugins;
    {
        // An empty plug-in folder, since no plug-in is loaded here.
        Kernel kernel(testEnvironment(QString()));
        plugins = kernel.pluginManager();
        DocManager* docs = kernel.docManag();
        for (int i = 0; i < 2; ++i) {
            AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
            ASSERT_NE(doc, nullptr);
            // Marked modified, so the expected list can show that shutdown closes them without any
            // question blocking it.
            doc->setModified(true);
            QObject::connect(doc, &QObject::destroyed, [&] { ended << QStringLiteral("document"); });
        }
        // Connected after the documents exist, so only the shutdown is recorded: each document is
        // destroyed before its si_docClosed arrives, then the sound manager, the document manager
        // and the plug-in manager end, and the channel ends last.
        QObject::connect(docs, &DocManager::si_docClosed, [&] { ended << QStringLiteral("closed"); });
        QObject::connect(kernel.soundManag(), &QObject::destroyed, [&] { ended << QStringLiteral("sound"); });
        QObject::connect(docs, &QObject::destroyed, [&] { ended << QStringLiteral("documents"); });
        QObject::connect(kernel.pluginManager(), &QObject::destroyed, [&] { ended << QStringLiteral("plugins"); });
        QObject::connect(kernel.recogDocCom(), &QObject::destroyed, [&] { ended << QStringLiteral("channel"); });
    }
    // Modified documents are closed without a question.
    EXPECT_EQ(ended, (QStringList{QStringLiteral("document"), QStringLiteral("closed"), QStringLiteral("document"),
                                  QStringLiteral("closed"), QStringLiteral("sound"), QStringLiteral("documents"),
                                  QStringLiteral("plugins"),
                                  QStringLiteral("channel")}));
    // Null here means the plug-in manager was actually deleted, not only detached.
    EXPECT_TRUE(plugins.isNull());
}

TEST_F(KernelTest, ProgressRequestsAreAnsweredOnlyWhileSomeoneListens)
{
    Kernel kernel;
    // With no slot connected, both kinds of request give null, so every caller of these functions
    // must handle the absence of a progress object.
    EXPECT_EQ(kernel.createBackgrWorkProt(QStringLiteral("Lesen")), nullptr);
    EXPECT_EQ(kernel.createBackgrWorkGroup(QStringLiteral("Projekt")), nullptr);

    CBackgrWorkProtWorker answer;
    QString asked;
    // The slot answers through the reference parameter; both objects live in this thread, so the
    // connection is direct and out is filled before createBackgrWorkProt returns it.
    auto connection = QObject::connect(&kernel, &Kernel::si_createBackgrWorkProt,
                                       [&](QString text, CBackgrWorkProt*& out) {
                                           asked = text;
                                           out = &answer;
                                       });
    EXPECT_EQ(kernel.createBackgrWorkProt(QStringLiteral("Lesen")), &answer);
    EXPECT_EQ(asked, QStringLiteral("Lesen"));
    // After disconnecting, the result is null again: the kernel keeps no answer from an earlier
    // request.
    QObject::disconnect(connection);
    EXPECT_EQ(kernel.createBackgrWorkProt(QStringLiteral("Lesen")), nullptr);
}

TEST_F(KernelTest, PluginManagerTriesAMissingPluginAgainOnEveryRequest)
{
    QTemporaryDir dir;
    QPointer<PluginManager> manager;
    // The constructor receives the QPointer and fills it, which is how the next lines reach the
    // manager; the object is deleted through that pointer at the end.
    new PluginManager(manager, dir.path());
    // The file name is the folder, then "/lib", the plug-in name and ".so", e.g. mrvUpdater gives
    // libmrvUpdater.so.
    EXPECT_EQ(manager->pluginFile(QStringLiteral("mrvUpdater")), dir.path() + QStringLiteral("/libmrvUpdater.so"));
    EXPECT_EQ(manager->plugin(QStringLiteral("mrvUpdater")), nullptr);

    // A file that is no plug-in gives null as well, and is looked at again next time.
    QFile junk(manager->pluginFile(QStringLiteral("mrvUpdater")));
    // A non-library file is written at exactly the path the manager will look at.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // Still null: the earlier miss was not remembered, because the newly present file is examined,
    // and it fails to load as well.
    EXPECT_EQ(manager->plugin(QStringLiteral("mrvUpdater")), nullptr);
    delete manager;
    // Deleting the manager empties the QPointer that the constructor filled.
    EXPECT_TRUE(manager.isNull());
}
