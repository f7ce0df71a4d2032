/*
 * Always fails on this platform. Both pools come back null, and err holds a translated message
 * that only Windows reads media files.
 */
#include "wave/CMediaFileIO.h"

#include <QCoreApplication>

bool CMediaFileIO::createWavePoolFromMediaFile(const QString&, bool, CWavePool*& pool0, CWavePool*& pool1,
                                               QString& err, CBackgrWorkProt*)
{
    pool0 = nullptr;
    pool1 = nullptr;
    err = QCoreApplication::translate("CMediaFileIO", "Lesen von Media-Dateien wird nur auf der Windows-Plattform unterstützt.");
    return false;
}
