#include "mrvHelper/MrvIPCServer.h"

#include "mrvHelper/LocalServerKeeper.h"
#include "mrvHelper/MrvIPCTools.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

namespace MrvHelper {

namespace {
// Answer to a request block whose payload does not parse; no receiver sees it.
const qint32 kResultUnknownCommand = 1;
} // namespace

MrvIPCServer::MrvIPCServer(const QString& prgName, const QString& version, QObject* parent)
    : QObject(parent), m_prgName(prgName), m_version(version)
{
    MrvIPCTools::registerServer(m_prgName, m_version);
}

MrvIPCServer::~MrvIPCServer()
{
    stop();
}

QString MrvIPCServer::serverName() const
{
    return MrvIPCTools::serverNameForPrg(m_prgName, m_version);
}

bool MrvIPCServer::start()
{
    if (m_server)
        return true;
    const QString name = serverName();
    // Another instance of the program may serve the name already. Removing its socket would
    // cut it off from every later client, so only a name nobody answers on is taken over.
    m_nameInUse = isServed(name);
    if (m_nameInUse) {
        m_lastError = QCoreApplication::translate("MrvHelper::MrvIPCServer",
                                                  "Der IPC-Server von '%1 %2' läuft bereits in einem anderen Programm.")
                          .arg(m_prgName, m_version);
        return false;
    }
    // A socket file left behind by a crashed instance would make listening fail.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    // Commands can raise the main window; other users of the machine must not reach them.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &MrvIPCServer::on_newConnection);
    if (!m_server->listen(name)) {
        const QString error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        m_lastError = QCoreApplication::translate("MrvHelper::MrvIPCServer",
                                                  "Fehler beim Starten des IPC-Servers von '%1 %2': %3")
                          .arg(m_prgName, m_version, error);
        return false;
    }
    m_keeper = new LocalServerKeeper(m_server, name);
    return true;
}

bool MrvIPCServer::isServed(const QString& serverName)
{
    return LocalServerKeeper::isServed(serverName);
}

void MrvIPCServer::stop()
{
    delete m_server;
    m_server = nullptr;
    m_keeper = nullptr;
}

void MrvIPCServer::on_newConnection()
{
    QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    qDebug() << "MrvIPCServer::on_newConnection";
    connect(socket, &QLocalSocket::readyRead, this, &MrvIPCServer::on_handleIncomingData);
    // Each client connects anew; a connection kept after its peer left would pile up.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Clients that hold their connections without end would use up the process's file descriptors.
    m_keeper->hold(socket);
}

// Answers every whole block that has arrived, in order. An incomplete block waits for the next
// readyRead instead of blocking the GUI thread; a block with an impossible length ends the
// connection, since nothing after it can be found again.
void MrvIPCServer::on_handleIncomingData()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    for (;;) {
        qint32 n = 0;
        const MrvIPCTools::BlockState state = MrvIPCTools::bufferedBlock(socket, &n);
        if (state == MrvIPCTools::BlockState::Incomplete)
            return;
        if (state == MrvIPCTools::BlockState::Invalid) {
            qWarning() << "MrvIPCServer: block with an invalid length, connection closed";
            socket->abort();
            return;
        }
        socket->skip(sizeof(n));
        answer(socket, socket->read(n));
    }
}

void MrvIPCServer::answer(QLocalSocket* socket, const QByteArray& payload)
{
    MrvIPCCommand cmd;
    if (MrvIPCTools::parseRequest(payload, cmd)) {
        emit si_execCommand(cmd);
    } else {
        qWarning() << "MrvIPCServer: request that does not parse, answered as unknown";
        cmd = MrvIPCCommand();
        cmd.result = kResultUnknownCommand;
    }
    MrvIPCTools::sendBlock(socket, MrvIPCTools::replyPayload(cmd));
}

} // namespace MrvHelper
