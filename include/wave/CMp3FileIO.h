#pragma once
// MP3 files, decoded by the LAME library bound at run time.
#include <QString>

class CWavePool;
class CBackgrWorkProt;

class CMp3FileIO {
public:
    static bool createWavePoolFromMp3File(const QString& fileName, bool stereo, CWavePool*& pool0,
                                          CWavePool*& pool1, QString& err, CBackgrWorkProt* prot);
};
