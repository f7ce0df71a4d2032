#include "wave/CEnvCache.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <atomic>
#include <memory>
#include <new>
#include <thread>

namespace {

struct Obj {
    int index;
    int serial;
    static int alive;
    Obj(int i, int s) : index(i), serial(s) { ++alive; }
    ~Obj() { --alive; }
};
int Obj::alive = 0;

class Creator : public CEnvCacheObjCreator<Obj> {
public:
    int made = 0;
    int failAt = -1; // runs out of memory making the object of this index
    Obj* createObject(int index) override
    {
        if (index == failAt)
            throw std::bad_alloc();
        return new Obj(index, made++);
    }
};

struct EnvCacheTest : testing::Test {
    Creator creator;
    std::unique_ptr<CEnvCache<Obj>> cache = std::make_unique<CEnvCache<Obj>>();
    void TearDown() override
    {
        cache.reset();
        EXPECT_EQ(Obj::alive, 0);
    }
    Obj* get(int i) { return cache->getObject(i, false); }
};

} // namespace

TEST_F(EnvCacheTest, CapacityIsLimitedToTheRange)
{
    const struct {
        int min, max, capacity, expect;
    } cases[] = {{0, 9, 100, 10}, {0, 9, 0, 1}, {0, 9, -4, 1}, {5, 5, 3, 1}, {0, 9, 3, 3}};
    for (const auto& c : cases) {
        cache->init(c.min, c.max, c.capacity, &creator, nullptr);
        EXPECT_EQ(cache->getCapacity(), c.expect);
        EXPECT_EQ(cache->getWindowStart(), c.min);
        EXPECT_EQ(cache->getWindowEnd(), c.min + c.expect - 1);
    }
}

TEST_F(EnvCacheTest, WindowSlidesJustFarEnough)
{
    cache->init(0, 9, 3, &creator, nullptr);
    Obj* o0 = get(0);
    get(1);
    get(2);
    EXPECT_EQ(creator.made, 3);
    EXPECT_EQ(get(0), o0); // inside the window: made once
    EXPECT_EQ(creator.made, 3);

    get(3); // drops 0, window 1..3
    EXPECT_EQ(cache->getWindowStart(), 1);
    EXPECT_EQ(cache->getWindowEnd(), 3);
    EXPECT_EQ(Obj::alive, 3);
    Obj* again = get(0); // drops 3, window 0..2, a new object for 0
    EXPECT_EQ(again->index, 0);
    EXPECT_EQ(again->serial, 4);
    EXPECT_EQ(cache->getWindowStart(), 0);
    EXPECT_EQ(get(1)->serial, 1);
    EXPECT_EQ(get(2)->serial, 2);
    EXPECT_EQ(creator.made, 5);
}

TEST_F(EnvCacheTest, JumpBeyondCapacityDropsEverything)
{
    cache->init(0, 9999, 2000, &creator, nullptr);
    get(0);
    get(1);
    get(5000);
    EXPECT_EQ(Obj::alive, 1);
    EXPECT_EQ(cache->getWindowStart(), 3001);
    EXPECT_EQ(cache->getWindowEnd(), 5000);
    get(3001);
    EXPECT_EQ(cache->getNumObjects(), 2);
}

TEST_F(EnvCacheTest, LockedObjectsSurviveEviction)
{
    cache->init(0, 9, 2, &creator, nullptr);
    Obj* o = cache->getObject(0, true);
    cache->getObject(0, true);
    get(5); // drops 0 while it is locked twice
    EXPECT_EQ(Obj::alive, 2);
    EXPECT_EQ(o->index, 0); // still readable
    Obj* second = get(0); // moving back drops 5 and makes a second object of 0
    EXPECT_NE(second, o);
    EXPECT_EQ(Obj::alive, 2);
    cache->unlockObject(o);
    EXPECT_EQ(Obj::alive, 2);
    cache->unlockObject(o); // last lock: the evicted object goes
    EXPECT_EQ(Obj::alive, 1);

    Obj* kept = cache->getObject(1, true);
    cache->unlockObject(kept); // unlocked but still in the ring: kept for later calls
    EXPECT_EQ(get(1), kept);
    EXPECT_EXIT(cache->unlockObject(kept), testing::ExitedWithCode(1),
                "CEnvCache::unlockObject - Specified object is not locked");
}

TEST_F(EnvCacheTest, EmptyAndReinit)
{
    cache->empty(); // never initialised: nothing happens
    EXPECT_EXIT(get(0), testing::ExitedWithCode(1), "CEnvCache::getObject - Not init");
    cache->init(0, 9, 4, &creator, nullptr);
    EXPECT_EXIT(get(10), testing::ExitedWithCode(1), "CEnvCache::getObject - Invalid index");
    get(2);
    get(3);
    Obj* locked = cache->getObject(1, true);
    cache->empty();
    EXPECT_EQ(Obj::alive, 1);
    EXPECT_EQ(cache->getNumObjects(), 0);
    EXPECT_EQ(cache->getWindowStart(), 0);
    cache->init(0, 19, 4, &creator, nullptr);
    cache->unlockObject(locked);
    EXPECT_EQ(Obj::alive, 0);
    EXPECT_EXIT(cache->init(5, 4, 1, &creator, nullptr), testing::ExitedWithCode(1), "Max must be >= min");
    EXPECT_EXIT(cache->init(0, 4, 1, nullptr, nullptr), testing::ExitedWithCode(1), "No creator specified");
}

TEST_F(EnvCacheTest, SharedMutexAndDestructionWhileLocked)
{
    CEnvCache<Obj> other;
    cache->init(0, 9, 4, &creator, nullptr);
    other.init(0, 9, 4, &creator, cache.get());
    EXPECT_EQ(other.getObject(3, false)->index, 3);

    EXPECT_EXIT(
        {
            auto doomed = std::make_unique<CEnvCache<Obj>>();
            doomed->init(0, 9, 4, &creator, nullptr);
            doomed->getObject(1, true);
            doomed.reset();
        },
        testing::ExitedWithCode(1), "CEnvCache::~CEnvCache - Objects are still locked");
}

namespace {

// Blocks the first creation of index 5 until released, so that a test can act while it runs.
class BlockingCreator : public CEnvCacheObjCreator<Obj> {
public:
    QSemaphore started, release;
    std::atomic<int> madeOf5{0};
    std::atomic<int> made{0};
    Obj* createObject(int index) override
    {
        if (index == 5 && madeOf5++ == 0) {
            started.release();
            release.acquire();
        }
        return new Obj(index, made++);
    }
};

} // namespace

TEST(EnvCacheConcurrencyTest, OthersAreServedWhileAnObjectIsMade)
{
    BlockingCreator creator;
    {
        CEnvCache<Obj> cache;
        cache.init(0, 99, 50, &creator, nullptr);
        Obj* a = nullptr;
        Obj* b = nullptr;
        std::thread ta([&] { a = cache.getObject(5, true); });
        creator.started.acquire();
        std::thread tb([&] { b = cache.getObject(5, true); }); // waits for the object being made
        EXPECT_EQ(cache.getObject(7, false)->index, 7);        // not held up by the creation of 5
        creator.release.release();
        ta.join();
        tb.join();
        EXPECT_EQ(a, b);
        EXPECT_EQ(creator.madeOf5, 1);
        cache.unlockObject(a);
        cache.unlockObject(b);
    }
    EXPECT_EQ(Obj::alive, 0);
}

TEST(EnvCacheConcurrencyTest, ObjectMadeBeforeEmptyIsMadeAgain)
{
    BlockingCreator creator;
    {
        CEnvCache<Obj> cache;
        cache.init(0, 99, 50, &creator, nullptr);
        Obj* a = nullptr;
        std::thread ta([&] { a = cache.getObject(5, false); });
        creator.started.acquire();
        cache.empty(); // the object under way would be made from stale input
        creator.release.release();
        ta.join();
        EXPECT_EQ(creator.madeOf5, 2);
        EXPECT_EQ(a->serial, 1);
        EXPECT_EQ(cache.getObject(5, false), a);
    }
    EXPECT_EQ(Obj::alive, 0);
}

TEST(EnvCacheConcurrencyTest, ManyAtOnceLockEachAndLeaveAnObjectBeingMadeToTheCaller)
{
    BlockingCreator creator;
    {
        CEnvCache<Obj> cache;
        cache.init(0, 99, 50, &creator, nullptr);
        Obj* a = nullptr;
        std::thread ta([&] { a = cache.getObject(5, true); });
        creator.started.acquire();
        Obj* present = cache.getObject(6, false);
        const int indices[] = {6, 5, 4};
        Obj* out[3] = {};
        cache.getObjects(indices, 3, out); // 5 is being made: not waited for
        EXPECT_EQ(out[0], present);
        EXPECT_EQ(out[1], nullptr);
        ASSERT_NE(out[2], nullptr);
        EXPECT_EQ(out[2]->index, 4);
        creator.release.release();
        ta.join();
        EXPECT_EQ(creator.madeOf5, 1);
        // Each object taken is locked once: it outlives a jump of the window until unlocked.
        cache.getObject(90, false);
        EXPECT_EQ(out[0]->index, 6);
        EXPECT_EQ(out[2]->index, 4);
        cache.unlockObjects(out, 3);
        cache.unlockObject(a);
    }
    EXPECT_EQ(Obj::alive, 0);
}

// Memory running out while an object is made: the objects a call had taken before are unlocked
// again, so the cache can be destroyed, and the index can be asked for again later (also by a
// caller that would wait for it while it is being made).
TEST_F(EnvCacheTest, ObjectsTakenBeforeAFailedCreationAreUnlocked)
{
    cache->init(0, 99, 50, &creator, nullptr);
    get(9); // there already
    creator.failAt = 7;
    const int indices[] = {10, 9, 8, 7, 6};
    Obj* out[5] = {};
    EXPECT_THROW(cache->getObjects(indices, 5, out), std::bad_alloc);
    for (Obj* o : out)
        EXPECT_EQ(o, nullptr);
    EXPECT_THROW(cache->getObject(7, true), std::bad_alloc);

    creator.failAt = -1;
    Obj* again = cache->getObject(7, true);
    EXPECT_EQ(again->index, 7);
    cache->unlockObject(again);

    // A hold gives back what it took when a later step throws.
    creator.failAt = 20;
    EXPECT_THROW(
        {
            CEnvCacheHold<Obj> hold(*cache);
            hold.get(18);
            hold.get(19);
            hold.get(20);
        },
        std::bad_alloc);
    // Locked objects would outlive their eviction by a jump of the window.
    get(99);
    EXPECT_EQ(Obj::alive, 1);
    // TearDown destroys the cache: with an object still locked that would end the program.
}
