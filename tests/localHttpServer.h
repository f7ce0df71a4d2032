/*
 * Serves prepared HTTP responses on the loopback interface so that fetching code can be tested
 * against a local URL. Each connection gets a readyRead handler that gathers bytes per socket
 * until the blank line ending the headers. It then counts the path, writes a single response from
 * the map, and closes. Tests call respond before fetching and requests afterwards.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests of code that fetches from the web.

#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// A small HTTP server on 127.0.0.1 that answers each path with a prepared response and counts
// the requests per path.
class LocalHttpServer : public QObject
{
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };

    LocalHttpServer()
    {
        // No port is given, so a free one is picked and url() reads it back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void respond(const QString& path, const Response& response) { m_responses[path] = response; }
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void serve(QTcpSocket* socket)
    {
        // A request can arrive over several reads, so bytes gather per socket until the header end
        // shows up.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The second space-separated token of the request line is the path, query included, and it
        // is the key for both maps.
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        ++m_requests[path];
        // Paths without a prepared response get a 404 with a small HTML body.
        const Response r = m_responses.value(path, Response{404, "<html><body>missing</body></html>", {}});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: text/xml\r\n" +
                          "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n";
        if (!r.location.isEmpty())
            head += "Location: " + r.location + "\r\n";
        socket->write(head + "\r\n" + r.body);
        socket->disconnectFromHost();
        // The socket is answered once and then closed, so its buffer is no longer needed.
        m_buffers.remove(socket);
    }

    QTcpServer m_server;
    QMap<QString, Response> m_responses;
    QMap<QString, int> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};
