/*
 * Holds what clients and servers share: the location of a program's registry in the user's
 * settings, the socket name for a program and version, and the wire format. A message is a block
 * made of a 32-bit length in host byte order followed by a QDataStream payload holding a code and
 * a list of QVariants. A request carries command and args, and a reply carries result and results
 * in the same layout. Reading checks the announced length against kMaxBlockSize and the value
 * count against the bytes present before anything is reserved. It also accepts only plain value
 * types.
 */
#include "mrvHelper/MrvIPCTools.h"

#include "identity.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QSettings>
#include <QtEndian>

#include <cstring>

namespace MrvHelper {

namespace {

// Both ends write and read with this one fixed stream version, so the payload layout does not
// depend on the Qt version either program was built with.
const int kStreamVersion = QDataStream::Qt_5_6;
// A value on the wire is at least its type id (4 bytes) and its null flag (1 byte).
const int kMinVariantSize = 5;

// The value types the commands exchange. Containers and user types are refused: their readers
// reserve memory by the announced count before checking it against the data.
bool isAllowedValueType(quint32 typeId)
{
    switch (typeId) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

QByteArray codeAndValues(qint32 code, const QList<QVariant>& values)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // A QList<QVariant> is written as a 32-bit count followed by each value, which
    // parseCodeAndValues reads back item by item.
    out << code << values;
    return payload;
}

bool parseCodeAndValues(const QByteArray& payload, qint32& code, QList<QVariant>& values)
{
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(kStreamVersion);

    qint32 readCode = 0;
    quint32 count = 0;
    in >> readCode >> count;
    // Each value takes at least 5 bytes, so a count above the remaining bytes divided by 5 cannot
    // be true. With 23 bytes left, at most 4 values fit, and a count of 5 is refused before
    // reserve() acts on it.
    if (in.status() != QDataStream::Ok || count > quint32(buffer.bytesAvailable() / kMinVariantSize))
        return false;

    QList<QVariant> readValues;
    readValues.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        // The type id is peeked before QDataStream reads the value, so a refused type never
        // reaches its reader; QDataStream writes the id big-endian.
        const QByteArray typeBytes = buffer.peek(4);
        if (typeBytes.size() < 4 || !isAllowedValueType(qFromBigEndian<quint32>(typeBytes.constData())))
            return false;
        QVariant value;
        in >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        readValues.append(value);
    }
    // Any bytes left after the last value make the payload invalid.
    if (!buffer.atEnd())
        return false;
    // The outputs are written only on success, so a failed parse leaves code and values as they
    // were.
    code = readCode;
    values = readValues;
    return true;
}

bool isValidPayloadSize(qint32 n)
{
    return n >= 0 && n <= MrvIPCTools::kMaxBlockSize;
}

} // namespace

QSettings* MrvIPCTools::settingsForPrg(const QString& prg, const QString& sub)
{
    // An empty sub names the program's own settings; program x with sub 8 gives application x.8.
    // The caller owns the returned object.
    const QString application = sub.isEmpty() ? prg : prg + QLatin1Char('.') + sub;
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, ORG_NAME, application);
}

QString MrvIPCTools::serverNameForPrg(const QString& prg, const QString& version)
{
    // Joins organisation, program and version with dots; client and server must agree on all
    // three.
    return ORG_NAME + QLatin1Char('.') + prg + QLatin1Char('.') + version;
}

void MrvIPCTools::registerServer(const QString& prg, const QString& version)
{
    {
        QScopedPointer<QSettings> settings(settingsForPrg(prg, QString()));
        QStringList versions = settings->value(QStringLiteral("IPCServers")).toString().split(
            QLatin1Char(','), Qt::SkipEmptyParts);
        if (!versions.contains(version)) {
            versions.append(version);
            settings->setValue(QStringLiteral("IPCServers"), versions.join(QLatin1Char(',')));
        }
        // The registering version becomes current whether or not it was already listed, so the
        // program that registered last wins.
        settings->setValue(QStringLiteral("CurrentVersion"), version);
    }
    QScopedPointer<QSettings> settings(settingsForPrg(prg, version));
    // The path is stored with native separators, and availableServers turns backslashes back into
    // "/".
    settings->setValue(QStringLiteral("ExePath"), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

void MrvIPCTools::sendBlock(QLocalSocket* socket, const QByteArray& payload)
{
    const qint32 n = qint32(payload.size());
    QByteArray block(int(sizeof(n)), Qt::Uninitialized);
    // The length is copied in host byte order, and readers on the same machine use that order as
    // well.
    std::memcpy(block.data(), &n, sizeof(n));
    block.append(payload);
    socket->write(block);
    socket->flush();
}

MrvIPCTools::BlockState MrvIPCTools::bufferedBlock(QLocalSocket* socket, qint32* payloadSize)
{
    qint32 n = 0;
    // With fewer than 4 bytes buffered, the length itself has not arrived yet.
    if (socket->bytesAvailable() < qint64(sizeof(n)))
        return BlockState::Incomplete;
    // The length is peeked, not read, so an incomplete block stays whole in the buffer for the
    // next call.
    const QByteArray head = socket->peek(sizeof(n));
    std::memcpy(&n, head.constData(), sizeof(n));
    if (!isValidPayloadSize(n))
        return BlockState::Invalid;
    if (payloadSize)
        *payloadSize = n;
    // A block is complete once the 4 length bytes and n payload bytes are buffered; n = 10 needs
    // 14 bytes.
    return socket->bytesAvailable() >= qint64(sizeof(n)) + n ? BlockState::Complete : BlockState::Incomplete;
}

bool MrvIPCTools::waitForBlock(QLocalSocket* socket, int msecPerWait)
{
    for (;;) {
        switch (bufferedBlock(socket)) {
        case BlockState::Complete:
            return true;
        case BlockState::Invalid:
            return false;
        case BlockState::Incomplete:
            // Each wait is bounded on its own and starts over whenever some bytes arrive, so a
            // reply arriving in parts can take longer than msecPerWait in total.
            if (!socket->waitForReadyRead(msecPerWait))
                return false;
            break;
        }
    }
}

bool MrvIPCTools::readBlock(QLocalSocket* socket, QByteArray& payload, int msecPerWait)
{
    qint32 n = 0;
    // bufferedBlock is asked again only to learn n.
    if (!waitForBlock(socket, msecPerWait) || bufferedBlock(socket, &n) != BlockState::Complete)
        return false;
    socket->skip(sizeof(n));
    payload = socket->read(n);
    // Reading fewer bytes than announced counts as failure.
    return payload.size() == n;
}

QByteArray MrvIPCTools::requestPayload(const MrvIPCCommand& cmd)
{
    return codeAndValues(cmd.command, cmd.args);
}

QByteArray MrvIPCTools::replyPayload(const MrvIPCCommand& cmd)
{
    return codeAndValues(cmd.result, cmd.results);
}

bool MrvIPCTools::parseRequest(const QByteArray& payload, MrvIPCCommand& cmd)
{
    // Requests and replies share one layout; only the fields they fill differ.
    return parseCodeAndValues(payload, cmd.command, cmd.args);
}

bool MrvIPCTools::parseReply(const QByteArray& payload, MrvIPCCommand& cmd)
{
    return parseCodeAndValues(payload, cmd.result, cmd.results);
}

} // namespace MrvHelper
