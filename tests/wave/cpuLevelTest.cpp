// The choice of the processor level that MRV_CPU_LEVEL requests.
#include "wave/cpuLevel.h"

#include <gtest/gtest.h>

using cpuLevel::Level;

// Each case gives the request, the processor's best level, the level expected and whether a
// warning is expected. A null or empty request takes the best level silently. A known request is
// kept when the processor reaches it and otherwise falls back to the best level with a warning.
// Unknown spellings such as "avx512" or "Plain" also fall back to the best level with a warning.
TEST(CpuLevel, RequestTakenWhereTheProcessorRunsItElseTheBestWithAWarning)
{
    const struct
    {
        const char* request;
        Level best, chosen;
        bool warns;
    } cases[] = {
        {nullptr, Level::V4, Level::V4, false},          {"", Level::V3, Level::V3, false},
        {"plain", Level::V4, Level::Plain, false},       {"x86-64-v3", Level::V4, Level::V3, false},
        {"x86-64-v4", Level::V4, Level::V4, false},      {"x86-64-v3", Level::V3, Level::V3, false},
        {"x86-64-v4", Level::V3, Level::V3, true},       {"x86-64-v4", Level::Plain, Level::Plain, true},
        {"x86-64-v3", Level::Plain, Level::Plain, true}, {"avx512", Level::V4, Level::V4, true},
        {"Plain", Level::V3, Level::V3, true},
    };
    for (const auto& c : cases) {
        // The warning starts non-empty, so a silent case proves that choose clears it rather than
        // leaving it as it was.
        std::string warning = "left over";
        EXPECT_EQ(cpuLevel::choose(c.request, c.best, warning), c.chosen) << (c.request ? c.request : "null");
        EXPECT_EQ(!warning.empty(), c.warns) << (c.request ? c.request : "null") << ": " << warning;
    }
}

TEST(CpuLevel, ForcedLevelHoldsWhileItLivesAndNeverExceedsTheProcessor)
{
    // Forced levels nest. The inner V4 request is capped at processorBest(), and closing the block
    // restores the level from before.
    const Level before = cpuLevel::current();
    {
        cpuLevel::Forced plain(Level::Plain);
        EXPECT_EQ(cpuLevel::current(), Level::Plain);
        cpuLevel::Forced widest(Level::V4);
        EXPECT_EQ(cpuLevel::current(), cpuLevel::processorBest());
    }
    EXPECT_EQ(cpuLevel::current(), before);
}
