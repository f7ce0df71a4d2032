/*
 * Self-checks for the time-object map: a random comparison against a brute-force count that
 * returns its result, and a joint walk over two maps written to the debug log.
 */
#include "TimeObjMap.h"

#include "TimeObjMapMultiIterator.h"
#include "numTools.h"

#include <QDebug>

bool test_TimeObjMap()
{
    struct Interval { int a; int b; };
    std::vector<Interval> intervals;
    TimeObjMap<int> map;
    for (int id = 0; id < 100; ++id) {
        const int a = zufZahl(1000);
        const int b = a + zufZahl(100) + 1;
        intervals.push_back({a, b});
        map.insertObj(a, b, id);
    }
    for (int t = -100; t <= 1100; ++t) {
        std::vector<int> fromMap = map.objsAt(t);
        // Sorting matches the ascending id order of expected, whatever order the stretches hold.
        std::sort(fromMap.begin(), fromMap.end());
        std::vector<int> expected;
        for (int id = 0; id < int(intervals.size()); ++id)
            if (intervals[id].a <= t && t < intervals[id].b)
                expected.push_back(id);
        if (fromMap != expected)
            return false;
    }
    return true;
}

void test_TimeObjMapMultiIterator()
{
    TimeObjMap<double> first;
    for (int id = 0; id < 3; ++id)
        first.insertObj(id, id + 1, id);
    TimeObjMap<double> second;
    second.insertObj(-2, 2.5, 0);

    qDebug() << "start iteration";
    // The walk stops at -2, 0, 1, 2, 2.5 and 3; at 2.5, for example, the index for first is 2 and
    // the index for second is 1.
    for (TimeObjMapMultiIterator<double> it({&first, &second}); !it.atEnd; it.next())
        qDebug() << "currTime:" << it.currTime << "0-entry:" << it.indices[0] << "1-entry:" << it.indices[1];
    qDebug() << "done";
}
