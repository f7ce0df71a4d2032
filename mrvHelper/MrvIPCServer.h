#pragma once
// Serves a program's IPC commands to the maker's other programs: registers the program in the
// registry, listens on its local socket (reachable by the same user only), and answers every
// request block with one reply block. The answers come from the receivers of si_execCommand.
// A connection is freed once its peer has gone; beyond LocalServerKeeper::kMaxConnections the oldest
// is closed, and a server that stops listening listens again.

#include "mrvHelper/MrvIPCCommand.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace MrvHelper {

class LocalServerKeeper;

class MrvIPCServer : public QObject
{
    Q_OBJECT
public:
    // Registers the program and version at once; listening starts with start().
    MrvIPCServer(const QString& prgName, const QString& version, QObject* parent = nullptr);
    ~MrvIPCServer() override;

    // True when listening (also when it already was). False when listening fails, and when
    // another running program already serves the name (isNameInUse): its socket stays its own.
    bool start();
    // Closes the server and every accepted connection.
    void stop();
    bool isStarted() const { return m_server != nullptr; }
    QString lastError() const { return m_lastError; }
    // Whether the last start found the name served by another running program.
    bool isNameInUse() const { return m_nameInUse; }
    QString serverName() const;
    // Whether a running server answers on the name (a socket left behind by a crash does not).
    static bool isServed(const QString& serverName);

signals:
    // Once per request; receivers answer synchronously by filling result and results.
    void si_execCommand(MrvHelper::MrvIPCCommand& cmd);

protected slots:
    void on_newConnection();
    void on_handleIncomingData();

private:
    void answer(QLocalSocket* socket, const QByteArray& payload);

    QString m_prgName;
    QString m_version;
    QLocalServer* m_server = nullptr;
    // Child of the server.
    LocalServerKeeper* m_keeper = nullptr;
    QString m_lastError;
    bool m_nameInUse = false;
};

} // namespace MrvHelper
