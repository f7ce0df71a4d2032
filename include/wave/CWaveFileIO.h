#pragma once
// WAV files: the system's own RIFF reader (8- and 16-bit integer PCM, 32-bit float; mono or
// stereo) and a PCM writer.
#include <QString>

class CWavePool;
class CBackgrWorkProt;

class CWaveFileIO {
public:
    static bool createWavePoolFromWavFile(const QString& fileName, bool stereo, CWavePool*& pool0,
                                          CWavePool*& pool1, QString& err, CBackgrWorkProt* prot);

    // pool1 null writes mono, otherwise stereo with pool0 left. An existing file is replaced only
    // when the new one has been written completely.
    static bool writeWavePoolToWavFile(CWavePool* pool0, CWavePool* pool1, const QString& fileName,
                                       bool sixteenBit, QString& err);
};
