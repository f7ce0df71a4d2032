#pragma once
// Turns an audio file into one or two sample pools, chosen by the file name's suffix.
// Every reader has the same contract: on success pool0 holds a new pool owned by the caller
// (with stereo set and a two-channel file pool0 is left and pool1 right, otherwise pool1 stays
// null); on failure both are null and err holds the message, "CANCEL" when the user cancelled.
// A null protocol means no progress and no cancel.
#include <QString>

class CWavePool;
class CBackgrWorkProt;

class CAudioFileIO {
public:
    // withCoderDelay: MP3 files as older versions read them (CMp3FileIO).
    static bool createWavePoolFromAudioFile(const QString& fileName, bool stereo, CWavePool*& pool0,
                                            CWavePool*& pool1, QString& err, CBackgrWorkProt* prot,
                                            bool withCoderDelay = false);
};
