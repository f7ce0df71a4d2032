/*
 * Tests the local-socket IPC server, the generic IPC client and the score-editor client against
 * one another in a single process. EchoServer and FakeEditor each start a real MrvIPCServer whose
 * si_execCommand handler fills in the reply and copies every request into seen. The client side
 * runs inside ipcTest::runBlockingClient, either as raw sockets that frame payloads with
 * ipcTest::block, MrvIPCTools::requestPayload, readBlock and parseReply, or as MrvIPCClient and
 * MrvIPCMorvaneClient. seen is read only after runBlockingClient returns, so a test checks both
 * what the client got back and what reached the server. Failure texts are compared against the
 * German messages the classes produce.
 */
#include "tests/coreTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "mrvHelper/MrvIPCClient.h"
#include "mrvHelper/MrvIPCMorvaneClient.h"
#include "mrvHelper/MrvIPCServer.h"
#include "mrvHelper/MrvIPCTools.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

using namespace MrvHelper;

namespace {

// A server here that answers code c with result c + 100 and echoes its arguments.
struct EchoServer {
    QString prg = ipcTest::uniquePrgName();
    // The server is known by the pair prg and instance "1"; clients reach it either through that
    // pair or through server.serverName().
    MrvIPCServer server{prg, QStringLiteral("1")};
    // Holds a copy of each command the handler received, in arrival order.
    QList<MrvIPCCommand> seen;

    EchoServer()
    {
        // The handler fills the command in place, and the filled command is what comes back to the
        // client. For example, code 2 with args {7} returns result 102 and results {7}.
        QObject::connect(&server, &MrvIPCServer::si_execCommand, [this](MrvIPCCommand& cmd) {
            seen << cmd;
            cmd.result = cmd.command + 100;
            cmd.results = cmd.args;
        });
        // A failed start is only an EXPECT, so the test goes on, and lastError shows up in the
        // failure output.
        EXPECT_TRUE(server.start()) << server.lastError();
    }
};

// A raw connection to a server of this thread, used from the blocking worker.
std::unique_ptr<QLocalSocket> rawConnection(const QString& serverName)
{
    // The socket has no parent and is created in the calling thread. A failed connect is reported,
    // but the socket is still returned, so later reads simply time out.
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(serverName);
    EXPECT_TRUE(socket->waitForConnected(1000));
    return socket;
}

// Only command and args are set; every other field keeps its default.
MrvIPCCommand request(qint32 code, QList<QVariant> args = {})
{
    MrvIPCCommand cmd;
    cmd.command = code;
    cmd.args = std::move(args);
    return cmd;
}

MrvIPCCommand readReply(QLocalSocket* socket)
{
    MrvIPCCommand reply;
    // The -999 preset separates a reply that never arrived or did not parse from any result a test
    // expects, such as 100, 101 or 1.
    reply.result = -999;
    QByteArray payload;
    // readBlock waits at most 2000 ms for one whole framed block.
    if (MrvIPCTools::readBlock(socket, payload, 2000)) {
        EXPECT_TRUE(MrvIPCTools::parseReply(payload, reply));
    }
    return reply;
}

} // namespace

// Both framed requests go out in one write, so the server has to split the incoming bytes into two
// blocks and answer them in order: code 1 gives 101, then code 2 gives 102.
TEST(IpcServerTest, AnswersBackToBackRequestsInOrderOnOneConnection)
{
    EchoServer echo;
    ipcTest::runBlockingClient([&] {
        auto socket = rawConnection(echo.server.serverName());
        socket->write(ipcTest::block(MrvIPCTools::requestPayload(request(1, {QStringLiteral("a")}))) +
                      ipcTest::block(MrvIPCTools::requestPayload(request(2, {7}))));
        socket->flush();
        const MrvIPCCommand first = readReply(socket.get());
        const MrvIPCCommand second = readReply(socket.get());
        EXPECT_EQ(first.result, 101);
        EXPECT_EQ(first.results, QList<QVariant>({QStringLiteral("a")}));
        EXPECT_EQ(second.result, 102);
        EXPECT_EQ(second.results, QList<QVariant>({7}));
    });
    // The count is read after the client work has finished, when the handler has run once per
    // request.
    EXPECT_EQ(echo.seen.size(), 2);
}

TEST(IpcServerTest, BlockArrivingInPiecesIsAnsweredOnceComplete)
{
    EchoServer echo;
    ipcTest::runBlockingClient([&] {
        auto socket = rawConnection(echo.server.serverName());
        const QByteArray whole = ipcTest::block(MrvIPCTools::requestPayload(request(4, {QStringLiteral("xyz")})));
        // The first three bytes are written on their own and pushed out. The 50 ms pause lets the
        // server see an incomplete block before the rest arrives, and the result 104 shows it
        // waited and then parsed the joined bytes.
        socket->write(whole.left(3));
        socket->flush();
        socket->waitForBytesWritten(1000);
        QThread::msleep(50);
        socket->write(whole.mid(3));
        socket->flush();
        EXPECT_EQ(readReply(socket.get()).result, 104);
    });
}

TEST(IpcServerTest, UnparsablePayloadIsAnsweredAsUnknownAndReachesNoReceiver)
{
    EchoServer echo;
    ipcTest::runBlockingClient([&] {
        auto socket = rawConnection(echo.server.serverName());
        // The payload is two bytes the server cannot parse as a request. It still gets an answer
        // with result 1 and no results, and the handler never runs.
        socket->write(ipcTest::block(QByteArray("\x00\x00", 2)));
        socket->flush();
        const MrvIPCCommand reply = readReply(socket.get());
        EXPECT_EQ(reply.result, 1);
        EXPECT_TRUE(reply.results.isEmpty());
    });
    EXPECT_TRUE(echo.seen.isEmpty());
}

// An impossible length cannot be skipped: the connection ends, the server keeps serving others.
TEST(IpcServerTest, AbsurdLengthClosesOnlyThatConnection)
{
    EchoServer echo;
    // The announced lengths are a negative one, one past kMaxBlockSize, and the largest qint32.
    // Each is written ahead of just 8 real bytes.
    for (qint32 announced : {qint32(-1), MrvIPCTools::kMaxBlockSize + 1, qint32(0x7FFFFFFF)}) {
        ipcTest::runBlockingClient([&] {
            auto bad = rawConnection(echo.server.serverName());
            bad->write(ipcTest::block(QByteArray(8, '\0'), announced));
            bad->flush();
            // The server is expected to drop this connection. The worker waits up to 2 s for that
            // before checking the state.
            bad->waitForDisconnected(2000);
            EXPECT_EQ(bad->state(), QLocalSocket::UnconnectedState) << announced;

            // After each bad connection a fresh one must still be answered. One request per case
            // reaches the handler, so seen holds 3 entries after the loop.
            auto good = rawConnection(echo.server.serverName());
            good->write(ipcTest::block(MrvIPCTools::requestPayload(request(0))));
            good->flush();
            EXPECT_EQ(readReply(good.get()).result, 100);
        });
    }
    EXPECT_EQ(echo.seen.size(), 3);
}

TEST(IpcServerTest, StartRemovesAStaleSocketAndAFailureIsReported)
{
    const QString prg = ipcTest::uniquePrgName();
    MrvIPCServer server(prg, QStringLiteral("1"));
    // A plain file at the server's name in the temp directory plays the left-over socket that
    // start() has to get past.
    QFile stale(QDir::tempPath() + QLatin1Char('/') + server.serverName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(server.start()) << server.lastError();
    // Calling start() again on a server that is already running also returns true.
    EXPECT_TRUE(server.start());
    EXPECT_TRUE(server.isStarted());
    server.stop();
    EXPECT_FALSE(server.isStarted());

    // The slashes in the name make the socket path point into folders that do not exist, so
    // start() fails and reports the start-error text.
    MrvIPCServer unusable(QStringLiteral("no/such/folder/") + prg, QStringLiteral("1"));
    EXPECT_FALSE(unusable.start());
    EXPECT_FALSE(unusable.isStarted());
    EXPECT_TRUE(unusable.lastError().startsWith(QStringLiteral("Fehler beim Starten des IPC-Servers von '")))
        << unusable.lastError();
}

// A second instance of the program must not take the name of the first one's live server: when
// it ends, the first must still be reachable.
TEST(IpcServerTest, ASecondServerLeavesTheRunningOneReachable)
{
    EchoServer first;
    ASSERT_TRUE(first.server.isStarted());
    // isServed is static and asks only by name. It is true while first listens and false again
    // after stop().
    EXPECT_TRUE(MrvIPCServer::isServed(first.server.serverName()));
    {
        // This second server has the same prg and instance. It must refuse to start, report the
        // name as in use, and say the server is already running.
        MrvIPCServer second(first.prg, QStringLiteral("1"));
        EXPECT_FALSE(second.start());
        EXPECT_TRUE(second.isNameInUse());
        EXPECT_FALSE(second.isStarted());
        EXPECT_TRUE(second.lastError().contains(QStringLiteral("läuft bereits"))) << second.lastError();
    }
    // second was destroyed at the closing brace. The request here shows that its destruction left
    // first's socket reachable.
    ipcTest::runBlockingClient([&] {
        auto socket = rawConnection(first.server.serverName());
        socket->write(ipcTest::block(MrvIPCTools::requestPayload(request(3))));
        socket->flush();
        EXPECT_EQ(readReply(socket.get()).result, 103);
    });
    first.server.stop();
    EXPECT_FALSE(MrvIPCServer::isServed(first.server.serverName()));
}

// Every client connects anew; the server lets go of each connection whose peer has gone.
TEST(IpcServerTest, ConnectionsAreFreedWhenTheirPeerLeaves)
{
    EchoServer echo;
    // Each client sends one request, gets 100 back and disconnects, three times over.
    for (int i = 0; i < 3; ++i) {
        ipcTest::runBlockingClient([&] {
            auto socket = rawConnection(echo.server.serverName());
            socket->write(ipcTest::block(MrvIPCTools::requestPayload(request(0))));
            socket->flush();
            EXPECT_EQ(readReply(socket.get()).result, 100);
            socket->disconnectFromServer();
        });
    }
    // The server's open connections show up as its QLocalSocket children. The loop pumps events
    // for at most 50 rounds of 10 ms, and it sends DeferredDelete events explicitly so that any
    // socket scheduled with deleteLater is actually destroyed before the check.
    for (int i = 0; i < 50 && !echo.server.findChildren<QLocalSocket*>().isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(echo.server.findChildren<QLocalSocket*>().isEmpty());
    EXPECT_EQ(echo.seen.size(), 3);
}

// Clients that hold their connections without end would use up the server's file descriptors, and
// Qt then stops the server for good. Beyond the bound the oldest are closed; requests still work.
TEST(IpcServerTest, HeldConnectionsLeaveTheServerServing)
{
    EchoServer echo;
    {
        // Room for the flood's own ends of its connections, but not for the server's ends as well.
        const ipcTest::FileLimit limit(rlim_t(ipcTest::openFileCount() + 2500));
        EXPECT_EQ(ipcTest::openConnections(echo.server.serverName(), 2000, QByteArray(), true), 2000);
    }
    // With the limit restored, one more request must still get 103, which proves the server kept
    // listening.
    ipcTest::runBlockingClient([&] {
        auto socket = rawConnection(echo.server.serverName());
        socket->write(ipcTest::block(MrvIPCTools::requestPayload(request(3))));
        socket->flush();
        EXPECT_EQ(readReply(socket.get()).result, 103);
    });
}

TEST(IpcClientTest, ExchangesCommandsAndFollowsTheConnectionState)
{
    EchoServer echo;
    ipcTest::runBlockingClient([&] {
        MrvIPCClient client(echo.prg, QStringLiteral("1"));
        // The spy records each si_connectedChanged. Connecting and then disconnecting must give
        // exactly two entries, true and then false.
        QSignalSpy changes(&client, &MrvIPCClient::si_connectedChanged);
        ASSERT_TRUE(client.makeSureConnected(1.0));
        EXPECT_TRUE(client.isConnected());
        MrvIPCCommand cmd = request(5, {QStringLiteral("p"), true});
        // sendCommand fills cmd in place: code 5 comes back as 105, with the arguments echoed as
        // results.
        ASSERT_TRUE(client.sendCommand(cmd));
        EXPECT_EQ(cmd.result, 105);
        EXPECT_EQ(cmd.results, QList<QVariant>({QStringLiteral("p"), true}));
        client.disconnect();
        EXPECT_FALSE(client.isConnected());
        ASSERT_EQ(changes.size(), 2);
        EXPECT_TRUE(changes[0][0].toBool());
        EXPECT_FALSE(changes[1][0].toBool());
    });
}

TEST(IpcClientTest, FailuresLeaveGermanMessages)
{
    const QString prg = ipcTest::uniquePrgName();
    // No server listens for instance "3". Each failing call replaces lastError with its own
    // message, so the text is checked after every call.
    MrvIPCClient client(prg, QStringLiteral("3"));
    MrvIPCCommand cmd = request(0);
    EXPECT_FALSE(client.sendCommand(cmd));
    EXPECT_EQ(client.lastError(), QStringLiteral("Fehler beim Senden eines Kommandos an IPC-Server '") + prg +
                                      QStringLiteral(" 3': Keine Verbindung."));
    EXPECT_FALSE(client.connect());
    EXPECT_TRUE(client.lastError().startsWith(QStringLiteral("Fehler beim Verbinden mit IPC-Server '") + prg +
                                              QStringLiteral(" 3': ")));
    // A zero wait fails at once with the time-out message.
    EXPECT_FALSE(client.waitForConnected(0));
    EXPECT_EQ(client.lastError(),
              QStringLiteral("Fehler beim Warten auf IPC-Server '") + prg + QStringLiteral(" 3': Time-Out."));
    // Nothing registered: makeSureConnected cannot start anything.
    EXPECT_FALSE(client.makeSureConnected(0));
    EXPECT_EQ(client.lastError(), QStringLiteral("Fehler beim Starten des IPC-Servers '") + prg +
                                      QStringLiteral(" 3: Kann exe-Pfad nicht ermitteln."));
}

// Fake peers that misbehave after accepting: the client gives up with a message, never hangs.
TEST(IpcClientTest, SilentTruncatedOrAbsurdRepliesFailCleanly)
{
    // Each case is a fake peer's reply. silent writes nothing. truncated sends 7 bytes of an
    // 8-byte framed payload and then closes. absurd length announces -5. garbage sends a
    // single-byte payload.
    const struct {
        const char* what;
        QByteArray reply;
        bool closeAfter;
    } cases[] = {
        {"silent", QByteArray(), false},
        {"truncated then closed", ipcTest::block(QByteArray(8, '\0')).left(7), true},
        {"absurd length", ipcTest::block(QByteArray(), -5), false},
        {"garbage payload", ipcTest::block(QByteArray("\x01", 1)), false},
    };
    for (const auto& c : cases) {
        const QString prg = ipcTest::uniquePrgName();
        QLocalServer peer;
        // A bare QLocalServer listens under the name that serverNameForPrg builds, so MrvIPCClient
        // finds it exactly as it would find a real server.
        ASSERT_TRUE(peer.listen(MrvIPCTools::serverNameForPrg(prg, QStringLiteral("1"))));
        QObject::connect(&peer, &QLocalServer::newConnection, [&] {
            QLocalSocket* s = peer.nextPendingConnection();
            // The peer reads and discards the request, then answers with the case's bytes.
            QObject::connect(s, &QLocalSocket::readyRead, [&, s] {
                s->readAll();
                s->write(c.reply);
                s->flush();
                if (c.closeAfter)
                    s->disconnectFromServer();
            });
        });
        ipcTest::runBlockingClient([&] {
            MrvIPCClient client(prg, QStringLiteral("1"));
            // The 300 ms reply wait bounds the silent case, so sendCommand returns false instead
            // of blocking.
            client.setReplyWaitMsec(300);
            ASSERT_TRUE(client.connect());
            MrvIPCCommand cmd = request(0);
            EXPECT_FALSE(client.sendCommand(cmd)) << c.what;
            EXPECT_FALSE(client.lastError().isEmpty()) << c.what;
        });
    }
}

TEST(IpcClientTest, ReadinessTestReportsOnceThroughTheEventLoop)
{
    const QString prg = ipcTest::uniquePrgName();
    MrvIPCClient client(prg, QStringLiteral("1"));
    QSignalSpy ready(&client, &MrvIPCClient::si_ready);
    // With no server, signalWhenReady(0.1) returns 2 and sets waitingForReady. si_ready then
    // arrives through the event loop carrying false, and the waiting flag clears.
    EXPECT_EQ(client.signalWhenReady(0.1), 2);
    EXPECT_TRUE(client.waitingForReady());
    ASSERT_TRUE(ready.wait(3000));
    EXPECT_FALSE(ready[0][0].toBool());
    EXPECT_FALSE(client.waitingForReady());

    MrvIPCServer server(prg, QStringLiteral("1"));
    ASSERT_TRUE(server.start());
    // Once a server runs, the call again returns 2 and the signal carries true. The call right
    // after returns 1.
    EXPECT_EQ(client.signalWhenReady(5), 2);
    ASSERT_TRUE(ready.wait(3000));
    EXPECT_TRUE(ready[1][0].toBool());
    EXPECT_EQ(client.signalWhenReady(5), 1);
}

namespace {

// A score editor of our own: answers with the count it is given and records every request.
struct FakeEditor {
    QString prg = ipcTest::uniquePrgName();
    MrvIPCServer server{prg, QStringLiteral("1")};
    QList<MrvIPCCommand> seen;
    // numCommands is the answer to code 0. Every other code gets answer, always with result 0.
    int numCommands = 18;
    QList<QVariant> answer;

    FakeEditor()
    {
        QObject::connect(&server, &MrvIPCServer::si_execCommand, [this](MrvIPCCommand& cmd) {
            seen << cmd;
            cmd.result = 0;
            if (cmd.command == 0)
                cmd.results = {numCommands};
            else
                cmd.results = answer;
        });
        EXPECT_TRUE(server.start());
    }

    // Runs work with a client that is already connected, inside runBlockingClient. A failed
    // connect stops that work.
    template <class F>
    void withClient(F work)
    {
        ipcTest::runBlockingClient([&] {
            MrvIPCMorvaneClient client(prg, QStringLiteral("1"));
            ASSERT_TRUE(client.connect());
            work(client);
        });
    }
};

} // namespace

TEST(IpcScoreEditorTest, OpenAsNewUsesCode17OnlyWhenTheEditorKnowsIt)
{
    // The editor sees two requests for one open call. With a count of 18, the second request is
    // code 17, whose args hold the path and title before the two flags, and out takes the editor's
    // answer "doc-7".
    FakeEditor editor;
    editor.answer = {QStringLiteral("doc-7")};
    editor.withClient([&](MrvIPCMorvaneClient& client) {
        QString out;
        EXPECT_EQ(client.OpenFileAsNewEx(QStringLiteral("/tmp/a.mrvx"), true, false, QStringLiteral("Titel"), &out),
                  0);
        EXPECT_EQ(out, QStringLiteral("doc-7"));
    });
    ASSERT_EQ(editor.seen.size(), 2);
    EXPECT_EQ(editor.seen[1].command, 17);
    EXPECT_EQ(editor.seen[1].args,
              QList<QVariant>({QStringLiteral("/tmp/a.mrvx"), QStringLiteral("Titel"), true, false}));

    editor.seen.clear();
    // With a count of 17, code 17 is not used. The client sends code 16 with only path and title,
    // and out receives the title "T2".
    editor.numCommands = 17;
    editor.withClient([&](MrvIPCMorvaneClient& client) {
        QString out;
        EXPECT_EQ(client.OpenFileAsNewEx(QStringLiteral("/tmp/b.mrvx"), true, true, QStringLiteral("T2"), &out), 0);
        EXPECT_EQ(out, QStringLiteral("T2"));
    });
    ASSERT_EQ(editor.seen.size(), 2);
    EXPECT_EQ(editor.seen[1].command, 16);
    EXPECT_EQ(editor.seen[1].args, QList<QVariant>({QStringLiteral("/tmp/b.mrvx"), QStringLiteral("T2")}));
}

TEST(IpcScoreEditorTest, ShortRepliesAreReadAsAbsentValues)
{
    FakeEditor editor;
    // An empty answer resets every value read: 5, 6 and 7.0 become zero, "old" and true become
    // empty and false, and the selection "old" becomes empty.
    editor.answer = {};
    editor.withClient([&](MrvIPCMorvaneClient& client) {
        IPC_morvaneViewSettings view{5, 6, 7.0};
        EXPECT_EQ(client.GetViewSettings(view), 0);
        EXPECT_EQ(view.value1, 0);
        EXPECT_EQ(view.value3, 0.0);
        IPC_morvaneDocState state{QStringLiteral("old"), true, true};
        EXPECT_EQ(client.GetDocState(QStringLiteral("d"), state), 0);
        EXPECT_TRUE(state.text.isEmpty());
        EXPECT_FALSE(state.flag1);
        QByteArray selection("old");
        EXPECT_EQ(client.GetSelection(selection), 0);
        EXPECT_TRUE(selection.isEmpty());
    });
    // The second recorded request carries the document name "d" as its only argument.
    EXPECT_EQ(editor.seen[1].args, QList<QVariant>({QStringLiteral("d")}));
}

TEST(IpcScoreEditorTest, DocumentListIsReadByTagSearch)
{
    const struct {
        const char* what;
        const char* text;
        int count;
        const char* firstFile;
        bool modified;
        bool active;
    } cases[] = {
        {"two docs", "<mrvdocs><doc modified=\"1\" active=\"0\"><file> a.mrvx </file><title>A</title>"
                     "<view>v1</view></doc><doc active=\"1\"><file>b</file></doc></mrvdocs>",
         2, "a.mrvx", true, false},
        {"second doc empty", "<mrvdocs><doc><file>a</file></doc><doc></doc><doc><file>c</file></doc></mrvdocs>",
         1, "a", false, false},
        {"modified other than 1", "<mrvdocs><doc modified=\"yes\" active=\"1\"><file>&amp;x</file></doc></mrvdocs>",
         1, "&amp;x", false, true},
        {"no root", "<doc><file>a</file></doc>", 0, "", false, false},
        {"unterminated", "<mrvdocs><doc><file>a</file>", 0, "", false, false},
    };
    // What the cases show: the file text is trimmed (" a.mrvx " becomes "a.mrvx"); reading stops
    // at a doc without a file, so "c" is never reached; modified is true only for "1"; entities
    // such as &amp; are kept as written; and a missing root or an unterminated list yields no
    // docs.
    for (const auto& c : cases) {
        const QVector<IPC_morvaneDocInfo> docs = MrvIPCMorvaneClient::parseDocList(QString::fromUtf8(c.text));
        ASSERT_EQ(docs.size(), c.count) << c.what;
        if (c.count == 0)
            continue;
        EXPECT_EQ(docs[0].file, QString::fromUtf8(c.firstFile)) << c.what;
        EXPECT_EQ(docs[0].modified, c.modified) << c.what;
        EXPECT_EQ(docs[0].active, c.active) << c.what;
    }
}

TEST(IpcScoreEditorTest, MissingEditorIsSaidPlainly)
{
    // A default MrvIPCServerInfo describes no editor, so availability fails and whyNot receives
    // the install message.
    MrvIPCServerInfo info;
    QString whyNot;
    EXPECT_FALSE(MrvIPCMorvaneClient::editorAvailable(info, &whyNot));
    EXPECT_EQ(whyNot, QStringLiteral("Fehler: Es ist kein morvane installiert (benötigt wird Version 8 oder höher)."));
}
