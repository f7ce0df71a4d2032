#pragma once
// Keeps a local server serving when clients misbehave. Every accepted connection costs the process a
// file descriptor; a client that opens connections and holds them would use them all up, and when
// accepting fails Qt stops the server and removes its socket file, so later clients find nothing.
// The keeper bounds the connections a server holds (closing the oldest beyond the bound) and, should
// the server stop anyway, listens again under the same name once nobody else serves it.

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace MrvHelper {

class LocalServerKeeper : public QObject
{
    Q_OBJECT
public:
    // Connections a server holds at most. Legitimate clients hold one each and are few (the sibling
    // programs, later instances of the program); the bound stays far below the usual limit of 1,024
    // open files.
    static constexpr int kMaxConnections = 64;
    // How often the keeper checks that the server still listens.
    static constexpr int kListenCheckMsec = 1000;

    // Watches server, which listens under name; the keeper becomes the server's child.
    LocalServerKeeper(QLocalServer* server, const QString& name, int maxConnections = kMaxConnections);

    // Holds an accepted connection; beyond the bound the oldest held one is aborted and deleted. Its
    // owner learns that from its disconnected() and destroyed() signals.
    void hold(QLocalSocket* socket);
    int heldCount() const { return int(m_held.size()); }

    // Listens again when the server has stopped and nobody else serves its name. Runs every
    // kListenCheckMsec.
    void keepListening();

    // Whether a running server answers on the name (a socket left behind by a crash does not).
    static bool isServed(const QString& serverName);

private:
    bool isListening() const;
    // Closes the oldest held connection.
    void release(QLocalSocket* oldest);

    QLocalServer* m_server;
    QString m_name;
    int m_maxConnections;
    QTimer* m_listenCheck;
    bool m_stopReported = false;
    // Oldest first.
    std::deque<QPointer<QLocalSocket>> m_held;
};

} // namespace MrvHelper
