#pragma once

#include <QStringList>

// The file types of one document type: the suffixes (without dot) it opens and saves and the
// matching file-dialog filters.
class DocFileInfo
{
public:
    QStringList loadExts;
    QStringList loadFilters;
    QStringList saveExts;
    QStringList saveFilters;

    // Suffixes compare without case: "MP3" is an mp3 file.
    bool canLoad(const QString& suffix) const { return loadExts.contains(suffix, Qt::CaseInsensitive); }
    bool canSave(const QString& suffix) const { return saveExts.contains(suffix, Qt::CaseInsensitive); }
};
