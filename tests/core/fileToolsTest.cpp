/*
 * Checks the file and text helpers: whole-file reads and writes into byte vectors, MD5 digests,
 * finding the module folder from the command line, comparing files, stripping suffixes, creating
 * numbered temporary files, and trimming, shortening and making names unique. Each test builds its
 * files in a fresh QTemporaryDir, so no test depends on another. Several checks run a free
 * function and its MrvHelper counterpart on the same input to show both give the same result. The
 * large-file read runs in a death-test child, because that process lowers its own address-space
 * limit.
 */
#include "fileTools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test records
// the failure and keeps running.
void writeText(const QString& path, const QByteArray& content)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray readText(const QString& path)
{
  QFile f(path);
  // The "<missing>" marker differs from anything the tests write, so an unopenable file never
  // equals the expected text, not even an empty QByteArray.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Caps the address space at 1 GiB above what the process uses, reads the file and
// exits 0 when the read failed cleanly.
[[noreturn]] void readUnderMemoryCap(const QString& path)
{
  // The first field of /proc/self/statm is the process size in pages, taken here as 4096 bytes
  // each; for example, 50000 pages give 204800000 bytes, plus 1073741824, a cap of about 1.28 GB,
  // well below the 4 GiB file.
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t cap = rlim_t(pages) * 4096 + (rlim_t(1) << 30);
  const rlimit limit{cap, cap};
  // The soft and hard limits are both set to the cap, so the process cannot raise them again, and
  // a buffer for the whole file cannot be allocated.
  setrlimit(RLIMIT_AS, &limit);
  std::vector<unsigned char> buf;
  const bool ok = readFileToBuf(path, buf);
  // The exit code is 0 only when the read reported failure and left the buffer empty; a 3-byte
  // "success" or a partial buffer exits 1.
  std::exit(!ok && buf.empty() ? 0 : 1);
}

} // namespace

TEST(FileToolsModuleDir, ArgumentWinsOverTheExecutablesFolder)
{
  char arg0[] = "prog";
  char other[] = "-x";
  char moduleArg[] = "-moduleDir=/opt/x";
  {
    char* argv[] = {arg0, other, moduleArg, nullptr};
    int argc = 3;
    // Each block makes its own QCoreApplication because the arguments are read from the
    // application object, and Qt allows only one such object at a time, so the blocks are scoped.
    QCoreApplication app(argc, argv);
    bool flag = false;
    // The flag reports whether the argument supplied the path: true here, false in both fallbacks.
    EXPECT_EQ(getModuleDirPath(true, 2, &flag), "/opt/x");
    EXPECT_TRUE(flag);
    EXPECT_EQ(MrvHelper::moduleDir(true, 0, &flag).path(), "/opt/x");
    // Not asked to look at the arguments: the executable's folder.
    EXPECT_EQ(getModuleDirPath(false, 0, &flag), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(flag);
  }
  {
    char* argv[] = {arg0, other, nullptr};
    int argc = 2;
    QCoreApplication app(argc, argv);
    bool flag = true;
    // Without the argument, passing 2 gives the executable's folder after two cdUp calls, and
    // passing 0, below, gives the folder itself; a null flag pointer is accepted.
    QDir up(QCoreApplication::applicationDirPath());
    up.cdUp();
    up.cdUp();
    EXPECT_EQ(getModuleDirPath(true, 2, &flag), up.path());
    EXPECT_FALSE(flag);
    EXPECT_EQ(getModuleDir(true, 0, nullptr).path(), QDir(QCoreApplication::applicationDirPath()).path());
  }
}

TEST(FileToolsWhole, ReadWriteAndDigest)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString empty = dir.filePath("empty.bin"), data = dir.filePath("data.bin"), missing = dir.filePath("no.bin");
  writeText(empty, "");

  // The buffer starts as {1, 2}, so each check shows that the read clears it, both on success with
  // the empty file and on failure with the missing one.
  std::vector<unsigned char> buf{1, 2};
  EXPECT_TRUE(readFileToBuf(empty, buf));
  EXPECT_TRUE(buf.empty());
  buf = {1, 2};
  EXPECT_FALSE(readFileToBuf(missing, buf));
  EXPECT_TRUE(buf.empty());

  const std::vector<unsigned char> content{0, 255, 10, 13, 'a'};
  EXPECT_TRUE(writeFileFromBuf(data, content));
  EXPECT_TRUE(readFileToBuf(data, buf));
  EXPECT_EQ(buf, content);
  EXPECT_TRUE(writeFileFromBuf(data, {}));
  EXPECT_EQ(readText(data), QByteArray()); // an existing file is truncated

  // md5FromFile returns a lowercase hex digest, and any path it cannot read, including a missing
  // file, returns an empty string instead.
  EXPECT_EQ(md5FromFile(empty), "d41d8cd98f00b204e9800998ecf8427e");
  writeText(data, "abc");
  EXPECT_EQ(md5FromFile(data), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5FromFile(missing), "");
  EXPECT_EQ(md5FromFile(dir.path()), ""); // a folder cannot be read as a file
}

TEST(FileToolsDeathTest, FileBeyondFourGigabytesIsNeverReadShort)
{
  // A sparse file of 4 GiB + 3 bytes. Its size must not be cut to 32 bits (which
  // would "succeed" with 3 bytes): with the address space capped below the file
  // size, the read has to fail with an empty buffer instead.
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's allocator aborts where operator new would throw";
#endif
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.bin");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize extends the file without writing data, so where the file system supports holes the
    // file uses almost no disk space.
    ASSERT_TRUE(f.resize((qint64(1) << 32) + 3));
  }
  // EXPECT_EXIT runs the call in a child process, so the lowered memory limit never affects the
  // tests that follow.
  EXPECT_EXIT(readUnderMemoryCap(path), testing::ExitedWithCode(0), "");
}

TEST(FileToolsWhole, WriteFailuresAreReported)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.txt");
  writeText(path, "good");
  // Writing into a folder that does not exist fails without touching anything.
  EXPECT_FALSE(writeFileFromBuf(dir.filePath("none/keep.txt"), std::vector<unsigned char>{1}));
  // The MrvHelper form takes a string literal here instead of a byte vector; the missing folder
  // makes it fail as well.
  EXPECT_FALSE(MrvHelper::writeFileFromBuf(dir.filePath("none/keep.txt"), "x"));
  EXPECT_EQ(readText(path), QByteArray("good"));
  // A folder in place of the file cannot be replaced.
  const QString folder = dir.filePath("sub");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(writeFileFromBuf(folder, std::vector<unsigned char>{1}));
  EXPECT_TRUE(MrvHelper::writeFileFromBuf(path, "better"));
  EXPECT_EQ(readText(path), QByteArray("better"));
}

TEST(FileToolsWhole, CompareFiles)
{
  QTemporaryDir dir;
  const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c"), d = dir.filePath("d");
  writeText(a, "same");
  writeText(b, "same");
  writeText(c, "sane");
  writeText(d, "same!");
  // error starts as true, so the test sees a successful comparison reset it to false.
  bool error = true;
  EXPECT_TRUE(MrvHelper::compareFiles(a, b, &error));
  EXPECT_FALSE(error);
  EXPECT_FALSE(MrvHelper::compareFiles(a, c, &error));
  // Files that differ in one byte, or only in length, compare unequal without counting as an
  // error.
  EXPECT_FALSE(MrvHelper::compareFiles(a, d, &error));
  EXPECT_FALSE(error);
  // A missing file gives false and sets error; the last call shows that the error pointer may be
  // left out.
  EXPECT_FALSE(MrvHelper::compareFiles(a, dir.filePath("missing"), &error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(MrvHelper::compareFiles(dir.filePath("missing"), a));
}

TEST(FileToolsNames, FileNameWithoutSuffix)
{
  // Only the last path component loses a suffix: a dot in a folder name is kept with either kind
  // of slash, a trailing slash means no suffix, a trailing dot is dropped, and a name that starts
  // with its only dot becomes empty.
  const struct
  {
    const char* name;
    const char* expected;
  } cases[] = {
    {"a/b.c.wav", "a/b.c"}, {"dir.d/file", "dir.d/file"}, {"dir.d\\file", "dir.d\\file"}, {".hidden", ""},
    {"plain", "plain"}, {"c:\\x\\song.mp3", "c:\\x\\song"}, {"a.b/", "a.b/"}, {"name.", "name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fileNameWithoutSuffix(c.name), QString(c.expected)) << c.name;
}

TEST(FileToolsNames, TempFileIsCreatedWithTheFirstFreeNumber)
{
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  // Numbers are tried from 0 upward, and the first name not yet on disk is returned.
  const QString first = buildTempFileName(dir, "tmp", ".xml");
  EXPECT_EQ(first, dir.filePath("tmp0.xml"));
  EXPECT_TRUE(QFile::exists(first)); // created, so the next caller cannot get it too
  EXPECT_EQ(buildTempFileName(dir, "tmp", ".xml"), dir.filePath("tmp1.xml"));

  // A link planted on the next name is skipped, never followed.
  const QString target = dir.filePath("target");
  // The link points to a target that does not exist; if tmp2.xml had been opened for creation, the
  // target would now exist.
  ASSERT_TRUE(QFile::link(target, dir.filePath("tmp2.xml")));
  EXPECT_EQ(buildTempFileName(dir, "tmp", ".xml"), dir.filePath("tmp3.xml"));
  EXPECT_FALSE(QFile::exists(target));

  std::set<QString> names;
  for (int i = 0; i < 20; ++i)
    names.insert(buildTempFileName(dir, "n", ""));
  // Twenty calls give twenty different names, because each call sees the files that the earlier
  // calls created.
  EXPECT_EQ(names.size(), 20u);

  // A folder that does not exist gives an empty QString instead of a name.
  EXPECT_EQ(buildTempFileName(QDir(dir.filePath("missing")), "tmp", ".xml"), QString());
}

TEST(FileToolsText, TrimAndLimit)
{
  // chars is a set of characters, not a substring: "xy" removes any run of x and y from that end,
  // an empty set removes nothing, and "000" can be trimmed to nothing.
  const struct
  {
    const char* s;
    const char* chars;
    const char* right;
    const char* left;
  } cases[] = {
    {"1.500", "0", "1.5", "1.500"}, {"000", "0", "", ""}, {"", "0", "", ""},
    {"xyabcyx", "xy", "xyabc", "abcyx"}, {"abc", "", "abc", "abc"},
  };
  for (const auto& c : cases) {
    QString r = c.s, m = c.s, l = c.s;
    trimRight(r, c.chars);
    MrvHelper::trimRight(m, c.chars);
    MrvHelper::trimLeft(l, c.chars);
    EXPECT_EQ(r, QString(c.right)) << c.s;
    EXPECT_EQ(m, QString(c.right)) << c.s;
    EXPECT_EQ(l, QString(c.left)) << c.s;
  }

  // The ellipsis replaces the middle, and the front keeps the extra character when the rest is
  // odd: 8 leaves 5, split 3 and 2 as "abc...ij". A limit of 3 or less gives just "...", and 4
  // keeps one leading character.
  const struct
  {
    const char* s;
    int maxLength;
    const char* expected;
  } limits[] = {
    {"abcdefghij", 7, "ab...ij"}, {"abcdefghij", 10, "abcdefghij"}, {"abcdefghij", 8, "abc...ij"},
    {"abcdefghij", 3, "..."}, {"abcdefghij", 1, "..."}, {"abcdefghij", 4, "a..."},
  };
  for (const auto& c : limits)
    EXPECT_EQ(MrvHelper::limitString(c.s, c.maxLength, "..."), QString(c.expected)) << c.maxLength;
}

TEST(FileToolsText, UniqueNames)
{
  const QStringList taken{"Voice", "Voice 2"};
  // "Voice" and "Voice 2" are taken, so the first free number is 3; a name not in the list, or one
  // that differs only in case, comes back unchanged.
  EXPECT_EQ(MrvHelper::calcUniqueStr("Voice", taken, " ", "", 2, -1, 0, false), "Voice 3");
  EXPECT_EQ(MrvHelper::calcUniqueStr("Voice", taken, " ", "", 2, 0, -1, true), "Voice 2");
  EXPECT_EQ(MrvHelper::calcUniqueStr("Bass", taken, " ", "", 2, -1, 0, false), "Bass");
  EXPECT_EQ(MrvHelper::calcUniqueStr("Voice", taken, "(", ")", 1, 1, 1, false), "Voice");
  EXPECT_EQ(MrvHelper::calcUniqueStr("voice", taken, " ", "", 2, -1, 0, false), "voice"); // case-sensitive

  // The first copy keeps its name and later duplicates are numbered from 1; with true, every entry
  // gets a number, and "B_1" becomes "B_1_1".
  QStringList list{"A", "A", "A"};
  MrvHelper::calcUniqueList(list, "_", "", 1, false);
  EXPECT_EQ(list, (QStringList{"A", "A_1", "A_2"}));
  QStringList always{"B", "B_1", "B"};
  MrvHelper::calcUniqueList(always, "_", "", 1, true);
  EXPECT_EQ(always, (QStringList{"B_1", "B_1_1", "B_2"}));
}
