#pragma once

#include <QString>

class CArchive;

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

    // Name and directories of the audio path; relDir only when the project path is given and
    // the audio can be reached from the project's folder by a relative path ("." beside it).
    void setFileNameAndPaths(const QString& audioPath, const QString& projectPath);
    // Where to look for the audio file, cleaned: 0 beside the project, 1 along relDir (as 0
    // when there is none), any other kind at absDir.
    QString fileSearchPath(int kind, const QString& projectPath) const;

    // Version 1; a newer version throws WrongVersionException. A loaded file name is reduced to
    // its bare name: a project received from elsewhere must not lead the search for its audio
    // file to other paths than the folders above.
    void serialize(CArchive& ar);

    // The last component of a stored name; empty for a name that names no file ("..").
    static QString bareFileName(const QString& name);
};
