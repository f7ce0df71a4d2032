#pragma once
// Work handed to a thread pool that the thread handing it over can take back.
//
// Qt's pools lose a task whose thread cannot be created ("QThread::start: Thread creation error",
// when memory or the thread limit runs out): the task never runs, is not queued either, and the
// pool counts that thread as busy for good, so that later tasks may wait in its queue for ever.
// Whoever waits for such a task hangs. A PoolJob runs its work at most once, on a pool thread or
// on the owner's thread, whichever claims it first; the owner never waits for a job that no pool
// thread has begun, it runs it itself or withdraws it.

#include <functional>
#include <memory>

class QThreadPool;

class PoolJob
{
public:
    explicit PoolJob(std::function<void()> work);
    // Does what finish() does, for an owner that leaves early (through an exception of its
    // own); an exception of the work is then dropped.
    ~PoolJob();
    PoolJob(const PoolJob&) = delete;
    PoolJob& operator=(const PoolJob&) = delete;

    // Hands the job to the pool. Without memory to hand it over, the job stays with the owner.
    void start();

    // Runs the work on the calling thread unless a pool thread has begun it; true when it ran
    // here. An exception of the work comes back from here.
    bool runHere();

    // Withdraws the job when nobody has begun it, so that it never runs; otherwise waits until
    // it has ended, and rethrows what it threw on a pool thread. The work (and what it captured)
    // is destroyed before this returns.
    void finish();

    // True once the work has ended, wherever it ran.
    bool hasEnded() const;

    // The pool every job is handed to. Not Qt's global pool: the application object waits at
    // its end until every thread that pool has started has ended, and counts one whose creation
    // failed as running for good, so the program would never end after such a failure. This
    // pool lives as long as the process and is never joined; its idle threads end by themselves,
    // and no job outlives its owner.
    static QThreadPool* pool();

    // For tests: the next n starts are lost as when the pool cannot create a thread for them.
    static void loseStarts(int n);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
