/*
 * Picks the processor level once per program and lets tests override it. levelInForce initialises
 * a static atomic on first use from MRV_CPU_LEVEL through choose and processorBest, printing
 * choose's warning to stderr. current reads it, and Forced stores a clamped level and restores the
 * earlier one when destroyed.
 */
#include "wave/cpuLevel.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cpuLevel {

namespace {

// Narrowest first; the comparisons l <= best below rely on the enum order Plain < V3 < V4.
const Level LEVELS[] = {Level::Plain, Level::V3, Level::V4};

// The level in force: chosen once, then changed only by Forced.
std::atomic<Level>& levelInForce()
{
    static std::atomic<Level> level([] {
        std::string warning;
        const Level l = choose(std::getenv("MRV_CPU_LEVEL"), processorBest(), warning);
        if (!warning.empty())
            std::fprintf(stderr, "%s\n", warning.c_str());
        return l;
    }());
    return level;
}

} // namespace

const char* name(Level level)
{
    switch (level) {
    case Level::V4:
        return "x86-64-v4";
    case Level::V3:
        return "x86-64-v3";
    case Level::Plain:
        break;
    }
    return "plain";
}

Level processorBest()
{
#ifdef MRV_CPU_LEVELS
    static const Level best = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("x86-64-v4")   ? Level::V4
               : __builtin_cpu_supports("x86-64-v3") ? Level::V3
                                                     : Level::Plain;
    }();
    return best;
#else
    return Level::Plain;
#endif
}

std::vector<Level> processorLevels()
{
    std::vector<Level> levels;
    for (Level l : LEVELS)
        if (l <= processorBest())
            levels.push_back(l);
    return levels;
}

Level choose(const char* request, Level best, std::string& warning)
{
    warning.clear();
    // Example: a request of x86-64-v4 with best V3 sets the warning and returns V3; an unknown
    // name also returns best.
    if (!request || !*request)
        return best;
    for (Level l : LEVELS) {
        if (std::strcmp(request, name(l)) != 0)
            continue;
        if (l <= best)
            return l;
        warning =
            std::string("MRV_CPU_LEVEL=") + request + ": this processor does not run it; running at " + name(best);
        return best;
    }
    warning =
        std::string("MRV_CPU_LEVEL=") + request + " is none of plain, x86-64-v3, x86-64-v4; running at " + name(best);
    return best;
}

Level current()
{
    // Relaxed loads suffice only under the header's rule that Forced is set while no other thread
    // runs the fast paths.
    return levelInForce().load(std::memory_order_relaxed);
}

Forced::Forced(Level level)
    : m_before(current())
{
    // A level above the processor's is clamped: forcing V4 on a V3 machine runs V3.
    levelInForce().store(level <= processorBest() ? level : processorBest(), std::memory_order_relaxed);
}

Forced::~Forced()
{
    // Restores the level seen at construction, so nested Forced objects must be destroyed in
    // reverse order.
    levelInForce().store(m_before, std::memory_order_relaxed);
}

} // namespace cpuLevel
