#include "parallelLoop.h"

#include "CBackgrWorkProt.h"
#include "poolJob.h"
#include "sysTools.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Shared by the caller and its pool jobs; lives on the caller's stack.
class LoopState {
public:
    LoopState(int first, int last, std::function<void(int)> body)
        : m_next(first), m_last(last), m_total(double(last) - first + 1), m_body(std::move(body))
    {
    }

    // Runs the next index on the calling thread; false when none is left or the loop was
    // cancelled. A body that throws (memory running out on any thread) cancels the loop; its
    // exception waits for the caller.
    bool workOne()
    {
        int index;
        if (!take(index))
            return false;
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
        return true;
    }

    // Takes indices until none is left or the loop was cancelled.
    void work()
    {
        while (workOne()) {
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
};

// The loop's helpers on the workers' pool, each taking indices until none is left. The caller
// always takes part, so the loop ends even when no helper ever begins (its thread could not be
// created, or it waits behind busy threads, as for a loop inside a pool task). Ending the
// helpers withdraws those that have not begun and waits for the others, which find no index
// left and end at once: nothing of the loop outlives the call, and nobody waits for a helper
// that never ran.
class PoolHelpers
{
public:
    PoolHelpers(LoopState& state, long long count)
        : m_state(state)
    {
        try {
            m_jobs.reserve(size_t(std::max(count, 0LL)));
            for (long long t = 0; t < count; ++t) {
                m_jobs.push_back(std::make_unique<PoolJob>([&state] { state.work(); }));
                m_jobs.back()->start();
            }
        } catch (...) {
            finish();
            throw;
        }
    }

    ~PoolHelpers() { finish(); }

    void finish()
    {
        m_state.cancel(); // only matters when the caller leaves early through an exception
        for (const auto& job : m_jobs)
            job->finish(); // the helpers' work never throws: bodies' exceptions wait in the state
        m_jobs.clear();
    }

    PoolHelpers(const PoolHelpers&) = delete;
    PoolHelpers& operator=(const PoolHelpers&) = delete;

private:
    LoopState& m_state;
    std::vector<std::unique_ptr<PoolJob>> m_jobs;
};

// Helpers besides the calling thread.
long long helperCount(int first, int last)
{
    return std::min<long long>(maxWorkerThreads(), (long long)last - first + 1) - 1;
}

} // namespace

void parallelLoop(int first, int last, std::function<void(int)> body)
{
    if (last < first)
        return;
    LoopState state(first, last, std::move(body));
    PoolHelpers helpers(state, helperCount(first, last));
    state.work();
    helpers.finish();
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
    const auto interval = std::chrono::milliseconds(20);
    LoopState state(first, last, std::move(body));
    PoolHelpers helpers(state, helperCount(first, last));
    // The calling thread works between its reports, then waits for the calls still under way.
    auto nextReport = std::chrono::steady_clock::now() + interval;
    bool goOn = true;
    while (goOn && state.workOne()) {
        if (std::chrono::steady_clock::now() >= nextReport) {
            goOn = prot->exchangeInfo(state.fractionDone());
            nextReport = std::chrono::steady_clock::now() + interval;
        }
    }
    while (goOn && !state.waitFinished(interval))
        goOn = prot->exchangeInfo(state.fractionDone());
    if (!goOn)
        state.cancel();
    helpers.finish();
    state.rethrowFailure();
    return goOn;
}

void setMaxWorkerThreads(int n)
{
    PoolJob::pool()->setMaxThreadCount(n > 0 ? n : getNumLogCPUs());
}

int maxWorkerThreads()
{
    return std::max(PoolJob::pool()->maxThreadCount(), 1);
}
