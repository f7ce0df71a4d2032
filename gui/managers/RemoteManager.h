#pragma once
// The program's remote control over local IPC: other programs of the maker can ask how many
// commands it knows (0), bring its main window to the front (1) and learn the main window's
// native id (2). Codes it does not know are answered with result 1.
//
// The main window is reached through a provider that the GUI root installs; without one (or while
// it answers null) codes 1 and 2 are answered with result 1.

#include "mrvHelper/MrvIPCCommand.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace MrvHelper {
class MrvIPCServer;
}

class RemoteManager : public QObject
{
    Q_OBJECT
public:
    static const QString kPrgName;

    using MainWindowProvider = std::function<QWidget*()>;
    using Activator = std::function<void(QWidget*)>;

    // Registers itself in the owner's pointer, registers the program and starts the server; when
    // listening fails it warns once and the program goes on without the service. Tests pass a
    // program name of their own so that parallel runs do not share one socket.
    explicit RemoteManager(QPointer<RemoteManager>& self, const QString& prgName = kPrgName);
    ~RemoteManager() override;

    // The main window for codes 1 and 2, and how code 1 brings it to the front (by default it
    // leaves the minimised state, becomes the active window and is raised).
    static void setMainWindowProvider(MainWindowProvider provider, Activator activator = Activator());
    static void activateWindow(QWidget* window);

    MrvHelper::MrvIPCServer* server() const { return m_server; }

public slots:
    void on_execCommand(MrvHelper::MrvIPCCommand& cmd);

private:
    MrvHelper::MrvIPCServer* m_server = nullptr;
};
