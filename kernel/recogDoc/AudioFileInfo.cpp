/*
 * Records where a recording's audio file lies and restores that record from a project archive.
 * setFileNameAndPaths splits a path into bare name, absolute folder and project-relative folder,
 * and fileSearchPath rebuilds one candidate path from these. serialize reads or writes every field
 * in one fixed order and strips any folder from a loaded name.
 */
#include "kernel/recogDoc/AudioFileInfo.h"

#include "CArchive.h"

#include <QDir>
#include <QFileInfo>

void AudioFileInfo::setFileNameAndPaths(const QString& audioPath, const QString& projectPath)
{
    const QFileInfo audio(audioPath);
    fileName = audio.fileName();
    absDir = audio.path();
    relDir.clear();
    if (projectPath.isEmpty())
        return;
    const QString rel = QFileInfo(projectPath).dir().relativeFilePath(audioPath);
    // A path on another drive comes back absolute and leaves relDir empty; "/p/a/x.wav" with
    // project "/p/q.mrvnp" gives "a".
    if (QDir::isRelativePath(rel))
        relDir = QFileInfo(rel).path();
}

QString AudioFileInfo::fileSearchPath(int kind, const QString& projectPath) const
{
    const QDir projectDir = QFileInfo(projectPath).dir();
    switch (kind) {
    case 0:
        return QDir::cleanPath(projectDir.filePath(fileName));
    case 1:
        if (relDir.isEmpty())
            return fileSearchPath(0, projectPath);
        return QDir::cleanPath(projectDir.filePath(relDir + "/" + fileName));
    default:
        return QDir::cleanPath(QDir(absDir).filePath(fileName));
    }
}

void AudioFileInfo::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serString(ar, fileName);
    serString(ar, absDir);
    serString(ar, relDir);
    serString(ar, md5);
    serInt32(ar, numChannels);
    serInt32(ar, numSamples);
    serInt32(ar, sampleRate);
    serBool8(ar, hasVocals);
    if (!ar.isStoring())
        fileName = bareFileName(fileName);
}

QString AudioFileInfo::bareFileName(const QString& name)
{
    const QString bare = QFileInfo(name).fileName();
    return bare == QLatin1String(".") || bare == QLatin1String("..") ? QString() : bare;
}
