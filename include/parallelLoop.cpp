#include "parallelLoop.h"

#include "CBackgrWorkProt.h"
#include "sysTools.h"

#include <QRunnable>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Shared by the caller and its pool tasks; lives on the caller's stack.
class LoopState {
public:
    LoopState(int first, int last, std::function<void(int)> body)
        : m_next(first), m_last(last), m_total(double(last) - first + 1), m_body(std::move(body))
    {
    }

    // Takes indices until none is left or the loop was cancelled. A body that throws (memory
    // running out on a pool thread) cancels the loop; its exception waits for the caller.
    void work()
    {
        int index;
        while (take(index)) {
            std::exception_ptr failure;
            try {
                m_body(index);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (failure && !m_failure) {
                m_failure = failure;
                m_cancelled = true;
            }
            --m_running;
            ++m_done;
            if (allFinished())
                m_changed.notify_all();
        }
    }

    // Rethrows the first exception of a body, once every call has finished.
    void rethrowFailure()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure)
            std::rethrow_exception(m_failure);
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

    // A pool task has left work() for good, or was withdrawn before it ran.
    void taskLeft()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_tasksInPool;
        m_changed.notify_all();
    }

    void taskStarted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_tasksInPool;
    }

    void waitTasksLeft()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_tasksInPool == 0; });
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
    std::exception_ptr m_failure;
    int m_running = 0;
    long long m_done = 0;
    int m_tasksInPool = 0;
};

// Qt deletes the global pool with the application object and makes no new one afterwards
// (null): loops that run after that (a test program that made and destroyed an application,
// work at shutdown) have only the calling thread.
QThreadPool* globalPool()
{
    return QThreadPool::globalInstance();
}

class LoopTask : public QRunnable {
public:
    explicit LoopTask(LoopState& state) : m_state(state) { setAutoDelete(false); }

    void run() override
    {
        m_state.work();
        m_state.taskLeft(); // the last access: the caller may end the loop from here on
    }

private:
    LoopState& m_state;
};

// The pool tasks of one loop. Without an application object nobody joins the global pool at
// process exit, so a task (or a pool thread still starting up for it) that outlived the loop
// could run into static destruction. Ending the loop therefore withdraws the tasks no pool
// thread has taken yet and waits for the others; they find no index left and end at once. A
// loop inside a pool task never waits for a task that is still queued behind busy threads.
class PoolTasks {
public:
    PoolTasks(LoopState& state, long long count) : m_state(state), m_pool(globalPool())
    {
        for (long long t = 0; m_pool && t < count; ++t) {
            m_tasks.push_back(std::make_unique<LoopTask>(state));
            m_state.taskStarted();
            m_pool->start(m_tasks.back().get());
        }
    }

    ~PoolTasks()
    {
        m_state.cancel(); // only matters when the caller's body threw
        for (const auto& task : m_tasks) {
            if (m_pool->tryTake(task.get()))
                m_state.taskLeft();
        }
        m_state.waitTasksLeft();
    }

    PoolTasks(const PoolTasks&) = delete;
    PoolTasks& operator=(const PoolTasks&) = delete;

private:
    LoopState& m_state;
    QThreadPool* const m_pool;
    std::vector<std::unique_ptr<LoopTask>> m_tasks;
};

long long workerCount(int first, int last)
{
    return std::min<long long>(maxWorkerThreads(), (long long)last - first + 1);
}

} // namespace

void parallelLoop(int first, int last, std::function<void(int)> body)
{
    if (last < first)
        return;
    LoopState state(first, last, std::move(body));
    // The caller is one of the workers, so a loop started from a pool thread (a loop inside a
    // loop) finishes even when no other pool thread is free.
    PoolTasks tasks(state, workerCount(first, last) - 1);
    state.work();
    state.waitFinished();
    state.rethrowFailure();
}

bool parallelLoop(int first, int last, std::function<void(int)> body, CBackgrWorkProt* prot)
{
    if (!prot) {
        parallelLoop(first, last, std::move(body));
        return true;
    }
    if (last < first)
        return true;
    LoopState state(first, last, std::move(body));
    if (!globalPool()) {
        // No thread to watch the loop from: it runs here, and the protocol is asked before it
        // starts, so that a cancel is still possible.
        if (!prot->exchangeInfo(0.0))
            return false;
        state.work();
        state.rethrowFailure();
        return true;
    }
    PoolTasks tasks(state, workerCount(first, last));
    while (!state.waitFinished(std::chrono::milliseconds(20))) {
        if (!prot->exchangeInfo(state.fractionDone())) {
            state.cancel();
            state.waitFinished();
            state.rethrowFailure();
            return false;
        }
    }
    state.rethrowFailure();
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
