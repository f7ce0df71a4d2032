#pragma once
// The state of the single-instance service. The first instance of a program run by a user (the
// primary) marks itself in an 8-byte shared-memory block and listens on a local server; later
// instances (secondaries) count themselves in the block and connect to that server to announce
// themselves or to send bytes. Both the block and the server are named from a SHA-256 digest of
// the program's identity and the user, so other programs and other users never meet.
//
// Connections must open with a hand-shake (the name, a type byte 'N', 'S' or 'R', the sender's
// instance number and a checksum); the primary drops any other connection unheard. It holds at most
// LocalServerKeeper::kMaxConnections connections (closing the oldest), and its server listens again
// should it stop.

#include <QFlags>
#include <QMap>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QSharedMemory;

namespace MrvHelper {

class LocalServerKeeper;

class SingleApplicationPrivate : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        ModePerUser = 1,
        ModeNotifyOnSecondary = 4,
        ModeIgnoreVersion = 8,
        ModeIgnorePath = 16,
    };
    Q_DECLARE_FLAGS(Options, Mode)

    explicit SingleApplicationPrivate(QObject* parent = nullptr);
    ~SingleApplicationPrivate() override;

    // Becomes primary or secondary. False when this is a secondary that is not allowed to run:
    // it has tried to announce itself with 'N' and the process is to end. When the shared block
    // can be neither created nor attached (nor used), the instance runs on its own: not primary,
    // without server, and its messages reach a primary only if one listens.
    bool start(bool secondariesAllowed, Options options, int timeout);

    bool isPrimary() const { return m_server != nullptr; }
    // Whether a hand-shake has reached the primary's server.
    bool reachedPrimary() const { return m_reachedPrimary; }
    quint32 instanceId() const { return m_instanceId; }
    QString blockServerName() const { return m_name; }
    // Secondary only: connects (or reuses the announcement's connection) and sends the bytes.
    bool sendMessage(const QByteArray& message, int timeout);

    // The name of block and server for the running application's identity.
    static QString genBlockServerName(Options options, int timeout);

signals:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private slots:
    void slotConnectionEstablished();
    void slotDataAvailable();
    void slotClientConnectionClosed();

private:
    struct InstancesInfo;
    InstancesInfo* info() const;
    void startPrimary(bool resetCount, bool blockLocked);
    void connectToPrimary(int timeout, char type);
    QByteArray handshake(char type, quint32 instanceId) const;
    // Reads and checks the hand-shake; false when it is missing or wrong.
    bool readHandshake(QLocalSocket* socket, char& type, quint32& instanceId) const;

    QSharedMemory* m_memory = nullptr;
    QLocalSocket* m_socket = nullptr;
    QLocalServer* m_server = nullptr;
    // Child of the server.
    LocalServerKeeper* m_keeper = nullptr;
    quint32 m_instanceId = 0;
    QString m_name;
    Options m_options;
    bool m_reachedPrimary = false;
    QMap<QLocalSocket*, quint32> m_connections;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleApplicationPrivate::Options)

} // namespace MrvHelper
