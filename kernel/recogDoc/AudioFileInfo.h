#pragma once

#include <QString>

// The audio file a recognition document was made from, as it was read.
class AudioFileInfo
{
public:
    QString fileName;   // without directory
    QString absDir;     // absolute directory when the file was read or found
    QString relDir;     // relative to the project file's directory; empty when there is none
    QString md5;        // lower-case hexadecimal digest of the whole file
    int numChannels = 0;  // 1 mono, 2 stereo
    int numSamples = 0;   // per channel
    int sampleRate = 0;   // Hz
    bool hasVocals = false;
};
