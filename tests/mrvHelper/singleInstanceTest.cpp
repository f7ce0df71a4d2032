#include "tests/guiTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "mrvHelper/SingleApplicationPrivate.h"
#include "mrvHelper/instanceMessage.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>

#include <memory>

using MrvHelper::SingleApplicationPrivate;

namespace {

const SingleApplicationPrivate::Options kProgramMode =
    SingleApplicationPrivate::ModePerUser | SingleApplicationPrivate::ModeNotifyOnSecondary;

// Every test has an identity of its own: test processes run side by side.
struct SingleInstanceTest : ::testing::Test {
    QString savedName = QCoreApplication::applicationName();
    void SetUp() override { QCoreApplication::setApplicationName(ipcTest::uniquePrgName()); }
    void TearDown() override { QCoreApplication::setApplicationName(savedName); }

    static std::unique_ptr<SingleApplicationPrivate> startInstance(bool secondariesAllowed = true,
                                                                   bool* started = nullptr, int timeout = 100)
    {
        auto d = std::make_unique<SingleApplicationPrivate>();
        const bool ok = d->start(secondariesAllowed, kProgramMode, timeout);
        if (started)
            *started = ok;
        return d;
    }

    // A connection to the primary that writes the given bytes first.
    static void sendRaw(const QString& name, const QByteArray& bytes)
    {
        ipcTest::runBlockingClient([&] {
            QLocalSocket socket;
            socket.connectToServer(name);
            ASSERT_TRUE(socket.waitForConnected(1000));
            socket.write(bytes);
            socket.flush();
            socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(500);
        });
    }

    static QByteArray handshake(const QString& name, char type, quint32 id)
    {
        QByteArray bytes = name.toLatin1() + type;
        char number[4];
        qToLittleEndian(id, number);
        bytes.append(number, 4);
        return bytes + QByteArray::number(qChecksum(bytes.constData(), uint(bytes.size())), 256);
    }

    // Writes bytes on a plain connection without waiting.
    static void sendPlain(int fd, const QByteArray& bytes)
    {
        ASSERT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }

    // Whether the other end of a plain connection has closed it.
    static bool closedByServer(int fd)
    {
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }
};

} // namespace

TEST_F(SingleInstanceTest, FirstIsPrimaryAndLaterOnesCountThemselves)
{
    auto primary = startInstance();
    ASSERT_TRUE(primary->isPrimary());
    EXPECT_EQ(primary->instanceId(), 0u);
    EXPECT_FALSE(primary->sendMessage("x", 100));

    QSignalSpy started(primary.get(), &SingleApplicationPrivate::instanceStarted);
    auto second = startInstance();
    auto third = startInstance();
    EXPECT_FALSE(second->isPrimary());
    EXPECT_EQ(second->instanceId(), 1u);
    EXPECT_EQ(third->instanceId(), 2u);
    EXPECT_EQ(second->blockServerName(), primary->blockServerName());
    while (started.size() < 2 && started.wait(1000)) {
    }
    EXPECT_EQ(started.size(), 2);
}

TEST_F(SingleInstanceTest, MessagesReachThePrimaryWithTheSendersNumber)
{
    auto primary = startInstance();
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    {
        auto second = startInstance();
        // Sent right after the announcement: it may come in the same read as the hand-shake.
        ASSERT_TRUE(second->sendMessage(MrvHelper::activateMessage(QStringLiteral("/music/a b.mrvnp")), 100));
    }
    QByteArray all;
    while (!all.endsWith("a b.mrvnp") && received.wait(1000))
        all += received.last()[1].toByteArray();
    for (const auto& signal : received) {
        if (!signal[1].toByteArray().isEmpty()) {
            EXPECT_EQ(signal[0].toUInt(), 1u);
        }
    }
    EXPECT_EQ(all, QByteArray("ACTIVATE\r/music/a b.mrvnp"));
}

TEST_F(SingleInstanceTest, SecondaryThatMayNotRunAnnouncesItselfAndEnds)
{
    auto primary = startInstance();
    QSignalSpy started(primary.get(), &SingleApplicationPrivate::instanceStarted);
    bool mayRun = true;
    auto refused = startInstance(false, &mayRun);
    EXPECT_FALSE(mayRun);
    EXPECT_TRUE(started.wait(1000));
}

TEST_F(SingleInstanceTest, AfterThePrimaryEndsTheNextStartTakesOverAndKeepsTheCount)
{
    auto primary = startInstance();
    auto second = startInstance();
    primary.reset();
    auto successor = startInstance();
    EXPECT_TRUE(successor->isPrimary());
    auto next = startInstance();
    EXPECT_EQ(next->instanceId(), 2u);
    EXPECT_FALSE(second->isPrimary());
}

// A running instance that does not answer (hung, or its server gone while its block lives on):
// the later start learns that its file did not go out, so that it can open the file itself.
TEST_F(SingleInstanceTest, HandOverToAnUnreachableInstanceReportsFailure)
{
    const QString name = SingleApplicationPrivate::genBlockServerName(kProgramMode, 100);
    QSharedMemory block(name);
    ASSERT_TRUE(block.create(8));
    static_cast<char*>(block.data())[0] = 1; // a primary runs, but nothing listens

    bool mayRun = false;
    auto later = startInstance(true, &mayRun);
    EXPECT_TRUE(mayRun);
    EXPECT_FALSE(later->isPrimary());
    EXPECT_FALSE(later->reachedPrimary());
    EXPECT_FALSE(later->sendMessage(MrvHelper::activateMessage(QStringLiteral("/music/Lied.mrvnp")), 100));

    auto refused = startInstance(false, &mayRun);
    EXPECT_FALSE(mayRun);
    EXPECT_FALSE(refused->reachedPrimary()) << "the refused start cannot say so to anyone";
}

// A block that is not ours (another size) cannot be used: the instance runs on its own instead of
// reading past its end or not running at all.
TEST_F(SingleInstanceTest, UnusableBlockLeavesTheInstanceOnItsOwn)
{
    const QString name = SingleApplicationPrivate::genBlockServerName(kProgramMode, 100);
    QSharedMemory foreign(name);
    ASSERT_TRUE(foreign.create(1));
    bool mayRun = false;
    auto alone = startInstance(false, &mayRun);
    EXPECT_TRUE(mayRun);
    EXPECT_FALSE(alone->isPrimary());
    EXPECT_FALSE(alone->sendMessage("ACTIVATE", 100));
}

// Connections that do not open with the right hand-shake are dropped without a signal.
TEST_F(SingleInstanceTest, ForeignConnectionsAreDroppedUnheard)
{
    auto primary = startInstance();
    const QString name = primary->blockServerName();
    QByteArray badChecksum = handshake(name, 'R', 1);
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x01);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"other name", handshake(QString(name).replace(0, 1, QLatin1Char(name[0] == 'A' ? 'B' : 'A')), 'R', 1) +
                           "ACTIVATE"},
        {"other type", handshake(name, 'X', 1) + "ACTIVATE"},
        {"wrong checksum", badChecksum + "ACTIVATE"},
        {"cut short", handshake(name, 'R', 1).left(10)},
    };
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QSignalSpy started(primary.get(), &SingleApplicationPrivate::instanceStarted);
    for (const auto& c : cases) {
        sendRaw(name, c.bytes);
        QCoreApplication::processEvents();
        EXPECT_EQ(received.size(), 0) << c.what;
        EXPECT_EQ(started.size(), 0) << c.what;
    }
    sendRaw(name, handshake(name, 'R', 4) + "ACTIVATE");
    ASSERT_TRUE(received.size() > 0 || received.wait(1000));
    EXPECT_EQ(received[0][0].toUInt(), 4u);
    EXPECT_EQ(received[0][1].toByteArray(), QByteArray("ACTIVATE"));
}

// A connection that is gone before its hand-shake is read costs the primary no waiting: waiting for
// bytes from it returns at once, again and again until the deadline of 100 ms.
TEST_F(SingleInstanceTest, DroppedConnectionsCostThePrimaryNoWaiting)
{
    auto primary = startInstance();
    const QString name = primary->blockServerName();
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ipcTest::openConnections(name, 1000, QByteArray(), false), 1000);
    // Served after every dropped one.
    sendRaw(name, handshake(name, 'R', 3) + "ACTIVATE");
    ASSERT_TRUE(received.size() > 0 || received.wait(5000));
    // Waiting out the deadline for each would take 100 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(received[0][1].toByteArray(), QByteArray("ACTIVATE"));
}

// A later start writes its file and ends at once; the receiver runs a dialog of its own while the
// connection goes away under it. Every hand-over arrives once and the primary lives on.
TEST_F(SingleInstanceTest, HandOverSurvivesADialogWhileTheSenderLeaves)
{
    auto primary = startInstance();
    const QString name = primary->blockServerName();
    QStringList files;
    QObject::connect(primary.get(), &SingleApplicationPrivate::receivedMessage,
                     [&](quint32, const QByteArray& message) {
                         QString file;
                         if (MrvHelper::parseActivateMessage(message, file))
                             files << file;
                         QDialog dialog;
                         QTimer::singleShot(20, &dialog, &QDialog::accept);
                         dialog.exec();
                     });
    QStringList sent;
    for (int i = 0; i < 8; ++i) {
        sent << QStringLiteral("/music/Lied %1.wav").arg(i);
        const int fd = ipcTest::connectPlain(name);
        ASSERT_GE(fd, 0);
        sendPlain(fd, handshake(name, 'R', quint32(i + 1)) + MrvHelper::activateMessage(sent.last()));
        ::close(fd);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.size() == sent.size(); }, 5000)) << i;
    }
    EXPECT_EQ(files, sent);
}

// Connections that send nothing, or their hand-shake bit by bit, cost the primary no waiting: it
// reads a hand-shake as its bytes arrive and serves the next connection meanwhile. A slow peer that
// is alive still gets its time, and the silent ones are left alone until theirs has run out.
TEST_F(SingleInstanceTest, SilentAndSlowConnectionsLeaveThePrimaryServing)
{
    // A minute for each hand-shake: the test never sees one run out.
    auto primary = startInstance(true, nullptr, 60000);
    const QString name = primary->blockServerName();
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) {
        silent.push_back(ipcTest::connectPlain(name));
        ASSERT_GE(silent.back(), 0) << i;
    }
    const QByteArray slowGreeting = handshake(name, 'R', 6) + "ACTIVATE\r/music/langsam.wav";
    const int slow = ipcTest::connectPlain(name);
    ASSERT_GE(slow, 0);
    sendPlain(slow, slowGreeting.left(10));
    const int quick = ipcTest::connectPlain(name);
    ASSERT_GE(quick, 0);
    sendPlain(quick, handshake(name, 'R', 7) + "ACTIVATE\r/music/schnell.wav");

    // Served after every connection before it, none of which has sent its hand-shake in full.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.last()[1].toByteArray(), QByteArray("ACTIVATE\r/music/schnell.wav"));
    // The slow peer goes on only now that the primary is back in its event loop.
    sendPlain(slow, slowGreeting.mid(10));
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.last()[0].toUInt(), 6u);
    EXPECT_EQ(received.last()[1].toByteArray(), QByteArray("ACTIVATE\r/music/langsam.wav"));

    int closed = 0;
    for (int fd : silent) {
        closed += closedByServer(fd) ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(closed, 0) << "silent connections are dropped only when their time has run out";
    ::close(slow);
    ::close(quick);
}

// Connections held without end would use up the primary's file descriptors, and Qt then stops its
// server for good. Beyond the bound the oldest are closed, and a later start still hands over.
TEST_F(SingleInstanceTest, HeldConnectionsLeaveTheHandOverWorking)
{
    auto primary = startInstance();
    const QString name = primary->blockServerName();
    {
        // Room for the flood's own ends of its connections, but not for the primary's ends as well.
        const ipcTest::FileLimit limit(rlim_t(ipcTest::openFileCount() + 2500));
        EXPECT_EQ(ipcTest::openConnections(name, 2000, handshake(name, 'R', 7), true), 2000);
    }
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    {
        auto later = startInstance();
        EXPECT_TRUE(later->reachedPrimary());
        ASSERT_TRUE(later->sendMessage(MrvHelper::activateMessage(QStringLiteral("/music/Lied.mrvnp")), 100));
    }
    QByteArray all;
    while (!all.endsWith("Lied.mrvnp") && received.wait(1000))
        all += received.last()[1].toByteArray();
    EXPECT_EQ(all, QByteArray("ACTIVATE\r/music/Lied.mrvnp"));
}

// Should accepting fail all the same (the process is out of file descriptors for other reasons), the
// server listens again once there are descriptors to spare.
TEST_F(SingleInstanceTest, ServerListensAgainAfterAcceptingFailed)
{
    auto primary = startInstance();
    const QString name = primary->blockServerName();
    const QString socketFile = QDir::tempPath() + QLatin1Char('/') + name;
    {
        const ipcTest::FileLimit limit(rlim_t(ipcTest::openFileCount() + 16));
        std::vector<int> filler;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler.push_back(fd);
        ASSERT_FALSE(filler.empty());
        ::close(filler.back());
        filler.pop_back();
        // The last free descriptor: the primary has none left to accept this connection with.
        const int client = ipcTest::connectPlain(name);
        EXPECT_GE(client, 0);
        QTest::qWait(200);
        ::close(client);
        for (int fd : filler)
            ::close(fd);
    }
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(socketFile) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    sendRaw(name, handshake(name, 'R', 5) + "ACTIVATE");
    ASSERT_TRUE(received.size() > 0 || received.wait(1000));
    EXPECT_EQ(received[0][1].toByteArray(), QByteArray("ACTIVATE"));
}

TEST_F(SingleInstanceTest, NameFollowsTheIdentityOptions)
{
    using D = SingleApplicationPrivate;
    const QString perUser = D::genBlockServerName(D::ModePerUser, 100);
    EXPECT_EQ(perUser.size(), 44);
    EXPECT_FALSE(perUser.contains(QLatin1Char('/')));
    EXPECT_EQ(D::genBlockServerName(D::ModePerUser, 100), perUser);
    EXPECT_NE(D::genBlockServerName({}, 100), perUser);
    EXPECT_NE(D::genBlockServerName(D::ModePerUser | D::ModeIgnorePath, 100), perUser);

    const QString ignoringVersion = D::genBlockServerName(D::ModePerUser | D::ModeIgnoreVersion, 100);
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9"));
    const QString otherVersion = D::genBlockServerName(D::ModePerUser, 100);
    const QString otherVersionIgnored = D::genBlockServerName(D::ModePerUser | D::ModeIgnoreVersion, 100);
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_NE(otherVersion, perUser);
    EXPECT_EQ(otherVersionIgnored, ignoringVersion);
}

TEST(InstanceMessageTest, ActivateMessages)
{
    const struct {
        const char* what;
        QByteArray message;
        bool isActivate;
        const char* file;
    } cases[] = {
        {"bare", "ACTIVATE", true, ""},
        {"with file", "ACTIVATE\r/home/u/Lied.mrvnp", true, "/home/u/Lied.mrvnp"},
        {"umlaut", QString::fromUtf8("ACTIVATE\r/home/u/Grüße.mp3").toUtf8(), true, "/home/u/Grüße.mp3"},
        {"zero byte ends it", QByteArray("ACTIVATE\r/a.wav\0/b.wav", 22), true, "/a.wav"},
        {"empty file part", "ACTIVATE\r", true, ""},
        {"relative path", "ACTIVATE\r../x.wav", true, ""},
        {"control character", "ACTIVATE\r/a\nb.wav", true, ""},
        {"too long", "ACTIVATE\r/" + QByteArray(5000, 'a'), true, ""},
        {"url", "ACTIVATE\rhttp://example.org/x.wav", true, ""},
        {"lower case", "activate\r/a.wav", false, ""},
        {"other", "OPEN\r/a.wav", false, ""},
        {"empty", QByteArray(), false, ""},
    };
    for (const auto& c : cases) {
        QString file = QStringLiteral("stale");
        EXPECT_EQ(MrvHelper::parseActivateMessage(c.message, file), c.isActivate) << c.what;
        EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.what;
    }
}

TEST(InstanceMessageTest, SentPathsAreAbsolute)
{
    EXPECT_EQ(MrvHelper::activateMessage(QString()), QByteArray("ACTIVATE"));
    const QByteArray relative = MrvHelper::activateMessage(QStringLiteral("sub/x.wav"));
    QString file;
    ASSERT_TRUE(MrvHelper::parseActivateMessage(relative, file));
    EXPECT_EQ(file, QDir::current().absoluteFilePath(QStringLiteral("sub/x.wav")));
}
