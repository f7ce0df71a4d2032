#include "atomicSave.h"
#include "tests/fullDisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    return saveAtomically(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

} // namespace

TEST(AtomicSave, ReplacesTheFileOrLeavesItAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    ASSERT_TRUE(writeBytes(path, "old"));
    ASSERT_TRUE(writeBytes(path, "new content"));
    EXPECT_EQ(readAll(path), "new content");

    // A writer that gives up leaves the old file and no temporary file.
    QString reason = "stale";
    SaveStep step = SaveStep::Commit;
    EXPECT_FALSE(saveAtomically(
        path,
        [](QIODevice& file) {
            file.write("half");
            return false;
        },
        &reason, &step));
    EXPECT_EQ(step, SaveStep::Write);
    EXPECT_TRUE(reason.isEmpty()) << qPrintable(reason);
    EXPECT_EQ(readAll(path), "new content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.bin"});

    EXPECT_FALSE(saveAtomically(
        dir.filePath("no/such/folder/b.bin"), [](QIODevice&) { return true; }, &reason, &step));
    EXPECT_EQ(step, SaveStep::Open);
    EXPECT_FALSE(reason.isEmpty());
}

TEST(AtomicSave, FullDiskKeepsTheOldFileAndNamesTheReason)
{
    FullDisk disk(256 * 1024);
    REQUIRE_FULL_DISK(disk);
    const QString path = disk.filePath("target");
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(writeBytes(path, old));

    // Content that stays in the write buffer until the end, and content larger than the buffer,
    // with no room at all and with room for only part of it. The writer does not look at its
    // writes' results, as the score writers cannot.
    struct Case
    {
        int size;
        qint64 leaveFree;
    };
    for (const Case& c : {Case{1000, 0}, Case{12000, 8192}, Case{100000, 0}, Case{100000, 40960}}) {
        ASSERT_TRUE(disk.fill(c.leaveFree));
        QString reason;
        SaveStep step = SaveStep::Commit;
        const auto write = [&](QIODevice& file) {
            file.write(QByteArray(c.size, 'n'));
            return true;
        };
        EXPECT_FALSE(saveAtomically(path, write, &reason, &step)) << c.size << " bytes, " << c.leaveFree << " free";
        EXPECT_EQ(step, SaveStep::Write);
        EXPECT_EQ(reason, "No space left on device");
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(disk.entries(), (QStringList{"filler", "target"}));
        ASSERT_TRUE(disk.unfill());
    }
    EXPECT_TRUE(writeBytes(path, "room again"));
    EXPECT_EQ(readAll(path), "room again");
}
