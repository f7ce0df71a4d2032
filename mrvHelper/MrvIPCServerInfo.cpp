/*
 * Tells whether a registered server entry still has its executable on disk, formats an entry as
 * text, and finds an entry by its version.
 */
#include "mrvHelper/MrvIPCServerInfo.h"

#include <QFile>

namespace MrvHelper {

bool MrvIPCServerInfo::exists() const
{
    return !exePath.isEmpty() && QFile::exists(exePath);
}

QString MrvIPCServerInfo::toString() const
{
    return QStringLiteral("version = %1, exePath = %2").arg(version, exePath);
}

int find(const QList<MrvIPCServerInfo>& servers, const QString& version)
{
    for (int i = 0; i < servers.size(); ++i)
        if (servers[i].version == version)
            return i;
    return -1;
}

} // namespace MrvHelper
