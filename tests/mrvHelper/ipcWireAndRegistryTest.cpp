/*
 * Google Test cases for the IPC helpers: the settings registry where server versions record
 * themselves, the client's reading of that registry, starting a registered executable, and the
 * binary encoding of requests and replies. Each registry test uses its own program name from
 * ipcTest::uniquePrgName, so its keys are separate from every other test's. Registry tests write
 * raw values through MrvIPCTools::settingsForPrg and read them back through MrvIPCTools and
 * MrvIPCClient. Wire tests build payloads either with the library or by hand with rawPayload, and
 * one test sends a payload over a real QLocalServer connection.
 */
#include "tests/guiTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "mrvHelper/MrvIPCClient.h"
#include "mrvHelper/MrvIPCTools.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QScopedPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

using namespace MrvHelper;

namespace {

// An empty sub selects the program's top-level group, which holds IPCServers and CurrentVersion; a
// version string selects that version's group, which holds ExePath.
QSettings* store(const QString& prg, const QString& sub = QString())
{
    return MrvIPCTools::settingsForPrg(prg, sub);
}

void writeValue(const QString& prg, const QString& sub, const QString& key, const QString& value)
{
    // The scoped pointer deletes the QSettings on return, which also writes the value out, so a
    // reader built later from a fresh object sees it.
    QScopedPointer<QSettings> s(store(prg, sub));
    s->setValue(key, value);
}

QString readValue(const QString& prg, const QString& sub, const QString& key)
{
    QScopedPointer<QSettings> s(store(prg, sub));
    return s->value(key).toString();
}

QStringList versionsOf(const QList<MrvIPCServerInfo>& servers)
{
    QStringList versions;
    for (const MrvIPCServerInfo& info : servers)
        versions << info.version;
    return versions;
}

// Builds a payload by hand, as another process might: a qint32 code, a quint32 count, and then
// whatever values writes. Nothing checks that count matches the values written.
QByteArray rawPayload(qint32 code, quint32 count, const std::function<void(QDataStream&)>& values = {})
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Pins the stream format so the bytes do not depend on the Qt version running the test.
    out.setVersion(QDataStream::Qt_5_6);
    out << code << count;
    if (values)
        values(out);
    return payload;
}

} // namespace

TEST(IpcRegistryTest, RegisteringTwiceKeepsOneEntryAndUpdatesPath)
{
    const QString prg = ipcTest::uniquePrgName();
    MrvIPCTools::registerServer(prg, QStringLiteral("1"));
    writeValue(prg, QStringLiteral("1"), QStringLiteral("ExePath"), QStringLiteral("/somewhere/old"));
    MrvIPCTools::registerServer(prg, QStringLiteral("2"));
    MrvIPCTools::registerServer(prg, QStringLiteral("1"));

    // The list keeps first-registration order and holds no duplicate 1, while CurrentVersion
    // follows the latest call.
    EXPECT_EQ(readValue(prg, QString(), QStringLiteral("IPCServers")), QStringLiteral("1,2"));
    EXPECT_EQ(readValue(prg, QString(), QStringLiteral("CurrentVersion")), QStringLiteral("1"));
    // Registering again replaced the planted old path with this test binary's path in native
    // separators.
    EXPECT_EQ(readValue(prg, QStringLiteral("1"), QStringLiteral("ExePath")),
              QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    // The local server name joins a fixed prefix, the program name and the version with dots.
    EXPECT_EQ(MrvIPCTools::serverNameForPrg(prg, QStringLiteral("1")),
              QStringLiteral("morvane-software.") + prg + QStringLiteral(".1"));
}

TEST(IpcRegistryTest, ReadersSkipEmptyPartsMissingExecutablesAndTurnBackslashes)
{
    const QString prg = ipcTest::uniquePrgName();
    const QString exe = QCoreApplication::applicationFilePath();
    QString backslashed = exe;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The leading, doubled and trailing commas produce empty entries, which the reader must
    // ignore.
    writeValue(prg, QString(), QStringLiteral("IPCServers"), QStringLiteral(",1,,2,3,"));
    writeValue(prg, QStringLiteral("1"), QStringLiteral("ExePath"), exe);
    writeValue(prg, QStringLiteral("2"), QStringLiteral("ExePath"), backslashed);
    writeValue(prg, QStringLiteral("3"), QStringLiteral("ExePath"), exe + QStringLiteral(".missing"));

    const QList<MrvIPCServerInfo> servers = MrvIPCClient::availableServers(prg, false);
    // Version 3 is dropped because its path names no existing file; version 2 stays even though
    // its path uses backslashes.
    EXPECT_EQ(versionsOf(servers), QStringList({"1", "2"}));
    ASSERT_EQ(servers.size(), 2);
    // Version 2's backslashes come back as forward slashes, equal to applicationFilePath.
    EXPECT_EQ(servers[1].exePath, exe);
    // The lookup gives index 1 for version 2 and -1 for the dropped version 3.
    EXPECT_EQ(find(servers, QStringLiteral("2")), 1);
    EXPECT_EQ(find(servers, QStringLiteral("3")), -1);
}

TEST(IpcRegistryTest, CurrentVersionOutsideTheListIsFoundOnlyWhenAskedFor)
{
    const QString prg = ipcTest::uniquePrgName();
    // The version field holds a sentinel, so a failed lookup that wrote into info would show.
    MrvIPCServerInfo info{QStringLiteral("untouched"), QString()};
    // With nothing registered, even the lookup that includes CurrentVersion fails.
    EXPECT_FALSE(MrvIPCClient::getCurrentServer(prg, info, true));

    writeValue(prg, QString(), QStringLiteral("IPCServers"), QStringLiteral("1"));
    writeValue(prg, QString(), QStringLiteral("CurrentVersion"), QStringLiteral("7"));
    writeValue(prg, QStringLiteral("1"), QStringLiteral("ExePath"), QCoreApplication::applicationFilePath());
    writeValue(prg, QStringLiteral("7"), QStringLiteral("ExePath"), QCoreApplication::applicationFilePath());

    // CurrentVersion 7 is not in IPCServers. With false it is not found and info keeps the
    // sentinel; with true it is returned although it is unlisted.
    EXPECT_FALSE(MrvIPCClient::getCurrentServer(prg, info, false));
    EXPECT_EQ(info.version, QStringLiteral("untouched"));
    ASSERT_TRUE(MrvIPCClient::getCurrentServer(prg, info, true));
    EXPECT_EQ(info.version, QStringLiteral("7"));
    // This holds because version 7's ExePath points at this test binary.
    EXPECT_TRUE(info.exists());
}

// The registered program is started only when it is an executable file, and directly: a path
// that would mean more to a shell starts that one file.
TEST(IpcRegistryTest, OnlyAnExecutableFileIsStartedAndWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("editor.txt"));
    // The name contains a semicolon and a second command. A shell given this path would run touch
    // and create the file "injected" next to it.
    const QString script = dir.filePath(QStringLiteral("editor; touch injected"));
    const QString marker = dir.filePath(QStringLiteral("started"));
    // Both files get the same script, which writes its argument count into marker; only script is
    // then made executable.
    for (const QString& path : {plain, script}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    }
    QFile(script).setPermissions(QFile(script).permissions() | QFileDevice::ExeOwner);

    const QString prg = ipcTest::uniquePrgName();
    writeValue(prg, QString(), QStringLiteral("IPCServers"), QStringLiteral("1"));
    // The cases are the directory itself, a file without the execute bit, and the executable file.
    const struct
    {
        QString path;
        bool started;
    } cases[] = {{dir.path(), false}, {plain, false}, {script, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        writeValue(prg, QStringLiteral("1"), QStringLiteral("ExePath"), c.path);
        MrvIPCClient client(prg, QStringLiteral("1"));
        EXPECT_EQ(client.startServerPrg(), c.started);
        // The error message names the program, the version and the path in native separators.
        if (!c.started) {
            EXPECT_EQ(client.lastError(),
                      QStringLiteral("Fehler beim Starten von '%1 1': '%2' ist keine ausführbare Datei.")
                          .arg(prg, QDir::toNativeSeparators(c.path)));
        }
    }
    QElapsedTimer waited;
    waited.start();
    // The process starts on its own schedule, so the loop polls every 20 ms, for up to ten
    // seconds, until the marker has content.
    while (QFileInfo(marker).size() == 0 && waited.elapsed() < 10000)
        QThread::msleep(20);
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the executable was started";
    EXPECT_EQ(started.readAll().trimmed(), QByteArray("0")) << "started without arguments";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected")))) << "no shell read the path";
}

TEST(IpcWireTest, RequestWithoutArgumentsIsEightBytesInATwelveByteBlock)
{
    MrvIPCCommand cmd;
    cmd.command = 13;
    const QByteArray payload = MrvIPCTools::requestPayload(cmd);
    // Four big-endian bytes hold command 13, followed by four bytes holding an argument count of
    // zero.
    EXPECT_EQ(payload, QByteArray::fromHex("0000000d00000000"));

    const QString name = ipcTest::uniquePrgName();
    QLocalServer server;
    ASSERT_TRUE(server.listen(name));
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(1000));
    ASSERT_TRUE(server.waitForNewConnection(1000));
    QLocalSocket* accepted = server.nextPendingConnection();
    MrvIPCTools::sendBlock(&client, payload);
    QByteArray received;
    // Data may arrive in pieces, so reading goes on until the twelve bytes of the framed block are
    // in or a wait times out.
    while (received.size() < 12 && accepted->waitForReadyRead(1000))
        received += accepted->readAll();
    EXPECT_EQ(received, ipcTest::block(payload));
}

TEST(IpcWireTest, ValuesOfEveryCommandTypeSurviveTheRoundTrip)
{
    MrvIPCCommand sent;
    sent.result = -3;
    // One value of each kind: a non-ASCII string, a bool, an int, a double, bytes containing a
    // zero, a 64-bit unsigned value above the 32-bit range, and an invalid QVariant.
    sent.results = {QStringLiteral("Grüße"), true, 42, 2.5, QByteArray("\x00\x01", 2),
                    QVariant::fromValue<quint64>(0xFFFFFFFFFFull), QVariant()};
    MrvIPCCommand read;
    ASSERT_TRUE(MrvIPCTools::parseReply(MrvIPCTools::replyPayload(sent), read));
    EXPECT_EQ(read.result, -3);
    EXPECT_EQ(read.results, sent.results);
    // The type must survive as ULongLong, not just the number, because QVariant equality can match
    // values across numeric types.
    EXPECT_EQ(read.results[5].userType(), int(QMetaType::ULongLong));
}

// Payloads from another process that must be refused without touching the command.
TEST(IpcWireTest, ForeignPayloadsAreRefused)
{
    // The first four cases cut or pad this payload. The rest build their own bytes: a count of
    // 0x7FFFFFFF with no values, a nested list, a user type named by a string, and a string
    // announcing far more bytes than follow.
    const QByteArray valid = rawPayload(5, 1, [](QDataStream& s) { s << QVariant(QStringLiteral("x")); });
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {
        {"empty", QByteArray()},
        {"code only", valid.left(4)},
        {"value cut off", valid.left(valid.size() - 1)},
        {"trailing bytes", valid + QByteArray(1, 'z')},
        {"count far beyond the data", rawPayload(5, 0x7FFFFFFF)},
        {"list value", rawPayload(5, 1, [](QDataStream& s) { s << QVariant(QVariantList{1, 2}); })},
        {"user type by name", rawPayload(5, 1, [](QDataStream& s) {
             // This is the QVariant stream layout written by hand: a type id, a null flag, then
             // the type's data, which for a user type is its name.
             s << quint32(QMetaType::User) << qint8(0) << QByteArray("SomeType");
         })},
        {"string length beyond the data", rawPayload(5, 1, [](QDataStream& s) {
             // A streamed QString starts with its byte length; this one claims almost 2 GiB and
             // nothing follows it.
             s << quint32(QMetaType::QString) << qint8(0) << quint32(0x7FFFFFF0);
         })},
    };
    // Each case starts from a command holding 99 and one argument, so a parser that wrote partial
    // results before failing would be caught.
    for (const auto& c : cases) {
        MrvIPCCommand cmd;
        cmd.command = 99;
        cmd.args = {QStringLiteral("kept")};
        EXPECT_FALSE(MrvIPCTools::parseRequest(c.payload, cmd)) << c.what;
        EXPECT_EQ(cmd.command, 99) << c.what;
        EXPECT_EQ(cmd.args, QList<QVariant>({QStringLiteral("kept")})) << c.what;
    }
}
