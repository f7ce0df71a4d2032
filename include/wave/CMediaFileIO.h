#pragma once
// Reader for other media formats; they are not supported on this platform.
#include <QString>

class CWavePool;
class CBackgrWorkProt;

class CMediaFileIO {
public:
    static bool createWavePoolFromMediaFile(const QString& fileName, bool stereo, CWavePool*& pool0,
                                            CWavePool*& pool1, QString& err, CBackgrWorkProt* prot);
};
