#pragma once
// Client of a sibling program's IPC server, bound to one program name and version. It connects
// to the server's local socket, starts the program from its registered executable when nothing
// listens, and exchanges one request and one reply block at a time. The waits block the calling
// (GUI) thread: a connection attempt up to 200 ms, each wait for reply bytes up to 30 s.

#include "mrvHelper/MrvIPCCommand.h"
#include "mrvHelper/MrvIPCServerInfo.h"

#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>

class QTimer;

namespace MrvHelper {

class MrvIPCClient : public QObject
{
    Q_OBJECT
public:
    MrvIPCClient(const QString& prgName, const QString& version, QObject* parent = nullptr);
    ~MrvIPCClient() override;

    // One attempt of at most 200 ms.
    bool connect();
    void disconnect();
    bool isConnected() const { return m_connected; }
    // Starts the registered executable of this program and version, detached and without arguments.
    bool startServerPrg();
    // Connection attempts with 100 ms pauses until connected or the time is over; at least one.
    bool waitForConnected(double seconds);
    // Connects, starting the program first when nothing listens.
    bool makeSureConnected(double seconds);
    // 1: already connected; 2: a test every 500 ms started, si_ready tells the outcome.
    int signalWhenReady(double seconds);
    bool waitingForReady() const;
    // Sends the request and replaces result and results by the reply. The result code is the
    // caller's to judge; false only when nothing or no valid reply came back.
    bool sendCommand(MrvIPCCommand& cmd);
    QString lastError() const { return m_lastError; }

    QString prgName() const { return m_prgName; }
    QString version() const { return m_version; }

    // The registry: versions of a program that are registered with an existing executable.
    static QList<MrvIPCServerInfo> availableServers(const QString& serverPrg, bool includeCurrentVersion);
    static bool getCurrentServer(const QString& serverPrg, MrvIPCServerInfo& info, bool includeCurrentVersion);

    // Each wait for reply bytes lasts at most this long (30 s unless a test shortens it).
    void setReplyWaitMsec(int msec) { m_replyWaitMsec = msec; }

public slots:
    static QString readCurrentVersion(QString sServerPrg);

signals:
    bool si_connectedChanged(bool bConnected);
    bool si_ready(bool bConnected);

protected slots:
    void on_socketStateChanged(QLocalSocket::LocalSocketState newState);
    void on_timerTestReady();

private:
    QString tr2(const char* text) const;

    QString m_prgName;
    QString m_version;
    QLocalSocket* m_socket = nullptr;
    bool m_connected = false;
    QTimer* m_readyTimer = nullptr;
    int m_readyTicksAllowed = 1;
    int m_readyTicksDone = 0;
    int m_replyWaitMsec;
    QString m_lastError;
};

} // namespace MrvHelper
