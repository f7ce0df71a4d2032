#pragma once
// Per-thread scratch objects: every calling thread gets its own object of type T,
// taken and released around each use. Objects of threads that stayed away longer than
// the idle time are deleted when a thread without an object next asks for one, so
// short-lived worker threads do not leave their scratch memory behind for ever.
#include <QMutex>
#include <QRecursiveMutex>
#include <QMutexLocker>
#include <QThread>
#include <map>
#include <memory>

#include "sysTools.h"

template <typename T>
class CThreadObjCache {
    struct Entry {
        std::unique_ptr<T> obj;
        double lastTake = 0;
        bool inUse = false;
    };

public:
    // Scoped access to the calling thread's object; releases it on destruction.
    class Handle {
    public:
        Handle(Handle&& o) noexcept : m_cache(o.m_cache), m_entry(o.m_entry), m_isNew(o.m_isNew)
        {
            o.m_cache = nullptr;
            o.m_entry = nullptr;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        Handle& operator=(Handle&&) = delete;
        ~Handle() { release(); }

        T& obj() const { return *m_entry->obj; }
        T* operator->() const { return m_entry->obj.get(); }
        T& operator*() const { return *m_entry->obj; }
        // True when the object was made for this take (it holds no data of an earlier use).
        bool isNew() const { return m_isNew; }

        void release()
        {
            if (!m_cache)
                return;
            QMutexLocker lock(&m_cache->m_mutex);
            m_entry->inUse = false;
            m_cache = nullptr;
            m_entry = nullptr;
        }

    private:
        friend class CThreadObjCache;
        Handle(CThreadObjCache* cache, Entry* entry, bool isNew)
            : m_cache(cache), m_entry(entry), m_isNew(isNew) {}

        CThreadObjCache* m_cache;
        Entry* m_entry;
        bool m_isNew;
    };

    explicit CThreadObjCache(int idleSeconds = 60) : m_idleSeconds(idleSeconds) {}
    CThreadObjCache(const CThreadObjCache&) = delete;
    CThreadObjCache& operator=(const CThreadObjCache&) = delete;

    // The calling thread's object, marked in use until the handle is released.
    // A thread must release its object before taking it again.
    Handle take()
    {
        QMutexLocker lock(&m_mutex);
        const Qt::HANDLE id = QThread::currentThreadId();
        const double now = getTickSecs();
        auto it = m_entries.find(id);
        if (it != m_entries.end()) {
            Entry& e = *it->second;
            e.lastTake = now;
            e.inUse = true;
            return Handle(this, &e, false);
        }
        deleteIdle(now);
        auto entry = std::make_unique<Entry>();
        entry->obj = std::make_unique<T>();
        entry->lastTake = now;
        entry->inUse = true;
        Entry* raw = entry.get();
        m_entries.emplace(id, std::move(entry));
        return Handle(this, raw, true);
    }

    int getIdleSeconds() const { return m_idleSeconds; }
    // Number of threads that currently own an object.
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_entries.size());
    }

private:
    void deleteIdle(double now)
    {
        if (m_idleSeconds < 0)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const Entry& e = *it->second;
            if (!e.inUse && now >= e.lastTake + m_idleSeconds)
                it = m_entries.erase(it);
            else
                ++it;
        }
    }

    int m_idleSeconds;
    std::map<Qt::HANDLE, std::unique_ptr<Entry>> m_entries;
    mutable QRecursiveMutex m_mutex;
};
