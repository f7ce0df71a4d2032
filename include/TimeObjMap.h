#pragma once

#include <algorithm>
#include <set>
#include <vector>

// Which objects are present at a time, for objects that each occupy a time interval (tones,
// beat elements, drawables). The map keeps the sorted interval boundaries and, per stretch
// between two neighbouring boundaries, the ids present there, so a lookup is one binary
// search. T is the time type (int frames or double seconds), O the object id type.
//
// Stretch k runs from times[k] (inclusive) to times[k + 1] (exclusive); the last one is open
// to the right. Before times[0] no object is present. Callers read both vectors directly.
template <class T, class O = int>
class TimeObjMap
{
public:
    std::vector<T> times;               // strictly ascending
    std::vector<std::vector<O>> objs;   // same length as times

    void clear()
    {
        times.clear();
        objs.clear();
    }

    // The index of the stretch that starts exactly at t, created when needed. A new boundary
    // copies the ids of the stretch it splits, so no lookup changes. Only indices at or
    // after the returned one shift.
    int insertTime(T t)
    {
        const int p = countUpTo(t);
        if (p > 0 && times[p - 1] == t)
            return p - 1;
        times.insert(times.begin() + p, t);
        objs.insert(objs.begin() + p, p > 0 ? objs[p - 1] : std::vector<O>());
        return p;
    }

    // Adds an object present in [a, b); nothing is added for b <= a (the boundaries are
    // still inserted).
    void insertObj(T a, T b, O id)
    {
        const int s = insertTime(a);
        const int e = insertTime(b);
        for (int k = s; k < e; ++k)
            objs[k].push_back(id);
    }

    // The index of the stretch that contains t; -1 before the first boundary.
    int indexAt(T t) const { return countUpTo(t) - 1; }

    // The ids present at t.
    const std::vector<O>& objsAt(T t) const
    {
        static const std::vector<O> none;
        const int k = indexAt(t);
        return k < 0 ? none : objs[k];
    }

    // The ids of every stretch that overlaps [a, b]; empty for b < a.
    std::set<O> objsInRange(T a, T b) const
    {
        std::set<O> result;
        if (b < a)
            return result;
        const int last = indexAt(b);
        for (int k = std::max(indexAt(a), 0); k <= last; ++k)
            result.insert(objs[k].begin(), objs[k].end());
        return result;
    }

private:
    // The number of boundaries at or before t.
    int countUpTo(T t) const { return int(std::upper_bound(times.begin(), times.end(), t) - times.begin()); }
};

// Self-checks offered to the research tools. The first compares 100 random intervals from
// the process-wide generator against a brute-force count for every integer time from -100 to
// 1100; the second writes the steps of a joint walk over two small maps to the debug log.
bool test_TimeObjMap();
void test_TimeObjMapMultiIterator();
