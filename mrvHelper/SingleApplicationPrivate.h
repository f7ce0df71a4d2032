#pragma once
// The state of the single-instance service. The first instance of a program run by a user (the
// primary) marks itself in an 8-byte shared-memory block and listens on a local server; later
// instances (secondaries) count themselves in the block and connect to that server to announce
// themselves or to send bytes. Both the block and the server are named from a SHA-256 digest of
// the program's identity and the user, so other programs and other users never meet.
//
// Connections must open with a hand-shake (the name, a type byte 'N', 'S' or 'R', the sender's
// instance number and a checksum); the primary drops any other connection unheard, and one whose
// hand-shake has not come in full within the time-out given to start. The hand-shake is read as its bytes
// arrive, never by waiting for them, and the signals go out from the event loop, never from inside a
// connection's own handlers: their receivers may run dialogs while the connection goes away. The
// primary holds at most LocalServerKeeper::kMaxConnections connections (closing the oldest), and its
// server listens again should it stop.

#include <QFlags>
#include <QMap>
#include <QObject>
#include <QSet>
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
    // without server, and its messages reach a primary only if one listens. The time-out bounds the
    // waits of a secondary and, in the primary, the time a connection has for its hand-shake.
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
    enum class Handshake { Incomplete, Invalid, Valid };
    // Checks the hand-shake among the bytes that have arrived, leaving them unread; with Valid,
    // size is its length.
    Handshake parseHandshake(QLocalSocket* socket, char& type, quint32& instanceId, int& size) const;
    // Takes what the connection has sent so far: first its hand-shake, then messages. False when
    // the hand-shake is wrong.
    bool readConnection(QLocalSocket* socket);
    // Reads the hand-shake of an unheard connection once it has come in full.
    Handshake takeHandshake(QLocalSocket* socket);
    void handshakeTimedOut(QLocalSocket* socket);
    // Stops listening to the connection and deletes it later; drop also cuts it off at once.
    void forget(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    // The signals are emitted from the event loop.
    void emitLater(quint32 instanceId, const QByteArray& message);
    void emitInstanceStartedLater();

    QSharedMemory* m_memory = nullptr;
    QLocalSocket* m_socket = nullptr;
    QLocalServer* m_server = nullptr;
    // Child of the server.
    LocalServerKeeper* m_keeper = nullptr;
    quint32 m_instanceId = 0;
    QString m_name;
    Options m_options;
    int m_timeout = 0;
    bool m_reachedPrimary = false;
    QMap<QLocalSocket*, quint32> m_connections;
    // Accepted by the server, hand-shake not yet read.
    QSet<QLocalSocket*> m_unheard;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleApplicationPrivate::Options)

} // namespace MrvHelper
