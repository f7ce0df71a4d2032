#pragma once
// MP3 files, decoded by the LAME library bound at run time.
#include <QString>

class CWavePool;
class CBackgrWorkProt;

class CMp3FileIO {
public:
    // The pools hold the music as recorded: when the encoder's info frame gives its delay and
    // padding, the samples the encoder and the decoder added before and after it are left out.
    // withCoderDelay keeps them, and a frame of silence for the info frame, as older versions
    // read MP3 files (projects made then know their audio by that length).
    static bool createWavePoolFromMp3File(const QString& fileName, bool stereo, CWavePool*& pool0,
                                          CWavePool*& pool1, QString& err, CBackgrWorkProt* prot,
                                          bool withCoderDelay = false);
};
