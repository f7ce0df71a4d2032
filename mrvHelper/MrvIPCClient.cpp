/*
 * Connects to a sibling program's IPC server under a name built from program and version. When
 * nothing answers, it starts that program from the registry. It then sends one command at a time
 * as a length-prefixed request block and blocks while it reads the reply. The connection calls
 * never set m_connected themselves: it follows the socket's stateChanged signal, and connect(),
 * signalWhenReady() and sendCommand() all read it. Failures return false and leave a translated
 * message in m_lastError. The static registry readers look up the versions, the current version
 * and the executables that MrvIPCTools::registerServer writes into the user's settings.
 */
#include "mrvHelper/MrvIPCClient.h"

#include "mrvHelper/MrvIPCTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopedPointer>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace MrvHelper {

namespace {
const int kConnectMsec = 200;
const int kRetryPauseMsec = 100;
const int kReadyIntervalMsec = 500;
} // namespace

MrvIPCClient::MrvIPCClient(const QString& prgName, const QString& version, QObject* parent)
    : QObject(parent), m_prgName(prgName), m_version(version), m_socket(new QLocalSocket),
      m_replyWaitMsec(MrvIPCTools::kWaitMsec)
{
    // The socket's state, not the return value of connect(), sets m_connected, so a server that
    // closes the connection is seen here too.
    QObject::connect(m_socket, &QLocalSocket::stateChanged, this, &MrvIPCClient::on_socketStateChanged);
}

MrvIPCClient::~MrvIPCClient()
{
    // The socket's last state change must not reach a half-destroyed client.
    m_socket->disconnect(this);
    m_socket->abort();
    delete m_socket;
}

// Messages of the client name the program and its version as %1 and %2.
QString MrvIPCClient::tr2(const char* text) const
{
    return QCoreApplication::translate("MrvHelper::MrvIPCClient", text).arg(m_prgName, m_version);
}

bool MrvIPCClient::connect()
{
    // When already connected, no new attempt is made, so an open connection is never replaced.
    if (m_connected)
        return true;
    m_socket->connectToServer(MrvIPCTools::serverNameForPrg(m_prgName, m_version), QIODevice::ReadWrite);
    if (m_socket->waitForConnected(kConnectMsec))
        return true;
    const QString error = m_socket->errorString();
    // The error text is taken first; the abort returns the socket to the unconnected state, so the
    // next connectToServer starts afresh.
    m_socket->abort();
    m_lastError = tr2("Fehler beim Verbinden mit IPC-Server '%1 %2': %3").arg(error);
    return false;
}

void MrvIPCClient::disconnect()
{
    m_socket->abort();
}

bool MrvIPCClient::startServerPrg()
{
    // Only entries with an existing executable are listed, and the first one with this client's
    // version decides the outcome, success or failure.
    for (const MrvIPCServerInfo& info : availableServers(m_prgName, true)) {
        if (info.version != m_version)
            continue;
        // The registry is the user's settings, writable by anything the user runs: start only a
        // program file, never a folder or a file that was not made executable.
        const QFileInfo exe(info.exePath);
        if (!exe.isFile() || !exe.isExecutable()) {
            m_lastError = tr2("Fehler beim Starten von '%1 %2': '%3' ist keine ausführbare Datei.")
                              .arg(QDir::toNativeSeparators(info.exePath));
            return false;
        }
        // Started directly, without a shell: the path is never read as a command line.
        if (QProcess::startDetached(info.exePath, QStringList()))
            return true;
        m_lastError = tr2("Fehler beim Starten von '%1 %2'.");
        return false;
    }
    m_lastError = tr2("Fehler beim Starten des IPC-Servers '%1 %2: Kann exe-Pfad nicht ermitteln.");
    return false;
}

bool MrvIPCClient::waitForConnected(double seconds)
{
    // A negative time counts as zero, which still makes one attempt. The limit is checked after
    // the pause, so 1.5 s gives 1500 ms, and the last attempt and pause may run past it.
    const qint64 limitMsec = qint64(std::max(seconds, 0.0) * 1000.0);
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        if (connect())
            return true;
        QThread::msleep(kRetryPauseMsec);
        if (elapsed.elapsed() >= limitMsec)
            break;
    }
    m_lastError = tr2("Fehler beim Warten auf IPC-Server '%1 %2': Time-Out.");
    return false;
}

bool MrvIPCClient::makeSureConnected(double seconds)
{
    if (connect())
        return true;
    // A program that has started but is not yet listening is covered by waitForConnected; a failed
    // start ends here with startServerPrg's message.
    return startServerPrg() && waitForConnected(seconds);
}

int MrvIPCClient::signalWhenReady(double seconds)
{
    // Nothing is scheduled when already connected, so the caller gets no si_ready in that case.
    if (m_connected)
        return 1;
    if (!m_readyTimer) {
        m_readyTimer = new QTimer(this);
        m_readyTimer->setInterval(kReadyIntervalMsec);
        QObject::connect(m_readyTimer, &QTimer::timeout, this, &MrvIPCClient::on_timerTestReady);
    }
    // Ticks are rounded and at least one: 3 s gives 3000 / 500 = 6 tests, while 0.2 s gives 0.4,
    // rounded to 0 and raised to 1. The first test runs one interval after start, not at once.
    m_readyTicksAllowed = std::max(1, int(std::round(seconds * 1000.0 / kReadyIntervalMsec)));
    m_readyTicksDone = 0;
    // Calling again while waiting restarts both the count and the interval.
    m_readyTimer->start();
    return 2;
}

bool MrvIPCClient::waitingForReady() const
{
    return m_readyTimer && m_readyTimer->isActive();
}

void MrvIPCClient::on_timerTestReady()
{
    if (!waitingForReady())
        return;
    // Each test is a blocking attempt of up to 200 ms on the calling thread.
    if (connect()) {
        m_readyTimer->stop();
        emit si_ready(true);
        return;
    }
    // Gives one si_ready(false) after the allowed number of failed tests; with 6 ticks, the sixth
    // failure stops the timer.
    if (++m_readyTicksDone >= m_readyTicksAllowed) {
        m_readyTimer->stop();
        emit si_ready(false);
    }
}

void MrvIPCClient::on_socketStateChanged(QLocalSocket::LocalSocketState newState)
{
    // Connecting and closing states keep the previous value, so only a real change into or out of
    // a connection emits si_connectedChanged, once per change.
    bool connected = m_connected;
    if (newState == QLocalSocket::ConnectedState)
        connected = true;
    else if (newState == QLocalSocket::UnconnectedState)
        connected = false;
    if (connected == m_connected)
        return;
    m_connected = connected;
    emit si_connectedChanged(m_connected);
}

bool MrvIPCClient::sendCommand(MrvIPCCommand& cmd)
{
    if (!m_connected) {
        m_lastError = tr2("Fehler beim Senden eines Kommandos an IPC-Server '%1 %2': Keine Verbindung.");
        return false;
    }
    // The next block read from the socket is taken as this command's reply.
    MrvIPCTools::sendBlock(m_socket, MrvIPCTools::requestPayload(cmd));
    QByteArray payload;
    if (!MrvIPCTools::readBlock(m_socket, payload, m_replyWaitMsec)) {
        // A reply that never completes or has an impossible length leaves the stream unusable.
        m_socket->abort();
        m_lastError = tr2("Fehler beim Warten auf die Antwort von IPC-Server '%1 %2'.");
        return false;
    }
    // readBlock has consumed the whole block, so a reply that fails to parse leaves the stream
    // aligned and the connection open.
    if (!MrvIPCTools::parseReply(payload, cmd)) {
        m_lastError = tr2("Ungültige Antwort von IPC-Server '%1 %2'.");
        return false;
    }
    return true;
}

QString MrvIPCClient::readCurrentVersion(QString sServerPrg)
{
    // Read from the program's top-level settings; the result is empty when the program never
    // registered.
    QScopedPointer<QSettings> settings(MrvIPCTools::settingsForPrg(sServerPrg, QString()));
    return settings->value(QStringLiteral("CurrentVersion")).toString();
}

QList<MrvIPCServerInfo> MrvIPCClient::availableServers(const QString& serverPrg, bool includeCurrentVersion)
{
    QStringList versions;
    {
        QScopedPointer<QSettings> settings(MrvIPCTools::settingsForPrg(serverPrg, QString()));
        // Versions are stored as one comma-separated string, and empty pieces, such as those from
        // a trailing comma, are dropped.
        versions = settings->value(QStringLiteral("IPCServers")).toString().split(QLatin1Char(','),
                                                                                  Qt::SkipEmptyParts);
    }
    if (includeCurrentVersion) {
        const QString current = readCurrentVersion(serverPrg);
        // The current version is appended last and only when missing, so it never duplicates a
        // listed version.
        if (!current.isEmpty() && !versions.contains(current))
            versions.append(current);
    }
    QList<MrvIPCServerInfo> servers;
    for (const QString& version : versions) {
        QScopedPointer<QSettings> settings(MrvIPCTools::settingsForPrg(serverPrg, version));
        MrvIPCServerInfo info{version, settings->value(QStringLiteral("ExePath")).toString()};
        // The path is stored with native separators and is turned into the "/" form that
        // MrvIPCServerInfo promises.
        info.exePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Versions whose executable file no longer exists are left out.
        if (info.exists())
            servers.append(info);
    }
    return servers;
}

bool MrvIPCClient::getCurrentServer(const QString& serverPrg, MrvIPCServerInfo& info, bool includeCurrentVersion)
{
    const QString current = readCurrentVersion(serverPrg);
    if (current.isEmpty())
        return false;
    const QList<MrvIPCServerInfo> servers = availableServers(serverPrg, includeCurrentVersion);
    // With includeCurrentVersion false, the current version must also appear in the IPCServers
    // list with an existing executable, or the result is false.
    const int i = find(servers, current);
    if (i < 0)
        return false;
    info = servers[i];
    return true;
}

} // namespace MrvHelper
