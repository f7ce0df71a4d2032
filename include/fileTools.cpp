/*
 * File, folder and text helpers that report failure through their results. Reading goes through
 * readAll, which repeats reads until the requested size is filled. Both buffer writers go through
 * writeWhole, which hands the bytes to saveAtomically, so a target is replaced only with complete
 * content. The MrvHelper functions forward to the global ones or add string tools for trimming,
 * shortening and numbering names apart.
 */
#include "fileTools.h"

#include "atomicSave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <stdexcept>

QString getModuleDirPath(bool useArgument, int levelsUp, bool* fromArgument)
{
  if (fromArgument)
    *fromArgument = false;
  if (useArgument) {
    const QString key = "-moduleDir=";
    // Scans every argument, the program path included. The first match wins, and the text after
    // the key is returned as the path, even when it is empty.
    for (const QString& arg : QCoreApplication::arguments()) {
      if (arg.startsWith(key)) {
        if (fromArgument)
          *fromArgument = true;
        return arg.mid(key.size());
      }
    }
  }
  QDir dir(QCoreApplication::applicationDirPath());
  for (int i = 0; i < levelsUp; ++i)
    dir.cdUp();
  return dir.path();
}

QDir getModuleDir(bool useArgument, int levelsUp, bool* fromArgument)
{
  return QDir(getModuleDirPath(useArgument, levelsUp, fromArgument));
}

namespace {

// Reads the rest of the device into out[0..size) in as many reads as it takes.
bool readAll(QIODevice& device, char* out, qint64 size)
{
  qint64 done = 0;
  // A read of 0 (early end) or -1 (error) fails the whole read, so a file that shrinks while being
  // read is never returned short.
  while (done < size) {
    const qint64 n = device.read(out + done, size - done);
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

bool writeWhole(const QString& path, const char* data, qint64 size)
{
  // An empty buffer writes nothing and still succeeds, which leaves an empty target file.
  // Otherwise the single write must take every byte.
  return saveAtomically(path, [&](QIODevice& file) { return size == 0 || file.write(data, size) == size; });
}

} // namespace

bool readFileToBuf(const QString& path, std::vector<unsigned char>& buf)
{
  buf.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const qint64 size = file.size();
  // Checks the size against what the vector can hold before resizing, so an oversized file fails
  // here rather than through an exception.
  if (quint64(size) > quint64(buf.max_size()))
    return false;
  // Allocation failures become false, so the caller sees a failed read instead of an exception.
  try {
    buf.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (!readAll(file, reinterpret_cast<char*>(buf.data()), size)) {
    // Also releases the memory, so a failed read of a large file does not keep its buffer.
    buf.clear();
    buf.shrink_to_fit();
    return false;
  }
  return true;
}

bool writeFileFromBuf(const QString& path, const std::vector<unsigned char>& buf)
{
  return writeWhole(path, reinterpret_cast<const char*>(buf.data()), qint64(buf.size()));
}

QString md5FromFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  QCryptographicHash hash(QCryptographicHash::Md5);
  // addData reads the whole file, and any read error returns empty rather than a digest of part of
  // the file.
  if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
    return QString();
  return QString::fromLatin1(hash.result().toHex());
}

QString fileNameWithoutSuffix(const QString& name)
{
  const int dot = name.lastIndexOf('.');
  if (dot < 0)
    return name;
  // Backslashes count as separators too. In "a.b/c" the dot (index 1) lies before the separator
  // (index 3), so the name comes back unchanged, while "a/b.c" gives "a/b".
  const int separator = QString(name).replace('\\', '/').lastIndexOf('/');
  return dot > separator ? name.left(dot) : name;
}

QString buildTempFileName(const QDir& dir, const QString& prefix, const QString& suffix)
{
  for (int number = 0; number >= 0; ++number) {
    const QString path = dir.filePath(prefix + QString("%1").arg(number) + suffix);
    QFile file(path);
    // NewOnly fails when the name exists, so the test and the reservation happen in one step, with
    // no gap in which another process could take the name.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return path;
    // Taken (also by a dangling link): try the next number; anything else will not get better.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
      return QString();
  }
  return QString();
}

void trimRight(QString& s, const QString& chars)
{
  int end = s.size();
  // An empty chars removes nothing, and a string made only of chars becomes empty.
  while (end > 0 && chars.contains(s[end - 1]))
    --end;
  s.truncate(end);
}

namespace MrvHelper {

QString moduleDirPath(bool useArgument, int levelsUp, bool* fromArgument)
{
  return getModuleDirPath(useArgument, levelsUp, fromArgument);
}

QDir moduleDir(bool useArgument, int levelsUp, bool* fromArgument)
{
  return getModuleDir(useArgument, levelsUp, fromArgument);
}

bool writeFileFromBuf(const QString& path, const QByteArray& data)
{
  return writeWhole(path, data.constData(), data.size());
}

bool compareFiles(const QString& path1, const QString& path2, bool* error)
{
  if (error)
    *error = false;
  QFile file1(path1), file2(path2);
  // Only a failed open counts as an error. Different sizes afterwards just return false with error
  // left false.
  if (!file1.open(QIODevice::ReadOnly) || !file2.open(QIODevice::ReadOnly)) {
    if (error)
      *error = true;
    return false;
  }
  if (file1.size() != file2.size())
    return false;
  // Both files are read wholly into memory for the comparison.
  return file1.readAll() == file2.readAll();
}

void trimLeft(QString& s, const QString& chars)
{
  int start = 0;
  while (start < s.size() && chars.contains(s[start]))
    ++start;
  s.remove(0, start);
}

void trimRight(QString& s, const QString& chars)
{
  ::trimRight(s, chars);
}

QString limitString(const QString& s, int maxLength, const QString& separator)
{
  // The separator is added only when s is actually cut.
  if (maxLength >= s.size())
    return s;
  // The kept characters are split with the odd one at the front. For "abcdefghij", maxLength 7 and
  // separator "..." this keeps 4, two at the head and two at the tail, giving "ab...ij". A
  // separator as long as maxLength or longer leaves keep at 0, so only the separator is returned.
  const int keep = std::max(0, maxLength - int(separator.size()));
  const int head = (keep + 1) / 2;
  return s.left(head) + separator + s.right(keep - head);
}

QString calcUniqueStr(const QString& base, const QStringList& list, const QString& prefix, const QString& suffix,
                      int startNumber, int first, int last, bool numberAlways)
{
  // With first -1 the whole list is searched. Otherwise isFree clips the range to the list, and an
  // empty range (last < first) makes every candidate free.
  if (first == -1) {
    first = 0;
    last = list.size() - 1;
  }
  const auto isFree = [&](const QString& candidate) {
    for (int i = std::max(first, 0); i <= last && i < list.size(); ++i)
      if (list[i] == candidate)
        return false;
    return true;
  };
  if (!numberAlways && isFree(base))
    return base;
  // Distinct numbers give distinct candidates, and each entry in the range blocks at most one of
  // them. A free name is therefore found within one more try than the range has entries.
  for (int number = startNumber;; ++number) {
    const QString candidate = base + prefix + QString("%1").arg(number) + suffix;
    if (isFree(candidate))
      return candidate;
  }
}

void calcUniqueList(QStringList& list, const QString& prefix, const QString& suffix, int startNumber,
                    bool numberAlways)
{
  for (int i = 0; i < list.size(); ++i)
    list[i] = calcUniqueStr(list[i], list, prefix, suffix, startNumber, 0, i - 1, numberAlways);
}

} // namespace MrvHelper
