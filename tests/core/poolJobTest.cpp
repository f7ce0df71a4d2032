#include "poolJob.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Keeps every thread of the workers' pool busy until released, so that a job started meanwhile
// waits in the pool's queue.
class BusyPool
{
public:
    BusyPool()
        : m_count(PoolJob::pool()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            PoolJob::pool()->start([this] {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_running;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
                --m_running;
                m_changed.notify_all();
            });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_running == m_count; });
    }
    ~BusyPool()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_running == 0; });
    }

private:
    const int m_count;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
    bool m_released = false;
};

} // namespace

// A job whose start is lost (no thread could be created for it) is run by its owner; finishing
// one that nobody began withdraws it, so that a pool thread that takes it up late runs nothing.
TEST(PoolJob, AJobThatNoPoolThreadBeginsIsRunOrWithdrawnByItsOwner)
{
    int runs = 0;
    PoolJob lost([&] { ++runs; });
    PoolJob::loseStarts(1);
    lost.start();
    EXPECT_TRUE(lost.runHere());
    EXPECT_FALSE(lost.runHere());
    EXPECT_TRUE(lost.hasEnded());
    lost.finish();
    EXPECT_EQ(runs, 1);

    std::atomic<int> lateRuns{0};
    {
        BusyPool busy;
        PoolJob queued([&] { ++lateRuns; });
        queued.start();
        queued.finish(); // returns at once: nobody began it
        EXPECT_FALSE(queued.hasEnded());
    } // the pool takes the job up now and finds it withdrawn
    PoolJob::pool()->waitForDone();
    EXPECT_EQ(lateRuns.load(), 0);
}

TEST(PoolJob, WhatTheWorkThrowsOnAPoolThreadComesBackFromFinish)
{
    PoolJob failing([] { throw std::bad_alloc(); });
    failing.start();
    while (!failing.hasEnded())
        QThread::yieldCurrentThread();
    EXPECT_THROW(failing.finish(), std::bad_alloc);
    PoolJob here([] { throw std::bad_alloc(); });
    EXPECT_THROW(here.runHere(), std::bad_alloc);
    EXPECT_TRUE(here.hasEnded());
}
