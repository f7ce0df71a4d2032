#pragma once
// Helpers of the IPC tests: unique program names per test process (tests run in parallel), a way to
// run a blocking client while this thread keeps serving, and raw access to blocks.

#include <QCoreApplication>
#include <QLocalSocket>
#include <QUuid>

#include <atomic>
#include <cstring>
#include <thread>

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

} // namespace ipcTest
