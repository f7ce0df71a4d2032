#include "parallelLoop.h"

#include "CBackgrWorkProt.h"
#include "poolJob.h"
#include "sysTools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

class AnsweringProt : public CBackgrWorkProt {
public:
    std::function<bool(double)> onExchange = [](double) { return true; };
    std::vector<double> values;
    bool exchange(double value) override
    {
        values.push_back(value);
        return onExchange(value);
    }
};

// Restores the default thread limit after each test.
class ParallelLoop : public ::testing::Test {
protected:
    void TearDown() override { setMaxWorkerThreads(0); }
};

// A per-index result that depends on nothing but the index.
double valueOf(int i)
{
    double x = 0;
    for (int k = 1; k <= 50; ++k)
        x += std::sin(i * 0.001 * k) / k;
    return x;
}

// Keeps `count` tasks of the workers' pool busy until it is destroyed.
class PoolBlockers {
public:
    explicit PoolBlockers(int count) : m_count(count)
    {
        for (int i = 0; i < count; ++i) {
            PoolJob::pool()->start([gate = m_gate] {
                std::unique_lock<std::mutex> lock(gate->mutex);
                ++gate->running;
                gate->changed.notify_all();
                gate->changed.wait(lock, [&] { return gate->released; });
                --gate->running;
                gate->changed.notify_all();
            });
        }
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        m_gate->changed.wait(lock, [&] { return m_gate->running == m_count; });
    }

    ~PoolBlockers()
    {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        m_gate->released = true;
        m_gate->changed.notify_all();
        m_gate->changed.wait(lock, [&] { return m_gate->running == 0; });
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        bool released = false;
    };
    const int m_count;
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace

TEST_F(ParallelLoop, EveryIndexOnceAndIdenticalResultsForAnyThreadCount)
{
    const int first = -20, last = 979;
    std::vector<double> reference;
    for (int threads : {1, 2, 0}) {
        setMaxWorkerThreads(threads);
        std::vector<std::atomic<int>> seen(last - first + 1);
        std::vector<double> results(last - first + 1);
        parallelLoop(first, last, [&](int i) {
            ++seen[i - first];
            results[i - first] = valueOf(i);
        });
        for (const auto& s : seen)
            ASSERT_EQ(s.load(), 1) << threads << " threads";
        if (reference.empty())
            reference = results;
        EXPECT_EQ(results, reference) << threads << " threads";
    }
}

TEST_F(ParallelLoop, OneThreadRunsTheIndicesInOrder)
{
    setMaxWorkerThreads(1);
    EXPECT_EQ(maxWorkerThreads(), 1);
    std::vector<int> order;
    AnsweringProt prot;
    EXPECT_TRUE(parallelLoop(3, 9, [&](int i) { order.push_back(i); }, &prot));
    EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    order.clear();
    parallelLoop(3, 9, [&](int i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ParallelLoop, SingleAndEmptyRanges)
{
    std::vector<int> calls;
    std::mutex m;
    auto record = [&](int i) {
        std::lock_guard<std::mutex> lock(m);
        calls.push_back(i);
    };
    parallelLoop(5, 5, record);
    EXPECT_EQ(calls, std::vector<int>{5});
    calls.clear();
    parallelLoop(5, 4, record);
    AnsweringProt prot;
    EXPECT_TRUE(parallelLoop(5, 4, record, &prot));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prot.values.empty()); // no report for an empty range
}

TEST_F(ParallelLoop, NullProtocolRunsEverything)
{
    std::atomic<int> count{0};
    EXPECT_TRUE(parallelLoop(0, 999, [&](int) { ++count; }, nullptr));
    EXPECT_EQ(count.load(), 1000);
}

TEST_F(ParallelLoop, CancelStopsNewIndicesAndWaitsForRunningOnes)
{
    setMaxWorkerThreads(2);
    // The bodies on the pool thread block until the protocol has been asked, so the loop cannot
    // end before it; the calling thread, which asks it between its own bodies, does not wait.
    const Qt::HANDLE caller = QThread::currentThreadId();
    std::mutex m;
    std::condition_variable released;
    bool asked = false;
    std::atomic<int> started{0}, finished{0};
    AnsweringProt prot;
    prot.onExchange = [&](double) {
        std::lock_guard<std::mutex> lock(m);
        asked = true;
        released.notify_all();
        return false;
    };
    const bool complete = parallelLoop(0, 999, [&](int) {
        ++started;
        if (QThread::currentThreadId() != caller) {
            std::unique_lock<std::mutex> lock(m);
            released.wait(lock, [&] { return asked; });
        }
        QThread::msleep(1); // calls that slip in before the cancel stay few
        ++finished;
    }, &prot);
    EXPECT_FALSE(complete);
    EXPECT_EQ(prot.values.size(), 1u);
    EXPECT_EQ(finished.load(), started.load()); // every started call had finished
    EXPECT_LT(started.load(), 1000); // the remaining indices never ran
}

// Memory that runs out on a pool thread must reach the caller as the same exception, after every
// call under way has finished, and stop the indices not yet started; in neither form may it end
// the process. The calling thread waits in its own bodies until a pool thread has failed.
TEST_F(ParallelLoop, MemoryRunningOutOnAPoolThreadReachesTheCaller)
{
    setMaxWorkerThreads(3);
    const Qt::HANDLE caller = QThread::currentThreadId();
    for (bool withProt : {false, true}) {
        std::atomic<bool> failed{false};
        std::atomic<int> running{0}, started{0}, runningAtEnd{-1};
        auto body = [&](int) {
            ++started;
            ++running;
            if (QThread::currentThreadId() != caller && !failed.exchange(true)) {
                --running;
                throw std::bad_alloc();
            }
            for (int wait = 0; !failed && wait < 5000; ++wait)
                QThread::msleep(1);
            QThread::msleep(1); // the failing thread is still on its way to cancel the loop
            --running;
        };
        AnsweringProt prot;
        try {
            if (withProt)
                parallelLoop(0, 999, body, &prot);
            else
                parallelLoop(0, 999, body);
            ADD_FAILURE() << "no exception, with protocol: " << withProt;
        } catch (const std::bad_alloc&) {
            runningAtEnd = running.load();
        }
        EXPECT_TRUE(failed.load());
        EXPECT_EQ(runningAtEnd.load(), 0) << "with protocol: " << withProt;
        EXPECT_LT(started.load(), 1000) << "with protocol: " << withProt;
    }
}

// No pool thread can be created for the loop (Qt's pool then loses the task for good): the
// calling thread runs every index, reports and cancels as usual, and waits for no task that
// never began.
TEST_F(ParallelLoop, LoopsEndWhenNoPoolThreadCanBeStarted)
{
    setMaxWorkerThreads(4);
    PoolJob::loseStarts(1000);
    std::vector<int> seen(200);
    parallelLoop(0, 199, [&](int i) { ++seen[size_t(i)]; });
    EXPECT_EQ(seen, std::vector<int>(200, 1)) << "blocking form";

    AnsweringProt prot;
    std::fill(seen.begin(), seen.end(), 0);
    EXPECT_TRUE(parallelLoop(
        0, 199,
        [&](int i) {
            QThread::msleep(1);
            ++seen[size_t(i)];
        },
        &prot));
    EXPECT_EQ(seen, std::vector<int>(200, 1)) << "form with protocol";
    EXPECT_FALSE(prot.values.empty());

    AnsweringProt stop;
    stop.onExchange = [](double) { return false; };
    std::atomic<int> count{0};
    EXPECT_FALSE(parallelLoop(
        0, 9999,
        [&](int) {
            QThread::msleep(1);
            ++count;
        },
        &stop));
    EXPECT_LT(count.load(), 10000);
    PoolJob::loseStarts(0);
}

TEST_F(ParallelLoop, ReportsAreFractionsThatNeverDecrease)
{
    setMaxWorkerThreads(2);
    AnsweringProt prot;
    std::atomic<int> count{0};
    EXPECT_TRUE(parallelLoop(0, 99, [&](int) {
        QThread::msleep(1);
        ++count;
    }, &prot));
    EXPECT_EQ(count.load(), 100);
    for (size_t i = 0; i < prot.values.size(); ++i) {
        EXPECT_GE(prot.values[i], 0.0);
        EXPECT_LE(prot.values[i], 1.0);
        if (i > 0) {
            EXPECT_GE(prot.values[i], prot.values[i - 1]);
        }
    }
}

TEST_F(ParallelLoop, NestedLoopsFinishWhenThePoolIsBusy)
{
    for (int threads : {1, 2, 0}) {
        setMaxWorkerThreads(threads);
        std::atomic<int> count{0};
        parallelLoop(0, 15, [&](int) { parallelLoop(0, 15, [&](int) { ++count; }); });
        EXPECT_EQ(count.load(), 256) << threads << " threads";
    }
}

// A task left in the pool after the loop has returned may still be starting up its pool thread
// when the process exits, and nobody joins the workers' pool then. So no task of the loop may
// outlive it, and neither may the body: here every pool thread is busy, the loop's tasks stay
// queued, and the body's captured token shows whether a task still holds it.
TEST_F(ParallelLoop, NoTaskOrBodyOutlivesTheLoopWhenThePoolIsBusy)
{
    setMaxWorkerThreads(2);
    PoolBlockers blockers(2);
    const auto token = std::make_shared<int>(0);
    std::atomic<int> count{0};
    parallelLoop(0, 99, [token, &count](int) { ++count; });
    EXPECT_EQ(count.load(), 100);
    EXPECT_EQ(token.use_count(), 1) << "blocking form";

    AnsweringProt stop;
    stop.onExchange = [](double) { return false; };
    parallelLoop(0, 99, [token](int) {}, &stop);
    EXPECT_EQ(token.use_count(), 1) << "form with protocol";
}

TEST_F(ParallelLoop, ThreadLimitDefaultsToProcessorCount)
{
    setMaxWorkerThreads(3);
    EXPECT_EQ(maxWorkerThreads(), 3);
    setMaxWorkerThreads(0);
    EXPECT_EQ(maxWorkerThreads(), getNumLogCPUs());
}

namespace {

// Exits with 0 when no loop occupies a thread of Qt's global pool, which the application object
// joins at its end (for ever, once a thread could not be created for it), and loops after the
// application's end still run every index on the workers.
void loopsBesideTheApplication()
{
    {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        setMaxWorkerThreads(4);
        std::atomic<int> busyInGlobalPool{0};
        parallelLoop(0, 99, [&](int) {
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                ++busyInGlobalPool;
            QThread::usleep(100);
        });
        if (busyInGlobalPool > 0)
            std::exit(3);
    }
    std::atomic<int> count{0};
    parallelLoop(0, 99, [&](int) { ++count; });
    AnsweringProt prot;
    const bool complete = parallelLoop(0, 99, [&](int) { ++count; }, &prot);
    std::exit(complete && count == 200 && maxWorkerThreads() == 4 ? 0 : 2);
}

} // namespace

// The application object's end waits for nothing of the loops, and loops run after it as before.
// In a process of its own, since Qt's global pool stays gone.
TEST(ParallelLoopAfterAppDeathTest, LoopsNeitherHoldNorNeedTheApplication)
{
    EXPECT_EXIT(loopsBesideTheApplication(), ::testing::ExitedWithCode(0), "");
}
