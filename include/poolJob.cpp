#include "poolJob.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>

struct PoolJob::State
{
    enum Phase { Waiting, Running, Ended, Withdrawn };

    std::mutex mutex;
    std::condition_variable ended;
    Phase phase = Waiting;
    std::function<void()> work;
    std::exception_ptr failure; // of the work on a pool thread

    // Claims the job for the calling thread; false when somebody else has.
    bool claim()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (phase != Waiting)
            return false;
        phase = Running;
        return true;
    }

    void end(std::exception_ptr e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        failure = e;
        phase = Ended;
        ended.notify_all();
    }
};

namespace {

std::atomic<int> g_lostStarts{0};

// Takes one of the starts that a test wants lost.
bool loseThisStart()
{
    int n = g_lostStarts.load();
    while (n > 0 && !g_lostStarts.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}

// Owned by the pool. It shares the job's state, so a pool thread that begins it late, after the
// owner has run or withdrawn the job, finds it taken and touches nothing else.
class PoolJobTask : public QRunnable
{
public:
    explicit PoolJobTask(std::shared_ptr<PoolJob::State> state)
        : m_state(std::move(state))
    {
    }

    void run() override
    {
        if (!m_state->claim())
            return;
        std::exception_ptr failure;
        try {
            m_state->work();
        } catch (...) {
            failure = std::current_exception();
        }
        m_state->end(failure);
    }

private:
    const std::shared_ptr<PoolJob::State> m_state;
};

} // namespace

PoolJob::PoolJob(std::function<void()> work)
    : m_state(std::make_shared<State>())
{
    m_state->work = std::move(work);
}

PoolJob::~PoolJob()
{
    try {
        finish();
    } catch (...) {
        // The owner is already on its way out through another exception, or never asked.
    }
}

void PoolJob::start()
{
    if (loseThisStart())
        return;
    try {
        pool()->start(new PoolJobTask(m_state));
    } catch (const std::bad_alloc&) {
        // Whether the pool kept the task is unknown, so it is not deleted; the owner runs the job.
    }
}

bool PoolJob::runHere()
{
    if (!m_state->claim())
        return false;
    try {
        m_state->work();
    } catch (...) {
        m_state->end(nullptr);
        throw;
    }
    m_state->end(nullptr);
    return true;
}

void PoolJob::finish()
{
    std::function<void()> work;
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (m_state->phase == State::Waiting)
            m_state->phase = State::Withdrawn;
        m_state->ended.wait(lock, [this] { return m_state->phase != State::Running; });
        work.swap(m_state->work);
        failure = m_state->failure;
        m_state->failure = nullptr;
    }
    work = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

bool PoolJob::hasEnded() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->phase == State::Ended;
}

QThreadPool* PoolJob::pool()
{
    static QThreadPool* const workers = new QThreadPool;
    return workers;
}

void PoolJob::loseStarts(int n)
{
    g_lostStarts.store(n > 0 ? n : 0);
}
