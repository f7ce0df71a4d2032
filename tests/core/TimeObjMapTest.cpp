/*
 * Tests the time-indexed object map. times holds sorted boundaries, and objs[k] holds the ids
 * valid from times[k] up to the next boundary. insertObj adds an id over a half-open interval,
 * inserting boundaries where needed, and objsAt and objsInRange read the ids back. A seeded
 * comparison against brute force covers random intervals. The multi-iterator walks the union of
 * several maps' boundaries in order, keeping for each map the index of its current stretch.
 */
#include "TimeObjMap.h"
#include "TimeObjMapMultiIterator.h"
#include "numTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(TimeObjMapLookup, EmptyMapAndRepeatedBoundaries)
{
    TimeObjMap<int> map;
    for (const int t : {-5, 0, 7})
        EXPECT_THAT(map.objsAt(t), IsEmpty());
    EXPECT_TRUE(map.objsInRange(-10, 10).empty());
    // insertTime returns the boundary's index; inserting an existing time returns the same index,
    // adds no entry and keeps the ids already stored.
    EXPECT_EQ(map.insertTime(4), 0);
    EXPECT_THAT(map.objs[0], IsEmpty());
    map.objs[0].push_back(9);
    EXPECT_EQ(map.insertTime(4), 0);
    EXPECT_EQ(map.times.size(), 1u);
    EXPECT_THAT(map.objs[0], ElementsAre(9));
}

TEST(TimeObjMapLookup, IntervalsAreClosedLeftOpenRight)
{
    TimeObjMap<double> map;
    map.insertObj(0, 1, 0);
    map.insertObj(1, 2, 1);
    EXPECT_THAT(map.times, ElementsAre(0, 1, 2));
    struct Case { double t; std::vector<int> ids; };
    // With boundaries 0, 1 and 2, t in [0,1) finds id 0 and t in [1,2) finds id 1. Before the
    // first boundary, and at or after the last one, nothing is found.
    for (const Case& c : {Case{-1, {}}, Case{0, {0}}, Case{0.999, {0}}, Case{1, {1}}, Case{2, {}}, Case{50, {}}})
        EXPECT_EQ(map.objsAt(c.t), c.ids) << c.t;

    // A boundary inserted inside a stretch copies its ids: no lookup changes.
    EXPECT_EQ(map.insertTime(0.5), 1);
    EXPECT_THAT(map.objsAt(0.7), ElementsAre(0));
    EXPECT_THAT(map.objsAt(0.2), ElementsAre(0));
    // An interval added the wrong way round adds nothing.
    map.insertObj(1.8, 1.5, 7);
    EXPECT_THAT(map.objsAt(1.6), ElementsAre(1));
}

TEST(TimeObjMapLookup, RangeQueryCollectsOverlappingStretches)
{
    TimeObjMap<int> map;
    map.insertObj(0, 10, 0);
    map.insertObj(5, 15, 1);
    map.insertObj(20, 30, 2);
    struct Case { int a; int b; std::set<int> ids; };
    // A range a..b collects each stretch that starts at or before b and ends after a. So 10..10
    // misses id 0, whose stretch ends at 10; 15..19 falls in a gap; and the reversed range 12..3
    // gives nothing.
    const Case cases[] = {
        {-5, -1, {}},   {-5, 0, {0}},  {9, 9, {0, 1}}, {10, 10, {1}},     {15, 19, {}},
        {14, 20, {1, 2}}, {-100, 100, {0, 1, 2}}, {30, 40, {}}, {12, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.objsInRange(c.a, c.b), c.ids) << c.a << ".." << c.b;
}

TEST(TimeObjMapLookup, AgreesWithBruteForceOnRandomIntervals)
{
    // A fixed seed makes the random runs repeatable.
    seedZufDZahl(17);
    for (int run = 0; run < 5; ++run)
        EXPECT_TRUE(test_TimeObjMap());
}

TEST(TimeObjMapMultiIterator, WalksAllBoundariesInOrder)
{
    TimeObjMap<double> first;
    for (int id = 0; id < 3; ++id)
        first.insertObj(id, id + 1, id);
    TimeObjMap<double> second;
    second.insertObj(-2, 2.5, 0);

    std::vector<double> times;
    std::vector<std::vector<int>> indices;
    std::vector<std::vector<int>> firstObjs, secondObjs;
    // An index is -1 while a map's first boundary is still ahead, as for first at time -2. At 2.5,
    // second moves past its last stretch while first stays in 2..3.
    for (TimeObjMapMultiIterator<double> it({&first, &second}); !it.atEnd; it.next()) {
        times.push_back(it.currTime);
        indices.push_back(it.indices);
        firstObjs.push_back(it.currObjs(0));
        secondObjs.push_back(it.currObjs(1));
    }
    EXPECT_THAT(times, ElementsAre(-2, 0, 1, 2, 2.5, 3));
    EXPECT_THAT(indices, ElementsAre(ElementsAre(-1, 0), ElementsAre(0, 0), ElementsAre(1, 0), ElementsAre(2, 0),
                                     ElementsAre(2, 1), ElementsAre(3, 1)));
    using V = std::vector<int>;
    EXPECT_THAT(firstObjs, ElementsAre(V{}, V{0}, V{1}, V{2}, V{2}, V{}));
    EXPECT_THAT(secondObjs, ElementsAre(V{0}, V{0}, V{0}, V{0}, V{}, V{}));
    // Also runs the map's own self-check on the iterator.
    test_TimeObjMapMultiIterator();
}

TEST(TimeObjMapMultiIterator, EmptyMapsEndAtOnce)
{
    TimeObjMap<int> a, b;
    TimeObjMapMultiIterator<int> it({&a, &b});
    // With no boundaries, the iterator starts at its end with currTime 0, and next leaves it
    // there.
    EXPECT_TRUE(it.atEnd);
    EXPECT_EQ(it.currTime, 0);
    it.next();
    EXPECT_TRUE(it.atEnd);
    EXPECT_THAT(it.currObjs(1), IsEmpty());

    // Shared boundaries advance every map in the same step; the largest time is a boundary too.
    a.insertObj(1, std::numeric_limits<int>::max(), 4);
    b.insertObj(1, 2, 5);
    std::vector<int> times;
    for (TimeObjMapMultiIterator<int> walk({&a, &b}); !walk.atEnd; walk.next())
        times.push_back(walk.currTime);
    EXPECT_THAT(times, ElementsAre(1, 2, std::numeric_limits<int>::max()));
}
