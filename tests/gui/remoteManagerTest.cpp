/*
 * Checks that RemoteManager serves IPC commands for the main window. SetUp installs a window
 * provider that hands out the fixture's widget and records each activation, then creates a manager
 * under the fixture's program name. exec() calls the manager's command handler directly, while the
 * first test goes through the registry entry and a real client connection. The tests cover code 0
 * answering 3, code 1 activating the window, code 2 returning its id, and every other code giving
 * result 1.
 */
#include "tests/guiTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "gui/managers/RemoteManager.h"
#include "mrvHelper/MrvIPCClient.h"
#include "mrvHelper/MrvIPCServer.h"
#include "mrvHelper/MrvIPCTools.h"

#include <QScopedPointer>
#include <QSettings>
#include <QWidget>

using MrvHelper::MrvIPCClient;
using MrvHelper::MrvIPCCommand;

namespace {

struct RemoteManagerTest : ::testing::Test {
    QWidget window;
    QList<QWidget*> activated;
    QPointer<RemoteManager> manager;
    const QString prg = ipcTest::uniquePrgName();

    void SetUp() override
    {
        RemoteManager::setMainWindowProvider([this] { return &window; },
                                             [this](QWidget* w) { activated << w; });
        // The new object is reached only through manager, which the first test asserts is set.
        new RemoteManager(manager, prg);
    }
    void TearDown() override
    {
        // Deleting through the QPointer is harmless if the manager is already gone, since the
        // pointer is then null.
        delete manager;
        // The installed lambdas capture this, so the provider is cleared before the fixture is
        // destroyed.
        RemoteManager::setMainWindowProvider(nullptr);
    }

    MrvIPCCommand exec(qint32 code, QList<QVariant> args = {})
    {
        MrvIPCCommand cmd;
        cmd.command = code;
        cmd.args = std::move(args);
        // Starting from -1 shows that the handler wrote a result.
        cmd.result = -1;
        manager->on_execCommand(cmd);
        return cmd;
    }
};

} // namespace

TEST_F(RemoteManagerTest, RegistersItselfAndAnswersOverTheSocket)
{
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->server()->isStarted());
    QScopedPointer<QSettings> reg(MrvHelper::MrvIPCTools::settingsForPrg(prg, QString()));
    EXPECT_EQ(reg->value(QStringLiteral("CurrentVersion")).toString(), QStringLiteral("1"));

    MrvIPCCommand reply;
    ipcTest::runBlockingClient([&] {
        MrvIPCClient client(prg, QStringLiteral("1"));
        ASSERT_TRUE(client.connect()) << client.lastError();
        reply.command = 0;
        reply.args = {QStringLiteral("ignored"), 5};
        ASSERT_TRUE(client.sendCommand(reply));
    });
    EXPECT_EQ(reply.result, 0);
    // Code 0 answers 0 with the single result 3, whatever arguments the client sent.
    EXPECT_EQ(reply.results, QList<QVariant>({3}));
}

TEST_F(RemoteManagerTest, CommandTable)
{
    const MrvIPCCommand activate = exec(1, {QStringLiteral("ignored")});
    EXPECT_EQ(activate.result, 0);
    EXPECT_TRUE(activate.results.isEmpty());
    EXPECT_EQ(activated, QList<QWidget*>({&window}));

    const MrvIPCCommand id = exec(2);
    EXPECT_EQ(id.result, 0);
    ASSERT_EQ(id.results.size(), 1);
    EXPECT_EQ(id.results[0].userType(), int(QMetaType::ULongLong));
    // The id is the window's effectiveWinId, carried as an unsigned 64-bit value.
    EXPECT_EQ(id.results[0].toULongLong(), quint64(window.effectiveWinId()));

    for (qint32 unknown : {3, -1, 14}) {
        const MrvIPCCommand other = exec(unknown);
        EXPECT_EQ(other.result, 1) << unknown;
        EXPECT_TRUE(other.results.isEmpty()) << unknown;
    }
}

TEST_F(RemoteManagerTest, WithoutMainWindowCodesOneAndTwoAreUnknown)
{
    RemoteManager::setMainWindowProvider([] { return nullptr; });
    EXPECT_EQ(exec(1).result, 1);
    EXPECT_EQ(exec(2).result, 1);
    // Code 0 does not depend on the window and still succeeds.
    EXPECT_EQ(exec(0).result, 0);
}
