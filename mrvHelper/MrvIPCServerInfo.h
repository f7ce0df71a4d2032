#pragma once
// One registered IPC server of a sibling program: the version it registered under and its executable.

#include <QList>
#include <QString>

namespace MrvHelper {

struct MrvIPCServerInfo
{
    QString version;
    // Absolute path with "/" as separator once read back from the registry.
    QString exePath;

    // A path is set and a file exists there.
    bool exists() const;
    QString toString() const;
};

// Index of the first entry registered under the version, -1 when there is none.
int find(const QList<MrvIPCServerInfo>& servers, const QString& version);

} // namespace MrvHelper
