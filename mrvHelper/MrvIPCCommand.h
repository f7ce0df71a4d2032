#pragma once
// One request to a sibling program's IPC server and, after the exchange, its reply.

#include <QList>
#include <QVariant>

namespace MrvHelper {

struct MrvIPCCommand
{
    // Command code; each server defines its own codes.
    qint32 command = 0;
    QList<QVariant> args;
    // Written by the server: 0 means done; our own server answers 1 for a code it does not know.
    qint32 result = 0;
    QList<QVariant> results;
};

} // namespace MrvHelper
