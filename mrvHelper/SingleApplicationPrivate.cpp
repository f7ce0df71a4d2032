#include "mrvHelper/SingleApplicationPrivate.h"

#include "mrvHelper/LocalServerKeeper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSharedMemory>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>
#include <QtEndian>

#include <pwd.h>
#include <unistd.h>

namespace MrvHelper {

// The shared block: whether a primary runs, and how many secondaries started so far.
struct SingleApplicationPrivate::InstancesInfo
{
    quint8 primary;
    quint8 padding[3];
    quint32 secondaries;
};
static_assert(sizeof(quint8) * 4 + sizeof(quint32) == 8, "the block has 8 bytes");

namespace {

// The user's login name with a line end, the bytes "whoami" would print. Taken from the user
// database instead of running a program found on the search path.
QByteArray userPart()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QByteArray(pw->pw_name) + '\n';
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    return homes.isEmpty() ? QByteArray() : homes.first().toUtf8();
}

QByteArray checksumText(const QByteArray& data)
{
    return QByteArray::number(qChecksum(data.constData(), uint(data.size())), 256);
}

bool isConnectionType(char type)
{
    return type == 'N' || type == 'S' || type == 'R';
}

} // namespace

SingleApplicationPrivate::SingleApplicationPrivate(QObject* parent) : QObject(parent) {}

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    if (m_socket) {
        m_socket->close();
        delete m_socket;
    }
    if (m_memory) {
        m_memory->lock();
        if (m_server) {
            m_server->close();
            delete m_server;
            m_server = nullptr;
            info()->primary = 0;
        }
        m_memory->unlock();
        delete m_memory;
    }
}

QString SingleApplicationPrivate::genBlockServerName(Options options, int timeout)
{
    Q_UNUSED(timeout)
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("SingleApplication", 17);
    hash.addData(QCoreApplication::applicationName().toUtf8());
    hash.addData(QCoreApplication::organizationName().toUtf8());
    hash.addData(QCoreApplication::organizationDomain().toUtf8());
    if (!options.testFlag(ModeIgnoreVersion))
        hash.addData(QCoreApplication::applicationVersion().toUtf8());
    if (!options.testFlag(ModeIgnorePath))
        hash.addData(QCoreApplication::applicationFilePath().toUtf8());
    if (options.testFlag(ModePerUser))
        hash.addData(userPart());
    return QString::fromLatin1(hash.result().toBase64()).replace(QLatin1Char('/'), QLatin1Char('_'));
}

SingleApplicationPrivate::InstancesInfo* SingleApplicationPrivate::info() const
{
    return static_cast<InstancesInfo*>(m_memory->data());
}

bool SingleApplicationPrivate::start(bool secondariesAllowed, Options options, int timeout)
{
    m_options = options;
    m_timeout = timeout;
    m_name = genBlockServerName(options, timeout);

    // A block left behind by a crashed instance goes away when its last user detaches; attaching
    // and detaching here makes this process that last user.
    {
        QSharedMemory stale(m_name);
        if (stale.attach())
            stale.detach();
    }

    m_memory = new QSharedMemory(m_name);
    if (m_memory->create(sizeof(InstancesInfo))) {
        startPrimary(true, false);
        return true;
    }
    // A block of another size is none of ours: reading the flag and count would go past its end.
    if (m_memory->attach() && m_memory->size() < int(sizeof(InstancesInfo)))
        m_memory->detach();
    if (m_memory->isAttached()) {
        m_memory->lock();
        if (!info()->primary) {
            startPrimary(false, true);
            return true;
        }
        if (secondariesAllowed) {
            m_instanceId = ++info()->secondaries;
            if (m_options.testFlag(ModeNotifyOnSecondary))
                connectToPrimary(timeout, 'S');
            m_memory->unlock();
            return true;
        }
        m_memory->unlock();
        connectToPrimary(timeout, 'N');
        return false;
    }
    // Without a block no instance can tell whether another runs; this one runs on its own
    // rather than not at all.
    const QString reason = m_memory->error() != QSharedMemory::NoError ? m_memory->errorString()
                                                                       : QStringLiteral("a block of another size");
    qWarning().noquote() << "SingleApplication: no usable shared block" << m_name << "(" + reason + ")"
                         << "- running without the single-instance service";
    delete m_memory;
    m_memory = nullptr;
    return true;
}

void SingleApplicationPrivate::startPrimary(bool resetCount, bool blockLocked)
{
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer;
    // Whatever the mode, only this user may hand files to the running instance.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_name);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplicationPrivate::slotConnectionEstablished);
    m_keeper = new LocalServerKeeper(m_server, m_name);

    if (!blockLocked)
        m_memory->lock();
    info()->primary = 1;
    if (resetCount)
        info()->secondaries = 0;
    m_memory->unlock();
    m_instanceId = 0;
}

QByteArray SingleApplicationPrivate::handshake(char type, quint32 instanceId) const
{
    QByteArray bytes = m_name.toLatin1();
    bytes.append(type);
    char number[4];
    qToLittleEndian(instanceId, number);
    bytes.append(number, 4);
    return bytes + checksumText(bytes);
}

void SingleApplicationPrivate::connectToPrimary(int timeout, char type)
{
    if (!m_socket)
        m_socket = new QLocalSocket;
    if (m_socket->state() == QLocalSocket::ConnectedState)
        return;
    if (m_socket->state() == QLocalSocket::UnconnectedState || m_socket->state() == QLocalSocket::ClosingState)
        m_socket->connectToServer(m_name, QIODevice::ReadWrite);
    if (m_socket->state() == QLocalSocket::ConnectingState)
        m_socket->waitForConnected(timeout);
    if (m_socket->state() == QLocalSocket::ConnectedState) {
        m_socket->write(handshake(type, m_instanceId));
        m_reachedPrimary = m_socket->flush();
        m_socket->waitForBytesWritten(timeout);
    }
}

bool SingleApplicationPrivate::sendMessage(const QByteArray& message, int timeout)
{
    if (isPrimary())
        return false;
    connectToPrimary(timeout, 'R');
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return false;
    m_socket->write(message);
    const bool flushed = m_socket->flush();
    m_socket->waitForBytesWritten(timeout);
    return flushed;
}

SingleApplicationPrivate::Handshake SingleApplicationPrivate::parseHandshake(QLocalSocket* socket, char& type,
                                                                             quint32& instanceId, int& size) const
{
    const QByteArray name = m_name.toLatin1();
    const int fixedSize = name.size() + 1 + 4;
    // The checksum text has one or two bytes.
    const QByteArray bytes = socket->peek(fixedSize + 2);
    // Checked as far as the bytes go: a foreign connection is dropped as soon as it shows.
    if (bytes.size() <= name.size())
        return name.startsWith(bytes) ? Handshake::Incomplete : Handshake::Invalid;
    if (!bytes.startsWith(name) || !isConnectionType(bytes.at(name.size())))
        return Handshake::Invalid;
    if (bytes.size() < fixedSize)
        return Handshake::Incomplete;
    const QByteArray fixed = bytes.left(fixedSize);
    const QByteArray expected = checksumText(fixed);
    const QByteArray got = bytes.mid(fixedSize, expected.size());
    if (!expected.startsWith(got))
        return Handshake::Invalid;
    if (got.size() < expected.size())
        return Handshake::Incomplete;
    type = fixed.at(name.size());
    instanceId = qFromLittleEndian<quint32>(fixed.constData() + name.size() + 1);
    size = fixedSize + expected.size();
    return Handshake::Valid;
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_unheard.insert(socket);
        connect(socket, &QLocalSocket::readyRead, this, &SingleApplicationPrivate::slotDataAvailable);
        connect(socket, &QLocalSocket::aboutToClose, this, &SingleApplicationPrivate::slotClientConnectionClosed);
        // A peer that ends without closing first is seen only as a disconnection.
        connect(socket, &QLocalSocket::disconnected, this, &SingleApplicationPrivate::slotClientConnectionClosed);
        // The keeper may close and delete the connection to stay within its bound.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_unheard.remove(socket);
            m_connections.remove(socket);
        });
        m_keeper->hold(socket);
        // The timer goes with the connection.
        QTimer::singleShot(m_timeout, socket, [this, socket] { handshakeTimedOut(socket); });
        if (socket->bytesAvailable() > 0 && !readConnection(socket))
            drop(socket);
    }
}

bool SingleApplicationPrivate::readConnection(QLocalSocket* socket)
{
    if (m_unheard.contains(socket)) {
        const Handshake handshake = takeHandshake(socket);
        if (handshake != Handshake::Valid)
            return handshake == Handshake::Incomplete;
    }
    if (socket->bytesAvailable() > 0)
        emitLater(m_connections.value(socket), socket->readAll());
    return true;
}

SingleApplicationPrivate::Handshake SingleApplicationPrivate::takeHandshake(QLocalSocket* socket)
{
    char type = 0;
    quint32 instanceId = 0;
    int size = 0;
    const Handshake handshake = parseHandshake(socket, type, instanceId, size);
    if (handshake != Handshake::Valid)
        return handshake;
    socket->skip(size);
    m_unheard.remove(socket);
    m_connections.insert(socket, instanceId);
    if (type == 'N' || (type == 'S' && m_options.testFlag(ModeNotifyOnSecondary)))
        emitInstanceStartedLater();
    return handshake;
}

void SingleApplicationPrivate::handshakeTimedOut(QLocalSocket* socket)
{
    if (!m_unheard.contains(socket))
        return;
    // A busy event loop may not have read in time what the peer sent: what has arrived is taken
    // now, without waiting for more.
    const QPointer<QLocalSocket> alive(socket);
    socket->waitForReadyRead(0);
    if (alive && m_unheard.contains(socket))
        drop(socket);
}

void SingleApplicationPrivate::forget(QLocalSocket* socket)
{
    socket->disconnect(this);
    m_unheard.remove(socket);
    m_connections.remove(socket);
    socket->deleteLater();
}

void SingleApplicationPrivate::drop(QLocalSocket* socket)
{
    forget(socket);
    socket->abort();
}

void SingleApplicationPrivate::emitLater(quint32 instanceId, const QByteArray& message)
{
    QMetaObject::invokeMethod(
        this, [this, instanceId, message] { emit receivedMessage(instanceId, message); }, Qt::QueuedConnection);
}

void SingleApplicationPrivate::emitInstanceStartedLater()
{
    QMetaObject::invokeMethod(this, &SingleApplicationPrivate::instanceStarted, Qt::QueuedConnection);
}

void SingleApplicationPrivate::slotDataAvailable()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (socket && !readConnection(socket))
        drop(socket);
}

void SingleApplicationPrivate::slotClientConnectionClosed()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    // What the peer sent before it went is still taken: a hand-shake with its message, say. A
    // closing connection needs no dropping.
    readConnection(socket);
    // The record of a closed connection goes with it.
    forget(socket);
}

} // namespace MrvHelper
