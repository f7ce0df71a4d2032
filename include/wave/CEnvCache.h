#pragma once
// Index-keyed cache of derived per-frame objects over a sliding window. Missing objects are
// made on demand by a creator; objects are handed out locked, so a window move cannot delete
// an object that a caller still reads: it is only marked evicted and deleted at its last unlock.
//
// A missing object is made outside the cache's mutex, so that threads asking for other
// objects are not held up while one is made; a thread asking for the object being made waits
// for it. (Only when a thread already holds the mutex from an enclosing call is the object
// made under it.) Creation runs at most once per missing index, and an object made before an
// `empty` or `init` that happened meanwhile is discarded and made again.
#include "ERR.h"
#include "numTools.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory_resource>
#include <set>
#include <unordered_map>
#include <vector>

template <class T>
class CEnvCacheObjCreator {
public:
    virtual ~CEnvCacheObjCreator() = default;
    // A new object for the index; the cache takes ownership.
    virtual T* createObject(int index) = 0;
};

// Time spent by all caches waiting for their mutex and making objects, for benchmarks.
// Off by default: measuring costs two clock reads per access.
struct CEnvCacheStats {
    static std::atomic<bool>& enabled()
    {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<long long>& waitNanos()
    {
        static std::atomic<long long> ns{0};
        return ns;
    }
    static std::atomic<long long>& createNanos()
    {
        static std::atomic<long long> ns{0};
        return ns;
    }
    static void reset()
    {
        waitNanos() = 0;
        createNanos() = 0;
    }
};

template <class T>
class CEnvCache {
public:
    CEnvCache() = default;
    CEnvCache(const CEnvCache&) = delete;
    CEnvCache& operator=(const CEnvCache&) = delete;

    // A holder still reading a locked object would read freed memory after the cache is
    // gone, so destroying a cache with locked objects is a broken invariant.
    ~CEnvCache()
    {
        {
            Locker lock(this);
            if (!lockTable.empty())
                ERR("CEnvCache::~CEnvCache - Objects are still locked");
            dropAll();
        }
    }

    // mutexSource: another cache whose mutex this one shares, or null for its own.
    void init(int minIndex, int maxIndex, int capacity, CEnvCacheObjCreator<T>* creator,
              CEnvCache* mutexSource)
    {
        Guard* m = mutexSource ? mutexSource->guard : &ownGuard;
        Locker lock(m);
        if (maxIndex < minIndex)
            ERR("CEnvCache::init - Max must be >= min");
        if (!creator)
            ERR("CEnvCache::init - No creator specified");
        if (initialised)
            dropAll();
        guard = m;
        ++generation;
        this->minIndex = minIndex;
        this->maxIndex = maxIndex;
        this->capacity = std::max(1, std::min(capacity, maxIndex - minIndex + 1));
        this->creator = creator;
        windowStart = minIndex;
        windowEnd = minIndex + this->capacity - 1;
        ring.assign(this->capacity, nullptr);
        ringPos = 0;
        initialised = true;
    }

    bool isInit() const { return initialised; }

    T* getObject(int index, bool lock)
    {
        Locker locker(this);
        return obtain(index, lock, true, locker);
    }

    // getObject(indices[i], true) into out[i] for i = 0..n-1, in this order, holding the mutex
    // once for all objects that are there already (a frame's look-back takes twenty at a
    // time, from every worker thread). An object that another thread is making at that
    // moment is not waited for: out[i] is then null, and the caller may make a copy of its
    // own, which costs less than a wait whenever that thread is held up.
    // When making an object throws (memory running out), the objects taken before are unlocked
    // again and out holds nulls.
    void getObjects(const int* indices, int n, T** out)
    {
        Locker locker(this);
        int taken = 0;
        try {
            for (; taken < n; ++taken)
                out[taken] = obtain(indices[taken], true, false, locker);
        } catch (...) {
            for (int i = 0; i < taken; ++i)
                if (out[i])
                    unlockHeld(out[i]);
            std::fill(out, out + n, nullptr);
            throw;
        }
    }

    void unlockObject(const T* object)
    {
        Locker locker(this);
        unlockHeld(object);
    }

    // unlockObject of the n objects that are not null, holding the mutex once.
    void unlockObjects(T* const* objects, int n)
    {
        Locker locker(this);
        for (int i = 0; i < n; ++i)
            if (objects[i])
                unlockHeld(objects[i]);
    }

    // Drops every object of the ring; the window stays where it is.
    void empty()
    {
        Locker locker(this);
        if (initialised)
            dropAll();
        ++generation;
    }

    int getWindowStart() const { return windowStart; }
    int getWindowEnd() const { return windowEnd; }
    int getCapacity() const { return capacity; }
    // Number of objects the ring holds now.
    int getNumObjects() const
    {
        Locker locker(const_cast<CEnvCache*>(this));
        int n = 0;
        for (T* p : ring)
            n += p != nullptr;
        return n;
    }

private:
    // Under the mutex: the ring slot of a valid index, the window moved to hold it.
    T*& slotFor(int index)
    {
        if (!initialised)
            ERR("CEnvCache::getObject - Not init");
        if (index < minIndex || index > maxIndex)
            ERR("CEnvCache::getObject - Invalid index");
        placeWindow(index);
        return ring[slotOf(index)];
    }

    void unlockHeld(const T* object)
    {
        auto it = lockTable.find(object);
        if (it == lockTable.end())
            ERR("CEnvCache::unlockObject - Specified object is not locked");
        if (--it->second.count > 0)
            return;
        bool evicted = it->second.evicted;
        lockTable.erase(it);
        if (evicted)
            delete object;
    }

    struct LockRecord {
        int count = 0;
        bool evicted = false;
    };

    // The mutex, how deep its owner holds it, and the signal that an object was made. Caches
    // that share a mutex share all three.
    struct Guard {
        QRecursiveMutex mutex;
        int depth = 0;
        std::condition_variable_any changed;
    };

    // Holds the cache's mutex; with statistics on, adds the time spent waiting for it (and for
    // objects that another thread is making).
    class Locker {
    public:
        explicit Locker(CEnvCache* cache) : Locker(cache->guard) {}
        explicit Locker(Guard* g) : m_guard(g) { relock(); }
        ~Locker()
        {
            if (m_locked)
                unlock();
        }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

        void unlock()
        {
            --m_guard->depth;
            m_locked = false;
            m_guard->mutex.unlock();
        }
        void relock()
        {
            // Holds are short (objects are made outside the mutex), so a thread that finds it
            // taken tries again for a few microseconds before it goes to sleep: being put to
            // sleep and woken costs far more than a hold, and the carpet's worker threads
            // would otherwise queue up behind each other.
            if (!m_guard->mutex.tryLock())
                timed([this] {
                    for (int i = 0; i < SPIN_TRIES; ++i) {
                        if (m_guard->mutex.tryLock())
                            return;
                        spinPause();
                    }
                    m_guard->mutex.lock();
                });
            ++m_guard->depth;
            m_locked = true;
        }
        // Releases the mutex until another thread has made an object (only at depth 1).
        void waitForChange()
        {
            timed([this] {
                struct Lockable {
                    Guard* g;
                    void lock()
                    {
                        g->mutex.lock();
                        ++g->depth;
                    }
                    void unlock()
                    {
                        --g->depth;
                        g->mutex.unlock();
                    }
                } lockable{m_guard};
                m_guard->changed.wait(lockable);
            });
        }

    private:
        enum { SPIN_TRIES = 200 };
        static void spinPause()
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }

        template <class F>
        static void timed(F f)
        {
            if (!CEnvCacheStats::enabled()) {
                f();
                return;
            }
            auto t0 = std::chrono::steady_clock::now();
            f();
            CEnvCacheStats::waitNanos() += std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now() - t0).count();
        }

        Guard* m_guard;
        bool m_locked = false;
    };

    // getObject under the held mutex. Without waitIfBusy an object that another thread is
    // making gives null at once.
    T* obtain(int index, bool lock, bool waitIfBusy, Locker& locker)
    {
        for (;;) {
            T*& slot = slotFor(index);
            if (!slot && guard->depth > 1)
                slot = create(index);
            if (slot) {
                if (lock)
                    ++lockTable[slot].count;
                return slot;
            }
            if (creating.count(index)) {
                if (!waitIfBusy)
                    return nullptr;
                locker.waitForChange();
                continue;
            }
            // Made without the mutex; an empty or init meanwhile makes the object stale.
            creating.insert(index);
            const unsigned gen = generation;
            locker.unlock();
            T* obj = nullptr;
            try {
                obj = create(index);
            } catch (...) {
                // The index is free to be made again, and whoever waits for it learns so.
                locker.relock();
                creating.erase(index);
                guard->changed.notify_all();
                throw;
            }
            locker.relock();
            creating.erase(index);
            guard->changed.notify_all();
            if (gen != generation) {
                delete obj;
                continue;
            }
            T*& target = slotFor(index);
            if (target) // made meanwhile by a nested call under the mutex
                delete obj;
            else
                target = obj;
            obj = target;
            if (lock)
                ++lockTable[obj].count;
            return obj;
        }
    }

    T* create(int index)
    {
        if (!CEnvCacheStats::enabled())
            return creator->createObject(index);
        auto t0 = std::chrono::steady_clock::now();
        T* obj = creator->createObject(index);
        CEnvCacheStats::createNanos() += std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now() - t0).count();
        return obj;
    }

    void dropSlot(int slot)
    {
        T*& p = ring[slot];
        if (!p)
            return;
        auto it = lockTable.find(p);
        if (it != lockTable.end())
            it->second.evicted = true;
        else
            delete p;
        p = nullptr;
    }

    void dropAll()
    {
        for (int s = 0; s < int(ring.size()); ++s)
            dropSlot(s);
    }

    int slotOf(int index) const { return modPos(ringPos + index - windowStart, capacity); }

    // Moves the window just far enough to hold the index; the slots that leave it are dropped.
    void placeWindow(int index)
    {
        int d = index > windowEnd ? index - windowEnd : index < windowStart ? index - windowStart : 0;
        if (d > 0) {
            for (int i = 0; i < std::min(d, capacity); ++i)
                dropSlot(modPos(ringPos + i, capacity));
        } else {
            for (int i = 0; i < std::min(-d, capacity); ++i)
                dropSlot(modPos(ringPos - 1 - i, capacity));
        }
        windowStart += d;
        windowEnd += d;
        ringPos = modPos(ringPos + d, capacity);
    }

    Guard ownGuard;
    Guard* guard = &ownGuard;
    std::set<int> creating;   // indices being made outside the mutex
    unsigned generation = 0;  // raised by empty and init: objects made before are stale
    // Every get and unlock adds or removes a record under the mutex, some forty per frame
    // and worker thread: the records come from a pool of their own, not from the heap, so
    // the mutex is held for less time. Declared before the table, which returns its records
    // to the pool when it is destroyed.
    std::pmr::unsynchronized_pool_resource lockRecordPool;
    std::pmr::unordered_map<const T*, LockRecord> lockTable{256, &lockRecordPool};
    bool initialised = false;
    int minIndex = 0, maxIndex = 0;
    int capacity = 1;
    CEnvCacheObjCreator<T>* creator = nullptr;
    int windowStart = 0, windowEnd = 0;
    std::vector<T*> ring;
    int ringPos = 0;
};

// The objects that one holder has locked in a cache, unlocked together when the holder is done
// with them or goes, also when a later step throws (memory running out while the next object is
// made): a destroyed cache must find nothing locked.
template <class T>
class CEnvCacheHold
{
public:
    explicit CEnvCacheHold(CEnvCache<T>& cache)
        : m_cache(cache)
    {
    }
    ~CEnvCacheHold() { release(); }
    CEnvCacheHold(const CEnvCacheHold&) = delete;
    CEnvCacheHold& operator=(const CEnvCacheHold&) = delete;

    // Room for n objects, so that taking them needs no memory of the holder's own.
    void reserve(int n) { m_objects.reserve(size_t(n)); }

    // getObject(index, true); the object stays locked until release.
    T* get(int index)
    {
        m_objects.reserve(m_objects.size() + 1); // before the lock: nothing may throw after it
        T* object = m_cache.getObject(index, true);
        m_objects.push_back(object);
        return object;
    }

    // getObjects of the cache: out[i] is null for an object that another thread is making.
    void getObjects(const int* indices, int n, T** out)
    {
        const size_t at = m_objects.size();
        m_objects.resize(at + size_t(n), nullptr);
        m_cache.getObjects(indices, n, m_objects.data() + at);
        std::copy(m_objects.begin() + long(at), m_objects.end(), out);
    }

    // Unlocks every object taken so far.
    void release()
    {
        if (m_objects.empty())
            return;
        m_cache.unlockObjects(m_objects.data(), int(m_objects.size()));
        m_objects.clear();
    }

private:
    CEnvCache<T>& m_cache;
    std::vector<T*> m_objects;
};
