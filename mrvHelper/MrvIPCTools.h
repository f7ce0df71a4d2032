#pragma once
// What both ends of the local IPC between the maker's programs share: the registry of servers in
// the user's settings, the server names, and the framing of request and reply blocks.
//
// A block is a 4-byte payload length (signed, host byte order) followed by the payload, a
// QDataStream of version 17: a code (int32) and a list of values (uint32 count, then each value as
// a QVariant). Requests carry the command code and its arguments, replies the result code and the
// result values.
//
// Blocks come from other processes, so the readers here treat them as outside input: a length
// beyond kMaxBlockSize or below zero is refused, values are read only of the plain types the
// commands use (no containers, no user types), and a payload that does not parse is reported
// instead of being half applied.

#include "mrvHelper/MrvIPCCommand.h"

#include <QByteArray>
#include <QString>

class QLocalSocket;
class QSettings;

namespace MrvHelper {

class MrvIPCTools
{
public:
    // Largest payload either side accepts. Requests carry file paths, titles and small selections.
    static constexpr qint32 kMaxBlockSize = 16 * 1024 * 1024;
    static constexpr int kWaitMsec = 30000;

    enum class BlockState { Incomplete, Complete, Invalid };

    // A settings store of the organisation for the program (sub empty) or for "prg.sub";
    // the caller deletes it.
    static QSettings* settingsForPrg(const QString& prg, const QString& sub);
    static QString serverNameForPrg(const QString& prg, const QString& version);

    // Enters the program and version in the registry: the version joins "IPCServers" once, becomes
    // "CurrentVersion", and its "ExePath" names the running executable.
    static void registerServer(const QString& prg, const QString& version);

    // Length prefix and payload in one write, then a flush.
    static void sendBlock(QLocalSocket* socket, const QByteArray& payload);

    // Without waiting: whether a whole block is buffered, and its payload length. A block whose
    // length is out of range is Invalid; the connection cannot be read any further then.
    static BlockState bufferedBlock(QLocalSocket* socket, qint32* payloadSize = nullptr);

    // Waits until a whole block has arrived and reads its payload. Each wait for more bytes lasts at
    // most msecPerWait; false when the peer went silent or away, or sent an invalid length.
    static bool waitForBlock(QLocalSocket* socket, int msecPerWait = kWaitMsec);
    static bool readBlock(QLocalSocket* socket, QByteArray& payload, int msecPerWait = kWaitMsec);

    // Payloads of requests and replies.
    static QByteArray requestPayload(const MrvIPCCommand& cmd);
    static QByteArray replyPayload(const MrvIPCCommand& cmd);
    // False for a payload that is truncated, carries trailing bytes or values of another type;
    // the command then keeps its code and lists as they were.
    static bool parseRequest(const QByteArray& payload, MrvIPCCommand& cmd);
    static bool parseReply(const QByteArray& payload, MrvIPCCommand& cmd);
};

} // namespace MrvHelper
