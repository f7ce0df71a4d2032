#pragma once
// Index-keyed cache of derived per-frame objects over a sliding window. Missing objects are
// made on demand by a creator; objects are handed out locked, so a window move cannot delete
// an object that a caller still reads: it is only marked evicted and deleted at its last unlock.
#include "ERR.h"
#include "numTools.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <atomic>
#include <chrono>
#include <map>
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
        QRecursiveMutex* m = mutexSource ? mutexSource->mutex : &ownMutex;
        Locker lock(m);
        if (maxIndex < minIndex)
            ERR("CEnvCache::init - Max must be >= min");
        if (!creator)
            ERR("CEnvCache::init - No creator specified");
        if (initialised)
            dropAll();
        mutex = m;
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
        Locker guard(this);
        if (!initialised)
            ERR("CEnvCache::getObject - Not init");
        if (index < minIndex || index > maxIndex)
            ERR("CEnvCache::getObject - Invalid index");
        if (index > windowEnd)
            moveWindow(index - windowEnd);
        else if (index < windowStart)
            moveWindow(index - windowStart);
        T*& slot = ring[modPos(ringPos + index - windowStart, capacity)];
        if (!slot)
            slot = create(index);
        if (lock)
            ++lockTable[slot].count;
        return slot;
    }

    void unlockObject(const T* object)
    {
        Locker guard(this);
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

    // Drops every object of the ring; the window stays where it is.
    void empty()
    {
        Locker guard(this);
        if (initialised)
            dropAll();
    }

    int getWindowStart() const { return windowStart; }
    int getWindowEnd() const { return windowEnd; }
    int getCapacity() const { return capacity; }
    // Number of objects the ring holds now.
    int getNumObjects() const
    {
        Locker guard(const_cast<CEnvCache*>(this));
        int n = 0;
        for (T* p : ring)
            n += p != nullptr;
        return n;
    }

private:
    struct LockRecord {
        int count = 0;
        bool evicted = false;
    };

    // Holds the cache's mutex; with statistics on, adds the time spent waiting for it.
    class Locker {
    public:
        explicit Locker(CEnvCache* cache) : Locker(cache->mutex) {}
        explicit Locker(QRecursiveMutex* m) : m_mutex(m)
        {
            if (!CEnvCacheStats::enabled()) {
                m_mutex->lock();
                return;
            }
            auto t0 = std::chrono::steady_clock::now();
            m_mutex->lock();
            CEnvCacheStats::waitNanos() += std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now() - t0).count();
        }
        ~Locker() { m_mutex->unlock(); }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        QRecursiveMutex* m_mutex;
    };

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

    // Moves the window by d so that the asked index just fits; the slots that leave it are dropped.
    void moveWindow(int d)
    {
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

    QRecursiveMutex ownMutex;
    QRecursiveMutex* mutex = &ownMutex;
    std::map<const T*, LockRecord> lockTable;
    bool initialised = false;
    int minIndex = 0, maxIndex = 0;
    int capacity = 1;
    CEnvCacheObjCreator<T>* creator = nullptr;
    int windowStart = 0, windowEnd = 0;
    std::vector<T*> ring;
    int ringPos = 0;
};
