#include "wave/CRedSharing.h"

#include "ERR.h"
#include "wave/otProfiles.h"
#include "wave/rowLanes.h"

#include <QString>
#include <algorithm>

using namespace rowLanes;

namespace {

// Per index k of the profile being shared: the value to share (0 where nothing is shared:
// the tone profile's value is 0 or the weights sum to SHARING_MIN_WEIGHT_SUM or less), the
// sum of the weights (1 where nothing is shared, so that every lane divides by a usable
// divisor), its reciprocal, and how many indices before k share their value (n + 1 counts). Padded past the last index
// with zeros, 1 and 1; n is a multiple of the widest vector. The arrays are the thread's
// (thread_local): the kernels get their addresses, not the thread-local object, whose address
// GCC would look up again and again.
struct IndexArrays
{
    double *values, *sums, *recips;
    int* sharedBefore;
    int n;
};

} // namespace

struct CRedSharingLanes
{
    // The sums of the weights: sums[k] += plaus[h][k - shift[h]] for h in order. The padding
    // structures add +0.0, which changes no sum: the sums start at +0.0 and so are never -0.0.
    template <class V>
    __attribute__((always_inline)) static inline void sumWeights(const CRedSharing& s, const COTRows& plaus,
                                                                 const IndexArrays& k)
    {
        std::fill(k.sums, k.sums + k.n, 0.0);
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            const double* p = plaus.row(h);
            double* sums = k.sums + s.shift[h];
            for (int b = 0; b < plaus.stride(); b += lanes<V>()) {
                V a, w;
                load(a, sums + b);
                load(w, p + b);
                a += w;
                store(sums + b, a);
            }
        }
    }

    // Which indices share their value, and the reciprocals of their sums. Whether every sum
    // is a divisor that exactDivision can use.
    template <class V>
    __attribute__((always_inline)) static inline bool prepareDivisors(const IndexArrays& k)
    {
        const V zero = {};
        V one, threshold;
        broadcast(one, 1.0);
        broadcast(threshold, SHARING_MIN_WEIGHT_SUM);
        LaneRange<V> divisors = divisorRange<V>();
        for (int i = 0; i < k.n; i += lanes<V>()) {
            V v, sum;
            load(v, k.values + i);
            if (allPlusZero(v)) { // common: most values of a tone profile are 0
                store(k.sums + i, one);
                store(k.recips + i, one);
                continue;
            }
            load(sum, k.sums + i);
            v = sum > threshold ? v : zero; // and so 0 where nothing is shared
            sum = v != 0 ? sum : one;
            divisors.see(sum);
            store(k.values + i, v);
            store(k.sums + i, sum);
            const V recip = one / sum;
            store(k.recips + i, recip);
        }
        k.sharedBefore[0] = 0;
        for (int i = 0; i < k.n; ++i)
            k.sharedBefore[i + 1] = k.sharedBefore[i] + (k.values[i] != 0);
        return divisors.allInside();
    }

    // Row h of the shares: weight / sum * value where the index shares its value, else +0.0.
    // Whether the divisions through reciprocals were exact for the dividends (which need no
    // check without CheckWeights: the filter found them in range).
    template <class V, bool Exact, bool CheckWeights>
    __attribute__((always_inline)) static inline bool shareRow(const double* p, const double* values,
                                                               const double* sums, const double* recips,
                                                               const int* sharedBefore, int stride, double* out)
    {
        const V zero = {};
        LaneRange<V> dividends = dividendRange<V>();
        for (int b = 0; b < stride; b += lanes<V>()) {
            if (sharedBefore[b + lanes<V>()] == sharedBefore[b]) { // common: most values of a tone profile are 0
                store(out + b, zero);
                continue;
            }
            V w, v, sum, q;
            load(v, values + b);
            load(w, p + b);
            load(sum, sums + b);
            if (Exact) {
                V recip;
                load(recip, recips + b);
                if (CheckWeights)
                    dividends.see(w);
                divideTwoSteps(q, w, sum, recip);
            } else {
                q = w / sum;
            }
            q = v != 0 ? q * v : zero;
            store(out + b, q);
        }
        return dividends.allInside();
    }

    template <class V, bool Exact>
    __attribute__((always_inline)) static inline void run(const CRedSharing& s, const COTRows& plaus,
                                                          const IndexArrays& k, COTRows& ot)
    {
        sumWeights<V>(s, plaus, k);
        const bool exact = prepareDivisors<V>(k) && Exact;
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            const int sh = s.shift[h];
            const double *p = plaus.row(h), *values = k.values + sh, *sums = k.sums + sh, *recips = k.recips + sh;
            const int* sharedBefore = k.sharedBefore + sh;
            double* out = ot.row(h);
            const bool done =
                exact
                && (plaus.inDivisionRange()
                        ? shareRow<V, Exact, false>(p, values, sums, recips, sharedBefore, plaus.stride(), out)
                        : shareRow<V, Exact, true>(p, values, sums, recips, sharedBefore, plaus.stride(), out));
            if (!done)
                shareRow<V, false, false>(p, values, sums, recips, sharedBefore, plaus.stride(), out);
            std::fill(out + s.numBase, out + plaus.stride(), 0.0);
        }
    }
};

void CRedSharing::init(const COTProfileFormat& grid, const COTMap& map, const COTProfileFilter& f)
{
    numBase = grid.numBasePitches;
    numExt = grid.numExtPitches;
    std::copy(grid.otShift, grid.otShift + COTStruct::NUM_OT, shift);
    filter = f;
    // The map lists, for index k, every partial h in order whose fundamental k - otShift[h] is a
    // base index, with that index in both grids.
    bool matches = int(map.size()) == numExt;
    for (int k = 0; matches && k < numExt; ++k) {
        std::vector<COTMapEntry> expected;
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            const int b = k - shift[h];
            if (b >= 0 && b < numBase)
                expected.push_back({h, b, b});
        }
        matches = expected.size() == map[size_t(k)].size()
                  && std::equal(expected.begin(), expected.end(), map[size_t(k)].begin(),
                                [](const COTMapEntry& a, const COTMapEntry& b) {
                                    return a.otInd == b.otInd && a.basePitchInd == b.basePitchInd
                                           && a.mapPitchInd == b.mapPitchInd;
                                });
    }
    if (!matches)
        ERR("CRedSharing::init - The overtone map is not that of the grid onto itself");
}

void CRedSharing::checkProfile(const std::vector<double>& red, const char* func) const
{
    if (int(red.size()) != numExt)
        ERR(QString("CRedSharing::%1 - Invalid tone profile size").arg(func));
}

void CRedSharing::start(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const
{
    checkProfile(red, "start");
    ot.setSize(numBase);
    for (int h = 0; h < COTStruct::NUM_OT; ++h) {
        double* out = ot.row(h);
        const int n = std::max(0, std::min(numBase, numExt - shift[h]));
        std::copy(red.begin() + shift[h], red.begin() + shift[h] + n, out);
        std::fill(out + n, out + ot.stride(), 0.0);
    }
    filter.filter(ot, plaus);
}

void CRedSharing::iterate(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const
{
    share(red, plaus, ot);
    filter.filter(ot, plaus);
}

void CRedSharing::share(const std::vector<double>& red, const COTRows& plaus, COTRows& ot) const
{
    checkProfile(red, "share");
    if (plaus.size() != numBase)
        ERR("CRedSharing::share - Invalid size of tone-plausibility-vector");
    ot.setSize(numBase);
    // Every index a structure's partial can reach, padded to whole vectors.
    const int reach = std::max(numExt, plaus.stride() + shift[COTStruct::NUM_OT - 1]);
    const size_t n = size_t((reach + COTRows::PAD - 1) / COTRows::PAD * COTRows::PAD);
    thread_local std::vector<double> values, sums, recips;
    thread_local std::vector<int> sharedBefore;
    values.assign(red.begin(), red.end());
    values.resize(n, 0.0);
    sums.resize(n);
    recips.resize(n);
    sharedBefore.resize(n + 1);
    const IndexArrays k = {values.data(), sums.data(), recips.data(), sharedBefore.data(), int(n)};
    cpuLevel::run([&](auto at) MRV_EVERY_LEVEL {
        // Divisions through reciprocals need fused multiply-adds, which the plain level lacks.
        constexpr cpuLevel::Level level = decltype(at)::level;
        CRedSharingLanes::run<typename LanesAt<level>::type, level != cpuLevel::Level::Plain>(*this, plaus, k, ot);
    });
}
