#include "mrvHelper/LocalServerKeeper.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace MrvHelper {

namespace {
// How long a running server may take to accept the probe of isServed.
const int kProbeTimeoutMsec = 200;
} // namespace

LocalServerKeeper::LocalServerKeeper(QLocalServer* server, const QString& name, int maxConnections)
    : QObject(server)
    , m_server(server)
    , m_name(name)
    , m_maxConnections(std::max(1, maxConnections))
    , m_listenCheck(new QTimer(this))
{
    connect(m_listenCheck, &QTimer::timeout, this, &LocalServerKeeper::keepListening);
    m_listenCheck->start(kListenCheckMsec);
}

bool LocalServerKeeper::isServed(const QString& serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool served = probe.waitForConnected(kProbeTimeoutMsec);
    probe.abort();
    return served;
}

void LocalServerKeeper::hold(QLocalSocket* socket)
{
    m_held.emplace_back(socket);
    // The guarded pointer of a deleted connection is null by the time destroyed() arrives.
    connect(socket, &QObject::destroyed, this, [this] {
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [](const auto& held) { return held.isNull(); }),
                     m_held.end());
    });
    while (int(m_held.size()) > m_maxConnections)
        release(m_held.front());
}

void LocalServerKeeper::release(QLocalSocket* oldest)
{
    m_held.pop_front();
    if (!oldest)
        return;
    oldest->abort();
    oldest->deleteLater();
}

bool LocalServerKeeper::isListening() const
{
    // When accepting fails, Qt closes the listening socket and removes its file but keeps the name,
    // so isListening() alone does not tell (and socketDescriptor() would crash). A file removed by
    // anyone else leaves the server unreachable just the same.
    return m_server->isListening() && QFileInfo::exists(m_server->fullServerName());
}

void LocalServerKeeper::keepListening()
{
    if (isListening())
        return;
    if (!m_stopReported) {
        qWarning().noquote() << "Local server" << m_name << "stopped:" << m_server->errorString()
                             << "- listening again as soon as it can";
        m_stopReported = true;
    }
    // Another running program may have taken the name meanwhile: its socket stays its own.
    if (isServed(m_name))
        return;
    m_server->close();
    QLocalServer::removeServer(m_name);
    if (m_server->listen(m_name)) {
        qWarning().noquote() << "Local server" << m_name << "listens again";
        m_stopReported = false;
    }
}

} // namespace MrvHelper
