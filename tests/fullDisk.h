#pragma once

// A really full file system for save tests: a small tmpfs mounted in a temporary folder for the
// fixture's life. Mounting needs root (as on the build server); elsewhere the fixture reports why
// it is not available and the test skips.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk
{
public:
    explicit FullDisk(qint64 size = 1 << 20)
    {
        if (!m_dir.isValid()) {
            m_whyNot = "no temporary folder";
        } else if (::geteuid() != 0) {
            m_whyNot = "mounting a small file system needs root";
        } else {
            const QByteArray options = "size=" + QByteArray::number(size);
            if (::mount("tmpfs", qPrintable(m_dir.path()), "tmpfs", 0, options.constData()) == 0)
                m_mounted = true;
            else
                m_whyNot = QString("cannot mount a tmpfs: ") + std::strerror(errno);
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(qPrintable(m_dir.path()), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString filePath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // The folder's entries, to see that a failed save leaves no temporary file behind.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // Fills the file system with a filler file until nothing more fits, then frees leaveFree bytes
    // (in whole pages) of it again.
    bool fill(qint64 leaveFree = 0)
    {
        const QByteArray path = QFile::encodeName(filePath("filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        qint64 size = 0;
        for (int chunk : {4096, 1}) {
            ssize_t n;
            while ((n = ::write(fd, block.constData(), size_t(chunk))) > 0)
                size += n;
            if (errno != ENOSPC) {
                ::close(fd);
                return false;
            }
        }
        const bool freed = leaveFree == 0 || ::ftruncate(fd, std::max<qint64>(0, size - leaveFree)) == 0;
        return ::close(fd) == 0 && freed;
    }
    // Room again for the next case.
    bool unfill() { return QFile::remove(filePath("filler")); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// Skips the running test when the fixture has no file system.
#define REQUIRE_FULL_DISK(disk)                                                                                        \
    if (!(disk).mounted())                                                                                             \
    GTEST_SKIP() << "no full-disk test: " << qPrintable((disk).whyNot())
