#pragma once

#include "TimeObjMap.h"

#include <limits>
#include <vector>

// Walks several time-object maps together through all their boundaries in increasing time.
// After each step every map's index names its stretch that contains currTime (-1 while
// currTime lies before the map's first boundary). The maps are not owned and must not change
// during the walk.
template <class T, class O = int>
class TimeObjMapMultiIterator
{
public:
    std::vector<const TimeObjMap<T, O>*> maps;
    bool atEnd = false;
    T currTime = std::numeric_limits<T>::lowest();
    std::vector<int> indices;

    // Stands on the first boundary of all maps; at the end with time 0 when every map is
    // empty.
    explicit TimeObjMapMultiIterator(const std::vector<const TimeObjMap<T, O>*>& maps)
        : maps(maps), indices(maps.size(), -1)
    {
        next();
        if (atEnd)
            currTime = T(0);
    }

    // Moves to the next boundary of any map; sets atEnd when no map has one.
    void next()
    {
        if (atEnd)
            return;
        bool found = false;
        T v = std::numeric_limits<T>::max();
        for (size_t i = 0; i < maps.size(); ++i) {
            if (hasNext(i) && (!found || nextTime(i) < v)) {
                v = nextTime(i);
                found = true;
            }
        }
        if (!found) {
            atEnd = true;
            return;
        }
        currTime = v;
        for (size_t i = 0; i < maps.size(); ++i)
            if (hasNext(i) && nextTime(i) <= v)
                ++indices[i];
    }

    // The ids of map i at currTime.
    const std::vector<O>& currObjs(int i) const
    {
        static const std::vector<O> none;
        return indices[i] < 0 ? none : maps[i]->objs[indices[i]];
    }

private:
    bool hasNext(size_t i) const { return indices[i] + 1 < int(maps[i]->times.size()); }
    T nextTime(size_t i) const { return maps[i]->times[indices[i] + 1]; }
};
