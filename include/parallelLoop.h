#pragma once
// Runs a body once for every index of an integer range on the threads of the workers' pool
// (PoolJob::pool()).
//
// Indices are handed out in increasing order from one shared counter, each exactly once; they
// run concurrently and finish in any order. The loop itself combines nothing: a body that writes
// only the results of its own index gives the same results whatever the number of threads.
// The body must be safe to run for different indices at once. When it throws (memory running
// out on any thread), no further index starts, and the first exception is rethrown in the
// calling thread once the calls under way have finished. The calling thread always takes part,
// so a loop ends even when no pool thread can be started for it, and it never waits for a pool
// task that has not begun. Nothing of a loop outlives the call: no pool task of it is left
// running (one that begins late finds nothing to do), and the body (with what it captured) is
// destroyed before the call returns.

#include <functional>

class CBackgrWorkProt;

// Calls body(i) for every i in [first, last] and returns after the last call has finished;
// nothing for last < first. The calling thread takes part in the work.
void parallelLoop(int first, int last, std::function<void(int)> body);

// The same while the calling thread reports the fraction done to prot every 20 ms, between the
// calls it makes itself and, once no index is left, while it waits for the others. When prot
// answers false, no further index starts; the function returns false after the calls under way
// have finished. True when every index has run, also for a null prot (then no progress, no
// cancel) and for an empty range (then nothing is reported).
bool parallelLoop(int first, int last, std::function<void(int)> body, CBackgrWorkProt* prot);

// Process-wide limit of the threads that work at once, in parallel loops and in all other work
// on the workers' pool (its maximum thread count). n <= 0 restores the default of one
// thread per logical processor. Benchmarks use it to compare 1, 2 and all threads.
void setMaxWorkerThreads(int n);
int maxWorkerThreads();
