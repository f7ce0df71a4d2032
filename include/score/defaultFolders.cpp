/*
 * Builds the export folder path from the documents location and product name.
 */
#include "score/defaultFolders.h"

#include "identity.h"

#include <QStandardPaths>

QString defaultExportDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + PRG_NAME;
}
