/*
 * Dispatches on the file suffix, compared case-insensitively, to the WAV or MP3 reader, and
 * reports any other suffix as unsupported.
 */
#include "wave/CAudioFileIO.h"

#include "wave/CMp3FileIO.h"
#include "wave/CWaveFileIO.h"

#include <QCoreApplication>

bool CAudioFileIO::createWavePoolFromAudioFile(const QString& fileName, bool stereo, CWavePool*& pool0,
                                               CWavePool*& pool1, QString& err, CBackgrWorkProt* prot,
                                               bool withCoderDelay)
{
    if (fileName.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return CWaveFileIO::createWavePoolFromWavFile(fileName, stereo, pool0, pool1, err, prot);
    if (fileName.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return CMp3FileIO::createWavePoolFromMp3File(fileName, stereo, pool0, pool1, err, prot, withCoderDelay);
    // An unknown suffix still follows the reader contract: both pools are null and err holds a
    // translated message.
    pool0 = nullptr;
    pool1 = nullptr;
    err = QCoreApplication::translate("CAudioFileIO", "Fehler beim Lesen von Audio-Datei '%1': Nicht unterstütztes Format.")
              .arg(fileName);
    return false;
}
