/*
 * Answers numbered commands from other processes through an IPC server that the constructor
 * creates, owns and starts. Commands arrive over a direct connection, so on_execCommand runs in
 * the thread the server emits from and fills the command object in place before the emit returns.
 * The main window and the way to raise it come from two function-local statics set through
 * setMainWindowProvider, so every instance shares them and they outlive any instance.
 */
#include "gui/managers/RemoteManager.h"

#include "gui/managers/messageBoxes.h"
#include "identity.h"
#include "mrvHelper/MrvIPCServer.h"

#include <QWidget>
#include <QtDebug>

const QString RemoteManager::kPrgName = QStringLiteral("morvane-notara");

namespace {

enum Command { CmdNumCommands = 0, CmdActivateMainWindow = 1, CmdMainWindowId = 2, NumCommands = 3 };
const qint32 kResultDone = 0;
const qint32 kResultUnknown = 1;

RemoteManager::MainWindowProvider& mainWindowProvider()
{
    static RemoteManager::MainWindowProvider provider;
    return provider;
}

RemoteManager::Activator& mainWindowActivator()
{
    static RemoteManager::Activator activator;
    return activator;
}

QWidget* currentMainWindow()
{
    // An empty provider, or one that returns null, yields null, and the commands that need a
    // window then keep the unknown result.
    return mainWindowProvider() ? mainWindowProvider()() : nullptr;
}

} // namespace

RemoteManager::RemoteManager(QPointer<RemoteManager>& self, const QString& prgName)
{
    self = this;
    m_server = new MrvHelper::MrvIPCServer(prgName, PRG_MAJOR_VERSION);
    connect(m_server, &MrvHelper::MrvIPCServer::si_execCommand, this, &RemoteManager::on_execCommand,
            Qt::DirectConnection);
    if (m_server->start())
        return;
    // A further instance of the program leaves the service to the one that runs it already;
    // for the peers nothing is missing, so the user is not bothered.
    if (m_server->isNameInUse())
        qInfo().noquote() << m_server->lastError();
    else
        showMsgBoxWarning(nullptr, QString(), PRG_NAME_VERSION, m_server->lastError());
}

RemoteManager::~RemoteManager()
{
    delete m_server;
}

void RemoteManager::setMainWindowProvider(MainWindowProvider provider, Activator activator)
{
    mainWindowProvider() = std::move(provider);
    mainWindowActivator() = std::move(activator);
}

void RemoteManager::activateWindow(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->activateWindow();
    window->raise();
}

void RemoteManager::on_execCommand(MrvHelper::MrvIPCCommand& cmd)
{
    // Preset to unknown so that every path that handles nothing, including a missing window,
    // answers 1.
    cmd.result = kResultUnknown;
    switch (cmd.command) {
    case CmdNumCommands:
        cmd.result = kResultDone;
        // The count is NumCommands, 3, which covers codes 0 to 2.
        cmd.results.append(int(NumCommands));
        break;
    case CmdActivateMainWindow:
        if (QWidget* window = currentMainWindow()) {
            if (mainWindowActivator())
                mainWindowActivator()(window);
            else
                activateWindow(window);
            cmd.result = kResultDone;
        }
        break;
    case CmdMainWindowId:
        if (QWidget* window = currentMainWindow()) {
            cmd.result = kResultDone;
            // The native id is widened to a 64-bit unsigned value, the same width whatever size
            // WId has on the platform.
            cmd.results.append(QVariant::fromValue<quint64>(quint64(window->effectiveWinId())));
        }
        break;
    default:
        break;
    }
}
