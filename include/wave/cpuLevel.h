#pragma once
// The processor level the fast paths of the signal code run at, chosen once for the whole
// program: every loop that is built for several levels asks here which build to take, so all
// of them run at one level, and MRV_CPU_LEVEL can force a narrower one.
//
// The levels: Plain, the x86-64 baseline (SSE2); V3, x86-64-v3 (AVX2 and fused multiply-adds);
// V4, x86-64-v4 (AVX-512). The builds differ in how many values they take at once, never in
// the operations on one value, so every level gives the same bits.
//
// The wider builds exist with GCC on x86-64; with clang (the fuzz build) and elsewhere every
// path is the plain one and the level is always Plain.
#include <string>
#include <vector>

namespace cpuLevel {

enum class Level { Plain, V3, V4 };

#if defined(__x86_64__) && !defined(__clang__)
#define MRV_CPU_LEVELS 1
#define MRV_BUILD_V3 __attribute__((target("arch=x86-64-v3")))
#define MRV_BUILD_V4 __attribute__((target("arch=x86-64-v4")))
// Marks the lambda given to run(): it is inlined into each level's build of its caller.
#define MRV_EVERY_LEVEL __attribute__((always_inline))
#else
#define MRV_EVERY_LEVEL
#endif

// "plain", "x86-64-v3", "x86-64-v4": the names MRV_CPU_LEVEL takes.
const char* name(Level level);

// The widest level this processor runs, and all it runs, narrowest first.
Level processorBest();
std::vector<Level> processorLevels();

// The level a request names (null or empty: none) on a processor whose widest level is best:
// the level requested where the processor runs it, else best. warning tells why a request was
// not taken, and stays empty when it was (or there was none).
Level choose(const char* request, Level best, std::string& warning);

// The level the fast paths run at: chosen at the first call from MRV_CPU_LEVEL and the
// processor, with a warning on stderr for a request that cannot be taken.
Level current();

// Runs the fast paths at a given level while it lives (at most the processor's best; tests
// compare the levels with it). Set it while no other thread runs them.
class Forced
{
public:
    explicit Forced(Level level);
    ~Forced();
    Forced(const Forced&) = delete;
    Forced& operator=(const Forced&) = delete;

private:
    Level m_before;
};

// The level as a type, for the builds that differ by more than their instructions.
template <Level L>
struct At
{
    static constexpr Level level = L;
};

#ifdef MRV_CPU_LEVELS
template <class F>
MRV_BUILD_V4 decltype(auto) runV4(const F& f)
{
    return f(At<Level::V4>());
}

template <class F>
MRV_BUILD_V3 decltype(auto) runV3(const F& f)
{
    return f(At<Level::V3>());
}
#endif

// f(At<current()>()) in a function built for the current level. f is a lambda marked
// MRV_EVERY_LEVEL, so that its body is compiled for each level; what it calls that is not
// inlined runs as it is built (the baseline, unless marked otherwise).
template <class F>
decltype(auto) run(const F& f)
{
#ifdef MRV_CPU_LEVELS
    switch (current()) {
    case Level::V4:
        return runV4(f);
    case Level::V3:
        return runV3(f);
    case Level::Plain:
        break;
    }
#endif
    return f(At<Level::Plain>());
}

} // namespace cpuLevel
