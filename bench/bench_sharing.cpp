// The carpet's sharing of a tone profile among candidate fundamentals, as the engine runs it:
// the fine profile (10 steps per semitone, pitches 21..108) shared with the reduced grid's
// plausibility and the fundamental floor, and the reduced profile shared on the reduced grid.
// Random positive profiles and plausibilities; every second profile mostly 0, as the onset
// profiles are; one thread. Reports
// microseconds per call and a checksum of every output bit (equal before and after a change
// of the arithmetic's implementation).
// Usage: bench_sharing [calls, default 20000] [fine | reduced, default both]
#include "benchCommon.h"

#include "wave/otProfiles.h"

#include <QByteArray>
#include <cstdlib>
#include <random>

namespace {

void fill(std::mt19937_64& rng, double* v, int n, int zeroPercent)
{
    std::uniform_real_distribution<double> value(0.0, 2.0);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < n; ++i)
        v[i] = percent(rng) < zeroPercent ? 0.0 : value(rng);
}

quint32 checksum(const COTProfile& out, quint32 sum)
{
    return qChecksum(reinterpret_cast<const char*>(out.data()), uint(out.size() * sizeof(COTStruct))) ^ (sum * 31);
}

void run(const char* name, const COTProfileFormat& grid1, const COTProfileFormat& grid2, const CF0ToneMapInfo* f0Info,
         int calls)
{
    COTMap map;
    calcOTMap(grid1, grid2, map);
    std::mt19937_64 rng(7);
    // A few inputs in turn, so that the branches do not learn one of them by heart.
    const int numInputs = 16;
    std::vector<CToneProfile> profiles(numInputs, CToneProfile(grid1.numExtPitches));
    std::vector<COTProfile> plaus(numInputs, COTProfile(grid2.numBasePitches));
    for (int i = 0; i < numInputs; ++i) {
        fill(rng, profiles[i].data(), grid1.numExtPitches, i % 2 ? 75 : 10);
        fill(rng, plaus[i].data()->ot, grid2.numBasePitches * COTStruct::NUM_OT, 10);
    }
    COTProfile out;
    quint32 sum = 0;
    bench::Stopwatch watch;
    for (int c = 0; c < calls; ++c) {
        getOTProfileFromToneProfileMapOT(grid1, grid2, map, profiles[c % numInputs], 1, plaus[c % numInputs], out,
                                         f0Info);
        if (c < numInputs)
            sum = checksum(out, sum);
    }
    const double secs = watch.seconds();
    std::printf("%-8s %8.2f us per call | checksum %08x\n", name, 1e6 * secs / calls, sum);
}

} // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    COTProfileFormat fine, reduced;
    fine.initExtToneScala(21, 108, calcMaxExtOTPitch(108), 10, 440);
    reduced.initExtToneScala(21, 108, calcMaxExtOTPitch(108), 3, 440);
    CF0ToneMapInfo f0Info;
    f0Info.factor = 5.0;
    f0Info.rampStartInd = fine.getBasePitchInd(48, false);
    f0Info.rampEndInd = fine.getBasePitchInd(60, false);
    const QByteArray which = argc > 2 ? argv[2] : "";
    if (which.isEmpty() || which == "fine")
        run("fine", fine, reduced, &f0Info, calls);
    if (which.isEmpty() || which == "reduced")
        run("reduced", reduced, reduced, nullptr, calls);
    return 0;
}
