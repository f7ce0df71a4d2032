#include "wave/otProfiles.h"

#include "ERR.h"
#include "numTools.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"
#include "wave/CSpecSample.h"
#include "wave/CWaveSpectrum.h"
#include "wave/exactDivision.h"
#include "wave/rowLanes.h"
#include "wave/transpose4x4.h"

#include <QDebug>
#ifdef MRV_CPU_LEVELS
#include <immintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstring>

int calcMaxExtOTPitch(int pitch)
{
    return pitch + RND(12 * std::log2(16.0)) + 2;
}

namespace {

// The checks of every profile taken from a frame: the frame lies on the spectrum's grid.
void checkFrame(const CWaveSpectrum* spectrum, const CSpecSample& frame, const char* func)
{
    if (!spectrum)
        ERR(QString("%1 - No wave spectrum specified").arg(func));
    if (frame.getSize() != spectrum->getNumFrqs())
        ERR(QString("%1 - Invalid sample size").arg(func));
}

// Calls f(amplitude, frequency) for every line of the frame that carries energy at a real
// frequency: silent lines, the mean line (grid frequency 0) and lines whose offset would
// put them at or below 0 Hz are left out. The frame has passed checkFrame.
template <class F>
void forEachLineFrq(const CWaveSpectrum* spectrum, const CSpecSample& frame, F f)
{
    const double* amplValue = REALC8_VALUE[0].data();
    const double* offsetValue = REAL16_VALUE[1];
    const double* frqs = spectrum->frqs().data();
    const CFrqPhase* lines = frame.lines().data();
    const int n = frame.getSize();
    for (int i = 0; i < n; ++i) {
        double a = amplValue[lines[i].ampl];
        if (a == 0 || frqs[i] == 0)
            continue;
        double frq = frqs[i] + offsetValue[lines[i].frqOffset];
        if (frq <= 0)
            continue;
        f(a, frq);
    }
}

// The same with the line's pitch at a standard pitch.
template <class F>
void forEachLinePitch(const CWaveSpectrum* spectrum, const CSpecSample& frame, double stdFrq, F f)
{
    forEachLineFrq(spectrum, frame, [&](double a, double frq) { f(a, frqToPitch(stdFrq, frq)); });
}

// Calls f(baseIndex, partial) for every candidate fundamental whose partial can be the pitch.
// The distances are counted in 1/1001 indices, so that the candidates of a line are whole
// numbers however the partials fall between the grid's indices. The division truncates toward
// 0: a pitch up to one index below the grid still counts for base index 0.
template <class F>
void forEachCandidate(const COTProfileFormat& grid, double pitch, F f)
{
    const int o = RND(((pitch - grid.lowPitchEdge) / grid.pitchStep - 0.5) * 1001);
    for (int h = 0; h < COTStruct::NUM_OT; ++h) {
        const int t = o - grid.otSubShift[h] + 500;
        if (t >= -1000 && t / 1001 < grid.numBasePitches)
            f(t / 1001, h);
    }
}

void checkStrategy(int strategy, const char* func)
{
    if (strategy != 0 && strategy != 1)
        ERR(QString("%1 - Invalid map strategy").arg(func));
}

void resetOTProfile(COTProfile& out, int n)
{
    out.resize(n);
    std::memset(static_cast<void*>(out.data()), 0, n * sizeof(COTStruct));
}

// Shares a value among n candidates with weights ws: strategy 1 in proportion to the weights
// (nothing when they sum to SHARING_MIN_WEIGHT_SUM or less), strategy 0 all to the first candidate with the
// greatest positive weight. give(e, part) receives each candidate's part.
template <class G>
void shareValue(const double* ws, int n, double v, int strategy, G give)
{
    if (strategy == 1) {
        double s = 0;
        for (int e = 0; e < n; ++e)
            s += ws[e];
        if (s > SHARING_MIN_WEIGHT_SUM)
            for (int e = 0; e < n; ++e)
                give(e, ws[e] / s * v);
        return;
    }
    int best = -1;
    double bestW = 0;
    for (int e = 0; e < n; ++e)
        if (ws[e] > bestW) {
            bestW = ws[e];
            best = e;
        }
    if (best >= 0)
        give(best, v);
}

// The candidate fundamentals a value can belong to, as (base index, partial), with their
// weights; a weight of 0 excludes a candidate.
struct WeightedCandidates
{
    int bases[COTStruct::NUM_OT], parts[COTStruct::NUM_OT];
    double ws[COTStruct::NUM_OT];
    int n = 0;

    void add(int base, int partial, double w)
    {
        if (w == 0)
            return;
        bases[n] = base;
        parts[n] = partial;
        ws[n++] = w;
    }

    // shareValue among the candidates: give(base, partial, part).
    template <class G>
    void share(double v, int strategy, G give) const
    {
        shareValue(ws, n, v, strategy, [&](int e, double part) { give(bases[e], parts[e], part); });
    }
};

} // namespace

void getToneProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame,
                                const COTProfileFormat& grid, CToneProfile& out)
{
    checkFrame(spectrum, frame, "getToneProfileFromSpectrum");
    out.assign(grid.numExtPitches, 0.0);
    forEachLinePitch(spectrum, frame, grid.stdPitchFrq, [&](double a, double pitch) {
        int i = RND((pitch - grid.lowPitchEdge) / grid.pitchStep - 0.5);
        if (i >= 0 && i < grid.numExtPitches)
            out[i] += a;
    });
}

void getToneProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame, const CPitchBins& bins,
                                CToneProfile& out)
{
    checkFrame(spectrum, frame, "getToneProfileFromSpectrum");
    out.assign(bins.numBins(), 0.0);
    forEachLineFrq(spectrum, frame, [&](double a, double frq) {
        const int i = bins.bin(frq);
        if (i >= 0)
            out[i] += a;
    });
}

namespace {

// An overtone profile straight from the lines of a frame, each line shared among its candidate
// fundamentals by their weights weight(base, partial). Several lines can fall on one
// candidate, so the shares are added.
template <class W>
void otProfileFromLines(const CWaveSpectrum* spectrum, const CSpecSample& frame, const COTProfileFormat& grid,
                        int strategy, int plausibilitySize, const char* func, W weight, COTProfile& out)
{
    checkFrame(spectrum, frame, func);
    if (plausibilitySize != grid.numBasePitches)
        ERR(QString("%1 - Invalid size of tone-plausibility-vector").arg(func));
    checkStrategy(strategy, func);
    resetOTProfile(out, grid.numBasePitches);
    forEachLinePitch(spectrum, frame, grid.stdPitchFrq, [&](double a, double pitch) {
        WeightedCandidates c;
        forEachCandidate(grid, pitch, [&](int b, int h) { c.add(b, h, weight(b, h)); });
        c.share(a, strategy, [&](int b, int h, double part) { out[b].ot[h] += part; });
    });
}

} // namespace

void getOTProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame, const COTProfileFormat& grid,
                              COTProfile& out)
{
    checkFrame(spectrum, frame, "getOTProfileFromSpectrum");
    resetOTProfile(out, grid.numBasePitches);
    forEachLinePitch(spectrum, frame, grid.stdPitchFrq, [&](double a, double pitch) {
        forEachCandidate(grid, pitch, [&](int b, int h) { out[b].ot[h] += a; });
    });
}

void getOTProfileFromSpectrumMap(const CWaveSpectrum* spectrum, const CSpecSample& frame, const COTProfileFormat& grid,
                                 int strategy, const std::vector<double>& plausibility, COTProfile& out)
{
    otProfileFromLines(
        spectrum, frame, grid, strategy, int(plausibility.size()), "getOTProfileFromSpectrumMap",
        [&](int b, int) { return plausibility[b]; }, out);
}

void getOTProfileFromSpectrumMapOT(const CWaveSpectrum* spectrum, const CSpecSample& frame,
                                   const COTProfileFormat& grid, int strategy, const COTProfile& plausibility,
                                   COTProfile& out)
{
    otProfileFromLines(
        spectrum, frame, grid, strategy, int(plausibility.size()), "getOTProfileFromSpectrumMapOT",
        [&](int b, int h) { return plausibility[b].ot[h]; }, out);
}

namespace {

// out[i].ot[h] = tone[i + shift[h]] for the base indices i of whole blocks of four whose
// partials all lie inside the profile: four values of one partial for four fundamentals are
// four neighbouring values of the profile, turned into four structures by shuffles. Returns
// the first index left to do.
// Built for every processor level.
int spreadWholeBlocks(const double* tone, int numExt, const int* shift, int numBase, COTStruct* out)
{
    return cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        int maxShift = 0;
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            maxShift = std::max(maxShift, shift[h]);
        int i = 0;
        for (; i + 3 < numBase && i + 3 + maxShift < numExt; i += 4)
            for (int h = 0; h < COTStruct::NUM_OT; h += 4) {
                const double* from[4] = {tone + i + shift[h], tone + i + shift[h + 1], tone + i + shift[h + 2],
                                         tone + i + shift[h + 3]};
                double* to[4] = {out[i].ot + h, out[i + 1].ot + h, out[i + 2].ot + h, out[i + 3].ot + h};
                transpose4x4(from, to);
            }
        return i;
    });
}

} // namespace

void getOTProfileFromToneProfile(const COTProfileFormat& grid, const CToneProfile& toneProfile,
                                 COTProfile& out)
{
    if (int(toneProfile.size()) != grid.numExtPitches)
        ERR("getOTProfileFromToneProfile - Invalid tone profile size");
    out.resize(grid.numBasePitches);
    const int done =
        spreadWholeBlocks(toneProfile.data(), grid.numExtPitches, grid.otShift, grid.numBasePitches, out.data());
    for (int i = done; i < grid.numBasePitches; ++i)
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            int j = i + grid.otShift[h];
            out[i].ot[h] = j < grid.numExtPitches ? toneProfile[j] : 0.0;
        }
}

void getOTProfileFromToneProfileMapOT(const COTProfileFormat& grid, const CToneProfile& toneProfile,
                                      int strategy, const COTProfile& plausibility, COTProfile& out)
{
    const char* func = "getOTProfileFromToneProfileMapOT";
    if (int(toneProfile.size()) != grid.numExtPitches)
        ERR(QString("%1 - Invalid tone profile size").arg(func));
    if (int(plausibility.size()) != grid.numBasePitches)
        ERR(QString("%1 - Invalid size of tone-plausibility-vector").arg(func));
    checkStrategy(strategy, func);
    resetOTProfile(out, grid.numBasePitches);
    for (int i = 0; i < grid.numExtPitches; ++i) {
        double v = toneProfile[i];
        if (v == 0)
            continue;
        WeightedCandidates c;
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            int b = i - grid.otShift[h];
            if (b >= 0 && b < grid.numBasePitches)
                c.add(b, h, plausibility[b].ot[h]);
        }
        c.share(v, strategy, [&](int b, int h, double part) { out[b].ot[h] = part; });
    }
}

namespace {

static_assert(sizeof(COTStruct) == COTStruct::NUM_OT * sizeof(double), "profiles are read as rows of partials");

// The partials of a profile as one row: partial h of base index b at 16 * b + h.
double* flat(COTProfile& p)
{
    return p.empty() ? nullptr : p.data()->ot;
}

const double* flat(const COTProfile& p)
{
    return p.empty() ? nullptr : p.data()->ot;
}

// The share of the fundamental floor at index k: nothing up to the ramp's start, all from its end.
double f0Ramp(const CF0ToneMapInfo& info, int k)
{
    if (k <= info.rampStartInd)
        return 0;
    if (k >= info.rampEndInd)
        return 1;
    return double(k - info.rampStartInd) / (info.rampEndInd - info.rampStartInd);
}

// What one run of the map shares: with its 16 weights by partial (0 where the run has no
// entry), the sum of the weights as shareValue adds them (adding the zeros of missing
// partials changes no bit: a sum that starts at +0 never becomes -0, and s + 0 is s), whether
// it shares, the quotients weight / sum, and the floor's bound factor * the greatest of 0 and
// the weights of partials 1..15 (the zeros do not change that either).
struct RunShares
{
    double q[COTStruct::NUM_OT];
    double sum;
    bool share;
    double floor;
};

// Fused: the quotients from one reciprocal and fused multiply-adds (exactDivision, the same
// doubles as the division instruction) where weights and sum allow; only for processors with
// fused multiply-adds.
template <bool Fused>
__attribute__((always_inline)) inline void runShares(const double* ws, const CF0ToneMapInfo* f0Info, RunShares& out)
{
    constexpr int N = COTStruct::NUM_OT;
    double s = 0;
    for (int h = 0; h < N; ++h)
        s += ws[h];
    out.share = s > SHARING_MIN_WEIGHT_SUM;
    if (out.share) {
        bool exact = false;
        if constexpr (Fused) {
            const exactDivision::Divisor d = exactDivision::makeDivisor(s);
            exact = d.usable;
            for (int h = 0; h < N; ++h)
                exact &= exactDivision::inRange(ws[h]);
            if (exact)
                for (int h = 0; h < N; ++h)
                    out.q[h] = exactDivision::divide(ws[h], d);
        }
        if (!exact)
            for (int h = 0; h < N; ++h)
                out.q[h] = ws[h] / s;
    }
    if (f0Info) {
        double others = 0;
        for (int h = 1; h < N; ++h)
            others = std::max(others, ws[h]);
        out.floor = f0Info->factor * others;
    }
}

// Lists of this thread for the sharing on runs, kept from call to call.
struct RunScratch
{
    std::vector<int> withValue;    // the indices with a value
    std::vector<int> active;       // their runs, each once (and room for one more write)
    std::vector<int> activeOf;     // for each index with a value: its run's place in active
    std::vector<RunShares> shares; // per run in active
};

RunScratch& runScratch(const COTMap& map)
{
    thread_local RunScratch scratch;
    scratch.withValue.resize(map.size());
    scratch.active.resize(map.numRuns() + 1);
    scratch.activeOf.resize(map.size());
    scratch.shares.resize(map.numRuns());
    return scratch;
}

// What a sharing on runs works with: the map's runs as plain pointers, the partials' slots
// relative to their index's slot, and this thread's lists.
struct RunWork
{
    const int* runOf;
    const unsigned short* partials;
    const int* weightSlots;
    int to[COTStruct::NUM_OT];
    int* withValue;
    int* active;
    int* activeOf;
    RunShares* shares;

    explicit RunWork(const COTMap& map)
        : runOf(map.runOf().data()), partials(map.runPartials().data()), weightSlots(map.runWeightSlots().data())
    {
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            to[h] = h - COTStruct::NUM_OT * map.otShift(h);
        RunScratch& scratch = runScratch(map);
        withValue = scratch.withValue.data();
        active = scratch.active.data();
        activeOf = scratch.activeOf.data();
        shares = scratch.shares.data();
    }
};

// The runs of the indices withValue[0 .. n-1], each once, into active, and where each index's
// run is in active; their number. The indices ascend, so a run's indices follow each other.
// Each step writes active[numActive] and counts it only for a new run: one place more than
// the runs is written.
__attribute__((always_inline)) inline int activeRuns(const COTMap& map, const int* withValue, int n, int* active,
                                                     int* activeOf)
{
    const int* runOf = map.runOf().data();
    int numActive = 0;
    for (int i = 0, last = -1; i < n; ++i) {
        const int r = runOf[withValue[i]];
        active[numActive] = r;
        numActive += r != last && r >= 0;
        activeOf[i] = numActive - 1;
        last = r;
    }
    return numActive;
}

// The fundamental floor at index k with value v into its fundamental's slot o[0].
__attribute__((always_inline)) inline void applyFloor(const CF0ToneMapInfo& f0Info, int k, double v, double floor,
                                                      double* o)
{
    if (v > floor)
        o[0] = std::max(o[0], (v - floor) * f0Ramp(f0Info, k));
}

// The proportional sharing (strategy 1) on the runs of the map, into a cleared profile: the
// indices with a value, per run of them the weights, their sum, the quotients and the floor's
// bound once, then for each of them the quotients times its value. The operations and their
// order are those of shareValue and the floor of the general loop below, so the bits are the
// same. Lists, not tests in the loops: whether a value is 0 cannot be predicted.
template <bool Fused>
__attribute__((always_inline)) inline void shareByRuns(const COTMap& map, const double* values,
                                                       const double* plausibility, const CF0ToneMapInfo* f0Info,
                                                       double* out)
{
    constexpr int N = COTStruct::NUM_OT;
    const RunWork work(map);
    int numWithValue = 0;
    for (int k = 0; k < map.size(); ++k) {
        work.withValue[numWithValue] = k;
        numWithValue += values[k] != 0;
    }
    const int numActive = activeRuns(map, work.withValue, numWithValue, work.active, work.activeOf);
    for (int i = 0; i < numActive; ++i) {
        const int r = work.active[i];
        double ws[N];
        for (int h = 0; h < N; ++h)
            ws[h] = work.partials[r] >> h & 1 ? plausibility[work.weightSlots[N * r + h]] : 0.0;
        runShares<Fused>(ws, f0Info, work.shares[i]);
    }
    for (int i = 0; i < numWithValue; ++i) {
        const int k = work.withValue[i];
        const int r = work.runOf[k];
        if (r < 0)
            continue;
        const RunShares& sh = work.shares[work.activeOf[i]];
        const double v = values[k];
        double* o = out + N * k;
        if (sh.share)
            for (int h = 0; h < N; ++h)
                if (work.partials[r] >> h & 1)
                    o[work.to[h]] = sh.q[h] * v;
        if (f0Info && (work.partials[r] & 1))
            applyFloor(*f0Info, k, v, sh.floor, o);
    }
}

// The build for AVX-512 by hand (the other levels build shareByRuns): not with clang (the fuzz
// build), where every level is the plain one.
#ifdef MRV_CPU_LEVELS
// Whether every lane of x is in range for exactDivision.
MRV_BUILD_V4 __attribute__((always_inline)) inline bool inRange8(__m512d x)
{
    const __m512d a = _mm512_abs_pd(x);
    const __mmask8 inside =
        _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(a, _mm512_set1_pd(exactDivision::MIN_MAGNITUDE), _CMP_GE_OQ), a,
                                _mm512_set1_pd(exactDivision::MAX_MAGNITUDE), _CMP_LE_OQ);
    return __mmask8(inside | _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_EQ_OQ)) == 0xff;
}

// shareByRuns with the 16 partials in two vectors of eight, in two steps:
// 1. every run with a value: its weights gathered, sum, quotients (two corrections, right for
//    every divisor) and floor's bound, each in a loop of its own over all these runs, so that
//    the work of many runs overlaps (each waits long for its sum);
// 2. every index with a value: its run's quotients times the value, scattered to the slots.
MRV_BUILD_V4 void shareByRunsV4(const COTMap& map, const double* values, const double* plausibility,
                                const CF0ToneMapInfo* f0Info, double* out)
{
    constexpr int N = COTStruct::NUM_OT;
    const RunWork work(map);
    const int numIndices = map.size();
    const __m512d zero = _mm512_setzero_pd();

    // The indices with a value (often a minority: the onset profiles are mostly 0), eight at a
    // time, and their runs.
    int numWithValue = 0;
    int k = 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; k + 8 <= numIndices; k += 8) {
        const __mmask8 m = _mm512_cmp_pd_mask(_mm512_loadu_pd(values + k), zero, _CMP_NEQ_UQ);
        _mm256_mask_compressstoreu_epi32(work.withValue + numWithValue, m, _mm256_add_epi32(_mm256_set1_epi32(k), lanes));
        numWithValue += __builtin_popcount(m);
    }
    for (; k < numIndices; ++k)
        if (values[k] != 0)
            work.withValue[numWithValue++] = k;
    const int numActive = activeRuns(map, work.withValue, numWithValue, work.active, work.activeOf);

    // Their weights (in q until the quotients replace them), sums, quotients and floors, each
    // in a loop of its own, so that the work of many runs overlaps.
    for (int i = 0; i < numActive; ++i) {
        const int r = work.active[i];
        const int* from = work.weightSlots + N * r;
        const __m256i from0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i from1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
        _mm512_storeu_pd(work.shares[i].q, _mm512_mask_i32gather_pd(zero, __mmask8(work.partials[r]), from0, plausibility, 8));
        _mm512_storeu_pd(work.shares[i].q + 8,
                         _mm512_mask_i32gather_pd(zero, __mmask8(work.partials[r] >> 8), from1, plausibility, 8));
    }
    for (int i = 0; i < numActive; ++i) {
        const double* ws = work.shares[i].q;
        double s = 0;
        for (int h = 0; h < N; ++h)
            s += ws[h];
        work.shares[i].sum = s;
    }
    for (int i = 0; i < numActive; ++i) {
        RunShares& sh = work.shares[i];
        const __m512d w0 = _mm512_loadu_pd(sh.q), w1 = _mm512_loadu_pd(sh.q + 8);
        const double s = sh.sum;
        sh.share = s > SHARING_MIN_WEIGHT_SUM;
        if (sh.share) {
            const exactDivision::Divisor d = exactDivision::makeDivisor(s);
            const __m512d c = _mm512_set1_pd(s);
            __m512d q0, q1;
            if (d.usable && inRange8(w0) && inRange8(w1)) {
                const __m512d y = _mm512_set1_pd(d.y);
                rowLanes::divideTwoSteps(q0, w0, c, y);
                rowLanes::divideTwoSteps(q1, w1, c, y);
            } else {
                q0 = _mm512_div_pd(w0, c);
                q1 = _mm512_div_pd(w1, c);
            }
            _mm512_storeu_pd(sh.q, q0);
            _mm512_storeu_pd(sh.q + 8, q1);
        }
        if (f0Info) {
            // Each lane keeps its weight where it is greater than 0: as no lane holds -0 or
            // NaN then, any order of taking maxima gives the bits of the scalar loop.
            const __m512d p0 = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(w0, zero, _CMP_GT_OQ) & 0xfe, w0);
            const __m512d p1 = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(w1, zero, _CMP_GT_OQ), w1);
            __m512d p = _mm512_maskz_max_pd(0xff, p0, p1);
            p = _mm512_maskz_max_pd(0xff, p, _mm512_maskz_shuffle_f64x2(0xff, p, p, 0x4e));
            p = _mm512_maskz_max_pd(0xff, p, _mm512_maskz_shuffle_f64x2(0xff, p, p, 0xb1));
            p = _mm512_maskz_max_pd(0xff, p, _mm512_maskz_permute_pd(0xff, p, 0x55));
            const double others = _mm512_cvtsd_f64(p);
            sh.floor = f0Info->factor * others;
        }
    }

    const __m256i to0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(work.to));
    const __m256i to1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(work.to + 8));
    for (int i = 0; i < numWithValue; ++i) {
        const int k = work.withValue[i];
        const int r = work.runOf[k];
        if (r < 0)
            continue;
        const double v = values[k];
        const RunShares& sh = work.shares[work.activeOf[i]];
        double* o = out + N * k;
        if (sh.share) {
            const __m512d x = _mm512_set1_pd(v);
            const __m512d p0 = _mm512_mul_pd(_mm512_loadu_pd(sh.q), x),
                          p1 = _mm512_mul_pd(_mm512_loadu_pd(sh.q + 8), x);
            if (work.partials[r] == 0xffff) {
                // All partials: plain stores, faster than a scatter.
                double p[N];
                _mm512_storeu_pd(p, p0);
                _mm512_storeu_pd(p + 8, p1);
#pragma GCC unroll 16
                for (int h = 0; h < N; ++h)
                    o[work.to[h]] = p[h];
            } else {
                _mm512_mask_i32scatter_pd(o, __mmask8(work.partials[r]), to0, p0, 8);
                _mm512_mask_i32scatter_pd(o, __mmask8(work.partials[r] >> 8), to1, p1, 8);
            }
        }
        if (f0Info && (work.partials[r] & 1))
            applyFloor(*f0Info, k, v, sh.floor, o);
    }
}
#endif

// shareByRuns at the processor level in force.
void shareByRunsAtLevel(const COTMap& map, const double* values, const double* plausibility,
                        const CF0ToneMapInfo* f0Info, double* out)
{
    cpuLevel::run([&](auto at) MRV_EVERY_LEVEL {
        constexpr cpuLevel::Level level = decltype(at)::level;
#ifdef MRV_CPU_LEVELS
        if constexpr (level == cpuLevel::Level::V4) {
            shareByRunsV4(map, values, plausibility, f0Info, out);
            return;
        }
#endif
        // Divisions through reciprocals need fused multiply-adds, which the plain level lacks.
        shareByRuns<level != cpuLevel::Level::Plain>(map, values, plausibility, f0Info, out);
    });
}

} // namespace

void getOTProfileFromToneProfileMapOT(const COTProfileFormat& grid1, const COTProfileFormat& grid2,
                                      const COTMap& otMap, const CToneProfile& toneProfile,
                                      int strategy, const COTProfile& plausibility, COTProfile& out,
                                      const CF0ToneMapInfo* f0Info)
{
    const char* func = "getOTProfileFromToneProfileMapOT";
    if (otMap.size() != grid1.numExtPitches)
        ERR(QString("%1 - Invalid ot map size").arg(func));
    if (int(toneProfile.size()) != grid1.numExtPitches)
        ERR(QString("%1 - Invalid tone profile size").arg(func));
    if (int(plausibility.size()) != grid2.numBasePitches)
        ERR(QString("%1 - Invalid size of tone-plausibility-vector").arg(func));
    checkStrategy(strategy, func);
    // The runs pay where several indices share one (a first grid finer than the second).
    if (strategy == 1 && otMap.numRuns() * 2 <= otMap.size() && otMap.numBase1() == grid1.numBasePitches
        && otMap.numBase2() == grid2.numBasePitches) {
        resetOTProfile(out, grid1.numBasePitches);
        shareByRunsAtLevel(otMap, toneProfile.data(), flat(plausibility), f0Info, flat(out));
        return;
    }
    resetOTProfile(out, grid1.numBasePitches);
    for (int k = 0; k < grid1.numExtPitches; ++k) {
        double v = toneProfile[k];
        const COTMap::Entries entries = otMap[k];
        if (v == 0 || entries.empty())
            continue;
        const int n = int(entries.size());
        double ws[COTStruct::NUM_OT];
        for (int e = 0; e < n; ++e)
            ws[e] = plausibility[entries[e].mapPitchInd].ot[entries[e].otInd];
        shareValue(ws, n, v, strategy, [&](int e, double part) {
            out[entries[e].basePitchInd].ot[entries[e].otInd] = part;
        });
        if (strategy == 1 && f0Info && entries[0].otInd == 0) {
            double others = 0;
            for (int e = 1; e < n; ++e)
                others = std::max(others, ws[e]);
            double f = f0Info->factor * others;
            if (v > f) {
                double& f0 = out[k].ot[0];
                f0 = std::max(f0, (v - f) * f0Ramp(*f0Info, k));
            }
        }
    }
}

void calcOTMap(const COTProfileFormat& grid1, const COTProfileFormat& grid2, COTMap& otMap)
{
    otMap.init(grid1, grid2);
}

namespace {

// out[i] = 0 + weights[0] * in[i] + ... + weights[width - 1] * in[i + width - 1] for
// i = 0 .. 4 * quads - 1, four at a time: each lane adds the same products in the same order,
// element-wise vector operations round as single ones, and nothing is contracted into fused
// multiply-adds, so the bits are those of one value at a time.
// Built for every processor level.
void smoothWholeWindows(const double* in, const double* weights, int width, int quads, double* out)
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        typedef double Quad __attribute__((vector_size(32)));
        for (int q = 0; q < quads; ++q) {
            Quad s = {0, 0, 0, 0};
            for (int j = 0; j < width; ++j) {
                Quad x;
                std::memcpy(&x, in + 4 * q + j, sizeof x);
                const Quad w = {weights[j], weights[j], weights[j], weights[j]};
                s += w * x;
            }
            std::memcpy(out + 4 * q, &s, sizeof s);
        }
    });
}

} // namespace

void smoothToneProfile(CToneProfile& profile, int halfWidth, int windowType, double windowParam)
{
    if (halfWidth < 0)
        ERR("smoothToneProfile - Invalid smooth size");
    if (profile.empty())
        return;
    CFilterWindow w;
    w.init(2 * halfWidth + 1, windowType, windowParam);
    w.normMax1();
    const int n = int(profile.size());
    const int width = w.getSize();
    std::vector<double> weights(width);
    for (int j = 0; j < width; ++j)
        weights[j] = w[j];
    // The unsmoothed values, in a buffer the thread keeps: the carpet smooths three profiles per frame.
    thread_local CToneProfile in;
    in.assign(profile.begin(), profile.end());
    auto smoothAt = [&](int i) {
        double s = 0;
        for (int j = std::max(0, halfWidth - i); j < width && i - halfWidth + j < n; ++j)
            s += weights[j] * in[i - halfWidth + j];
        profile[i] = s;
    };
    // Indices whose window the profile's ends cut one by one, the others four at a time.
    const int first = std::min(halfWidth, n), last = std::max(first, n - halfWidth);
    for (int i = 0; i < first; ++i)
        smoothAt(i);
    const int wholeEnd = first + (last - first) / 4 * 4;
    if (wholeEnd > first)
        smoothWholeWindows(in.data() + first - halfWidth, weights.data(), width, (wholeEnd - first) / 4,
                           profile.data() + first);
    for (int i = wholeEnd; i < n; ++i)
        smoothAt(i);
}

void getMonoToneProfile(const CToneProfile& left, const CToneProfile& right, CToneProfile& out)
{
    if (left.size() != right.size())
        ERR("getMonoToneProfile - Invalid profile size");
    out.resize(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        out[i] = (left[i] + right[i]) * 0.5;
}

// Every profile of the carpet gets its local maxima, so they are not searched window by
// window: the profile is cut into blocks of the window's width, each value gets the maximum
// of its block up to it (ahead) and from it on (behind), and a window, which covers at most
// two blocks, takes the larger of the two that cover it. Only comparisons are involved, so
// the values are those of the plain search.
void calcLocalMaxProfile(const CToneProfile& profile, int halfWidth, CToneProfile& out)
{
    const int n = int(profile.size());
    if (halfWidth < 0) { // every window is empty
        out.assign(n, 0.0);
        return;
    }
    out.resize(n);
    if (n == 0)
        return;
    const int w = 2 * halfWidth + 1;
    auto larger = [](double a, double b) { return b > a ? b : a; };
    thread_local std::vector<double> ahead, behind;
    ahead.resize(n);
    behind.resize(n);
    for (int start = 0; start < n; start += w) { // values that are not above 0 count as 0
        const int end = std::min(start + w, n);
        double m = 0;
        for (int j = start; j < end; ++j)
            ahead[j] = m = larger(m, profile[j]);
        m = 0;
        for (int j = end - 1; j >= start; --j)
            behind[j] = m = larger(m, profile[j]);
    }
    // A whole window lies behind its low end to that block's end and ahead of its high end
    // from that block's start (both are the whole block when the window is one).
    for (int j = halfWidth; j < n - halfWidth; ++j)
        out[j] = larger(behind[j - halfWidth], ahead[j + halfWidth]);
    // Windows cut by the profile's ends.
    auto cutWindow = [&](int j) {
        const int lo = std::max(0, j - halfWidth), hi = std::min(j + halfWidth, n - 1);
        if (lo / w != hi / w)
            out[j] = larger(behind[lo], ahead[hi]);
        else if (lo % w == 0) // one block, from its start
            out[j] = ahead[hi];
        else // one block, to its end
            out[j] = behind[lo];
    };
    for (int j = 0; j < std::min(halfWidth, n); ++j)
        cutWindow(j);
    for (int j = std::max(halfWidth, n - halfWidth); j < n; ++j)
        cutWindow(j);
}

namespace {

// profile[j] = max(0, profile[j] - (sum of earlier[k][j] over k in order) / count). The sums
// run profile by profile over all indices rather than index by index over the profiles, four
// indices at a time: each sum still adds the profiles in the same order, element-wise vector
// operations round as single ones, and the loops run along contiguous memory.
// Built for every processor level.
void subtractMeanOfEarlier(const double* const* earlier, int count, int n, double* sums, double* profile)
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        typedef double Quad __attribute__((vector_size(32)));
        const int n4 = n & ~3;
        for (int j = 0; j < n; ++j)
            sums[j] = 0;
        for (int k = 0; k < count; ++k) {
            const double* x = earlier[k];
            for (int j = 0; j < n4; j += 4) {
                Quad a, b;
                std::memcpy(&a, sums + j, sizeof a);
                std::memcpy(&b, x + j, sizeof b);
                a += b;
                std::memcpy(sums + j, &a, sizeof a);
            }
            for (int j = n4; j < n; ++j)
                sums[j] += x[j];
        }
        const Quad zero = {0, 0, 0, 0};
        const Quad c = {double(count), double(count), double(count), double(count)};
        for (int j = 0; j < n4; j += 4) {
            Quad p, q;
            std::memcpy(&p, profile + j, sizeof p);
            std::memcpy(&q, sums + j, sizeof q);
            p = p - q / c;
            p = p > zero ? p : zero; // as std::max(0.0, p): 0 also for NaN and -0
            std::memcpy(profile + j, &p, sizeof p);
        }
        for (int j = n4; j < n; ++j)
            profile[j] = std::max(0.0, profile[j] - sums[j] / count);
    });
}

} // namespace

void filterOnsetToneProfileLocalMax(const std::vector<const CToneProfile*>& earlierLocalMax,
                                    CToneProfile& profile)
{
    const int n = int(profile.size());
    const int count = int(earlierLocalMax.size());
    if (count == 0 || n == 0)
        return;
    for (const CToneProfile* p : earlierLocalMax)
        if (int(p->size()) != n)
            ERR("filterOnsetToneProfile - Invalid wind profile size");
    thread_local std::vector<double> sums;
    thread_local std::vector<const double*> earlier;
    sums.resize(size_t(n));
    earlier.clear();
    for (const CToneProfile* p : earlierLocalMax)
        earlier.push_back(p->data());
    subtractMeanOfEarlier(earlier.data(), count, n, sums.data(), profile.data());
}

void filterOnsetToneProfile(const std::vector<const CToneProfile*>& earlier, CToneProfile& profile,
                            int halfWidth)
{
    for (const CToneProfile* p : earlier)
        if (p->size() != profile.size())
            ERR("filterOnsetToneProfile - Invalid wind profile size");
    if (earlier.empty() || profile.empty())
        return;
    std::vector<CToneProfile> maxima(earlier.size());
    std::vector<const CToneProfile*> ptrs;
    for (size_t k = 0; k < earlier.size(); ++k) {
        calcLocalMaxProfile(*earlier[k], halfWidth, maxima[k]);
        ptrs.push_back(&maxima[k]);
    }
    filterOnsetToneProfileLocalMax(ptrs, profile);
}

void debugOut(const COTStruct& s)
{
    // The signal layer shows no windows: the diagnostic goes to the log instead of a box.
    QStringList values;
    for (double a : s.ot)
        values << QString::asprintf("%.3f", a);
    qInfo().noquote() << "COTStruct (" + values.join(", ") + ")";
}
