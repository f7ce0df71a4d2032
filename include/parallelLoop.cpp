#include "parallelLoop.h"

#include "CBackgrWorkProt.h"
#include "sysTools.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Shared by the caller and the pool tasks. Tasks hold it by shared pointer: a task that starts
// only after the loop has returned finds no index left and never touches the caller's body.
class LoopState {
public:
    LoopState(int first, int last, std::function<void(int)> body)
        : m_next(first), m_last(last), m_total(double(last) - first + 1), m_body(std::move(body))
    {
    }

    // Takes indices until none is left or the loop was cancelled.
    void work()
    {
        int index;
        while (take(index)) {
            m_body(index);
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
            ++m_done;
            if (allFinished())
                m_changed.notify_all();
        }
    }

    void cancel()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }

    // Waits until no index is left to start and no call is running, at most `timeout`.
    bool waitFinished(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return allFinished(); });
    }

    void waitFinished()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return allFinished(); });
    }

    double fractionDone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done / m_total;
    }

private:
    bool take(int& index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cancelled || m_next > m_last)
            return false;
        index = int(m_next++);
        ++m_running;
        return true;
    }

    bool allFinished() const { return (m_cancelled || m_next > m_last) && m_running == 0; }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    long long m_next; // 64 bits: stepping past last = INT_MAX must not overflow
    const long long m_last;
    const double m_total;
    const std::function<void(int)> m_body;
    bool m_cancelled = false;
    int m_running = 0;
    long long m_done = 0;
};

// Qt deletes the global pool with the application object and makes no new one afterwards
// (null): loops that run after that (a test program that made and destroyed an application,
// work at shutdown) have only the calling thread.
QThreadPool* globalPool()
{
    return QThreadPool::globalInstance();
}

// Starts up to `tasks` pool tasks that work on the loop.
void startPoolTasks(const std::shared_ptr<LoopState>& state, long long tasks)
{
    QThreadPool* pool = globalPool();
    if (!pool)
        return;
    for (long long t = 0; t < tasks; ++t)
        pool->start([state] { state->work(); });
}

long long workerCount(int first, int last)
{
    return std::min<long long>(maxWorkerThreads(), (long long)last - first + 1);
}

} // namespace

void parallelLoop(int first, int last, std::function<void(int)> body)
{
    if (last < first)
        return;
    auto state = std::make_shared<LoopState>(first, last, std::move(body));
    // The caller is one of the workers, so a loop started from a pool thread (a loop inside a
    // loop) finishes even when no other pool thread is free.
    startPoolTasks(state, workerCount(first, last) - 1);
    state->work();
    state->waitFinished();
}

bool parallelLoop(int first, int last, std::function<void(int)> body, CBackgrWorkProt* prot)
{
    if (!prot) {
        parallelLoop(first, last, std::move(body));
        return true;
    }
    if (last < first)
        return true;
    auto state = std::make_shared<LoopState>(first, last, std::move(body));
    if (!globalPool()) {
        // No thread to watch the loop from: it runs here, and the protocol is asked before it
        // starts, so that a cancel is still possible.
        if (!prot->exchangeInfo(0.0))
            return false;
        state->work();
        return true;
    }
    startPoolTasks(state, workerCount(first, last));
    while (!state->waitFinished(std::chrono::milliseconds(20))) {
        if (!prot->exchangeInfo(state->fractionDone())) {
            state->cancel();
            state->waitFinished();
            return false;
        }
    }
    return true;
}

void setMaxWorkerThreads(int n)
{
    if (QThreadPool* pool = globalPool())
        pool->setMaxThreadCount(n > 0 ? n : getNumLogCPUs());
}

int maxWorkerThreads()
{
    const QThreadPool* pool = globalPool();
    return pool ? std::max(pool->maxThreadCount(), 1) : 1;
}
