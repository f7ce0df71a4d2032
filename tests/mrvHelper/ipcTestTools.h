#pragma once
// Helpers of the IPC tests: unique program names per test process (tests run in parallel), a way to
// run a blocking client while this thread keeps serving, raw access to blocks, floods of plain
// connections and a lower limit of open files.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QUuid>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace ipcTest {

inline QString uniquePrgName()
{
    return QStringLiteral("mrv-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Runs work on a thread of its own while this thread processes events, so that a server living
// here can answer a client that blocks there. Objects work creates belong to that thread.
template <class F>
void runBlockingClient(F work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    QCoreApplication::processEvents();
}

inline QByteArray block(const QByteArray& payload, qint32 announcedSize)
{
    QByteArray b(4, Qt::Uninitialized);
    std::memcpy(b.data(), &announcedSize, 4);
    return b + payload;
}

inline QByteArray block(const QByteArray& payload)
{
    return block(payload, qint32(payload.size()));
}

// A plain non-blocking connection to the local server named serverName, without an event loop: the
// descriptor, or -1 when there is none to spare or the server's queue is full or gone.
inline int connectPlain(const QString& serverName)
{
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + serverName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof(address.sun_path) - 1, size_t(path.size())));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens count plain connections to the local server of this thread named serverName, from a thread
// of its own while this one serves; each writes firstBytes at once. Held connections stay open until
// all are made and then close together; the others close right after their write. A connection the
// server's queue cannot take yet is tried again, until deadlineMsec has passed. Returns the number of
// connections made.
inline int openConnections(const QString& serverName, int count, const QByteArray& firstBytes, bool hold,
                           int deadlineMsec = 20000)
{
    std::vector<int> held;
    int made = 0;
    runBlockingClient([&] {
        const QDeadlineTimer deadline(deadlineMsec);
        while (made < count && !deadline.hasExpired()) {
            const int fd = connectPlain(serverName);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++made;
            if (!firstBytes.isEmpty()) {
                [[maybe_unused]] const ssize_t sent =
                    ::send(fd, firstBytes.constData(), size_t(firstBytes.size()), MSG_NOSIGNAL);
            }
            if (hold)
                held.push_back(fd);
            else
                ::close(fd);
        }
        for (int fd : held)
            ::close(fd);
    });
    return made;
}

// The number of files this process has open.
inline int openFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Lowers the soft limit of open files of this process while it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    FileLimit(const FileLimit&) = delete;
    FileLimit& operator=(const FileLimit&) = delete;

private:
    rlimit m_saved{};
};

} // namespace ipcTest
