#pragma once

// File, directory and text functions. None of them ends the process: failures are
// reported by the result (false, an empty string, an empty buffer).

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <vector>

// The folder of the installed program: the value of the first command-line argument
// "-moduleDir=<path>" when useArgument is set and there is one (fromArgument then true),
// else the executable's folder, levelsUp folders higher.
QString getModuleDirPath(bool useArgument = true, int levelsUp = 0, bool* fromArgument = nullptr);
QDir getModuleDir(bool useArgument = true, int levelsUp = 0, bool* fromArgument = nullptr);

// The whole file into buf; false (and buf empty) when it cannot be opened, read
// completely, or held in memory.
bool readFileToBuf(const QString& path, std::vector<unsigned char>& buf);
// Replaces the file's content with buf. The new content is written beside the file
// and moved over it only when complete, so a failed write leaves the old file intact.
bool writeFileFromBuf(const QString& path, const std::vector<unsigned char>& buf);
// MD5 digest of the file's content as 32 lower-case hex digits; empty on failure.
QString md5FromFile(const QString& path);

// The name without its last suffix; a dot inside a folder name is no suffix.
QString fileNameWithoutSuffix(const QString& name);
// Creates a new empty file dir/<prefix><number><suffix> with the first number from 0
// on whose name is free, and returns its path. The file is created exclusively, so
// two callers never get the same name; the caller owns (and removes) the file.
// Empty when no file can be created in the folder.
QString buildTempFileName(const QDir& dir, const QString& prefix, const QString& suffix);

// Removes characters that occur in chars from the end of s ("1.500", "0" -> "1.5").
void trimRight(QString& s, const QString& chars);

namespace MrvHelper {

QString moduleDirPath(bool useArgument = true, int levelsUp = 0, bool* fromArgument = nullptr);
QDir moduleDir(bool useArgument = true, int levelsUp = 0, bool* fromArgument = nullptr);
bool writeFileFromBuf(const QString& path, const QByteArray& data);
// Whether both files have the same content; error is set when either cannot be read.
bool compareFiles(const QString& path1, const QString& path2, bool* error = nullptr);
void trimLeft(QString& s, const QString& chars);
void trimRight(QString& s, const QString& chars);
// s shortened in its middle to maxLength characters, the separator marking the cut.
QString limitString(const QString& s, int maxLength, const QString& separator);
// The first of base (unless numberAlways) and base + prefix + number + suffix, numbers
// from startNumber on, that equals no entry list[first..last]; first = -1 searches all.
QString calcUniqueStr(const QString& base, const QStringList& list, const QString& prefix, const QString& suffix,
                      int startNumber, int first, int last, bool numberAlways);
// Makes every entry unique against the entries before it.
void calcUniqueList(QStringList& list, const QString& prefix, const QString& suffix, int startNumber,
                    bool numberAlways);

} // namespace MrvHelper
