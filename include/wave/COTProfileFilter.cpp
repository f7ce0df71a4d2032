#include "wave/COTProfileFilter.h"

#include "ERR.h"
#include "wave/CFilterWindow.h"
#include "wave/rowLanes.h"

using namespace rowLanes;

namespace {

// The bound of a filter's norms (and of its reciprocals) where it divides through reciprocals.
const double NORM_LIMIT = 0x1p10;

} // namespace

// The running sums over the 16 rows of a profile, N vectors V of structures at a time: the
// left and right sums of each structure stay in registers while its partials go by, and the
// N independent chains of divisions of the left sums overlap. With Exact the divisions go
// through exactDivision; a group of structures whose dividends left its range is run once
// more with the division instruction.
struct COTProfileFilterLanes
{
    template <class V, bool Exact>
    __attribute__((always_inline)) static inline void divideBy(V& x, const exactDivision::Divisor& d,
                                                               LaneRange<V>& dividends)
    {
        if (Exact) {
            dividends.see(x);
            divideExact(x, d);
        } else {
            x = x / d.c;
        }
    }

    // The shape of the filter: known when the loops are built (the carpet's, FixedShape), so
    // that its 16 steps unroll with no tests left, or read from the filter.
    struct RuntimeShape
    {
        int halfWidth;
        bool excludeCentre, divideByNorm;
    };
    template <int H, bool ExcludeCentre>
    struct FixedShape
    {
        static constexpr int halfWidth = H;
        static constexpr bool excludeCentre = ExcludeCentre, divideByNorm = true;
    };

    // Structures j .. j + N * lanes - 1.
    template <class V, int N, bool Exact, class Shape>
    __attribute__((always_inline)) static inline void runGroup(const COTProfileFilter& f, const Shape& shape,
                                                               const double* x, double* o, int stride, int j,
                                                               LaneRange<V>& dividends)
    {
        const int n = COTStruct::NUM_OT;
        const int h = shape.halfWidth;
        const int w = lanes<V>();
        const V zero = {};
        V X, L[N], R[N];
#pragma GCC unroll 8
        for (int g = 0; g < N; ++g) {
            L[g] = zero;
            R[g] = zero;
            if (!shape.excludeCentre) {
                load(X, x + j + g * w);
                L[g] = f.centreWeight * X;
            }
        }
#pragma GCC unroll 16
        for (int k = 1; k <= h && k < n; ++k)
#pragma GCC unroll 8
            for (int g = 0; g < N; ++g) {
                load(X, x + k * stride + j + g * w);
                R[g] += f.kernel[h + k] * X;
            }
#pragma GCC unroll 16
        for (int i = 0; i < n; ++i) {
#pragma GCC unroll 8
            for (int g = 0; g < N; ++g) {
                V out = L[g] + R[g];
                if (shape.divideByNorm)
                    divideBy<V, Exact>(out, f.normDivisor[i], dividends);
                store(o + i * stride + j + g * w, out);
            }
            if (i + 1 == n)
                break;
#pragma GCC unroll 8
            for (int g = 0; g < N; ++g) {
                const double* col = x + j + g * w;
                load(X, col + (i + 1) * stride);
                R[g] = (R[g] - X) * f.base;
                if (i + h + 1 < n) {
                    load(X, col + (i + h + 1) * stride);
                    R[g] += f.edgeWeight * X;
                }
                if (i - h >= 0) {
                    load(X, col + (i - h) * stride);
                    L[g] -= f.edgeWeight * X;
                }
                divideBy<V, Exact>(L[g], f.baseDivisor, dividends);
                if (shape.excludeCentre) {
                    load(X, col + i * stride);
                    L[g] += X;
                } else {
                    load(X, col + (i + 1) * stride);
                    L[g] += f.centreWeight * X;
                }
            }
        }
    }

    // Whether structures j .. j + N * lanes - 1 are all +0.0.
    template <class V, int N>
    __attribute__((always_inline)) static inline bool plusZeroGroup(const double* x, int stride, int j)
    {
        typename BitsOf<V>::type any = {};
        for (int k = 0; k < COTStruct::NUM_OT; ++k)
#pragma GCC unroll 8
            for (int g = 0; g < N; ++g) {
                typename BitsOf<V>::type bits;
                std::memcpy(&bits, x + k * stride + j + g * lanes<V>(), sizeof bits);
                any |= bits;
            }
        return allBitsZero(any);
    }

    // Whether the group went through exact divisions with all dividends in the range of
    // outputRange(), or was a group of zeros.
    template <class V, int N, bool Exact, class Shape>
    __attribute__((always_inline)) static inline bool runGroupChecked(const COTProfileFilter& f, const Shape& shape,
                                                                      const double* x, double* o, int stride, int j)
    {
        if (plusZeroGroup<V, N>(x, stride, j)) {
            const V zero = {};
            for (int k = 0; k < COTStruct::NUM_OT; ++k)
#pragma GCC unroll 8
                for (int g = 0; g < N; ++g)
                    store(o + k * stride + j + g * lanes<V>(), zero);
            return true;
        }
        // Dividends clear of exactDivision's range limits by NORM_LIMIT both ways: then the
        // quotients by the norms, which lie within 1 / NORM_LIMIT and NORM_LIMIT, are in that
        // range too.
        LaneRange<V> dividends(exactDivision::MIN_MAGNITUDE * NORM_LIMIT, exactDivision::MAX_MAGNITUDE / NORM_LIMIT,
                               true);
        if (!Exact || !f.divisorsUsable) {
            runGroup<V, N, false>(f, shape, x, o, stride, j, dividends);
            return false;
        }
        runGroup<V, N, true>(f, shape, x, o, stride, j, dividends);
        if (dividends.allInside())
            return true;
        runGroup<V, N, false>(f, shape, x, o, stride, j, dividends);
        return false;
    }

    // Groups of N vectors, the rest one vector at a time. A group of +0.0 structures filters to
    // +0.0 (every sum is +0.0 + w * +0.0 and so on): it is only written. Whether every group
    // went through exact divisions with dividends in range.
    template <class V, int N, bool Exact, class Shape>
    __attribute__((always_inline)) static inline bool runShape(const COTProfileFilter& f, const Shape& shape,
                                                               const double* x, double* o, int stride)
    {
        const int group = N * lanes<V>();
        bool exact = true;
        int j = 0;
        for (; j + group <= stride; j += group)
            exact &= runGroupChecked<V, N, Exact>(f, shape, x, o, stride, j);
        for (; j < stride; j += lanes<V>())
            exact &= runGroupChecked<V, 1, Exact>(f, shape, x, o, stride, j);
        return exact;
    }

    template <class V, int N, bool Exact>
    __attribute__((always_inline)) static inline bool run(const COTProfileFilter& f, const double* x, double* o,
                                                          int stride, bool divideByNorm)
    {
        if (f.halfWidth == COTProfileFilter::CARPET_HALF_WIDTH
            && f.excludeCentre == COTProfileFilter::CARPET_EXCLUDES_CENTRE && divideByNorm)
            return runShape<V, N, Exact>(
                f, FixedShape<COTProfileFilter::CARPET_HALF_WIDTH, COTProfileFilter::CARPET_EXCLUDES_CENTRE>(), x, o,
                stride);
        return runShape<V, N, Exact>(f, RuntimeShape{f.halfWidth, f.excludeCentre, divideByNorm}, x, o, stride);
    }
};

void COTProfileFilter::init(int h, double b, bool exclude)
{
    if (h <= 0 || h > COTStruct::NUM_OT)
        ERR("COTProfileFilter::init - Invalid filter size");
    if (!(b > 0))
        ERR("COTProfileFilter::init - Filter exp must be > 0.0");
    halfWidth = h;
    base = b;
    excludeCentre = exclude;
    CFilterWindow w(2 * h + 1, CFilterWindow::Exponential, b);
    w.scale(1.0 / w[h - 1]); // neighbours at distance 1 weigh exactly 1
    for (int i = 0; i <= 2 * h; ++i)
        kernel[i] = w[i];
    centreWeight = w[h];
    edgeWeight = w[0];
    baseDivisor = exactDivision::makeDivisor(b);
    divisorsUsable = baseDivisor.usable;
    double ones[COTStruct::NUM_OT][COTRows::PAD], n[COTStruct::NUM_OT][COTRows::PAD];
    for (auto& r : ones)
        for (double& v : r)
            v = 1.0;
    runningSums(ones[0], n[0], COTRows::PAD, false);
    for (int k = 0; k < COTStruct::NUM_OT; ++k) {
        norm[k] = n[k][0];
        normDivisor[k] = exactDivision::makeDivisor(norm[k]);
        // Norms beyond NORM_LIMIT^+-1 (never with a sensible filter) would take the quotients
        // out of the range that the sharing relies on: such a filter divides as before.
        divisorsUsable = divisorsUsable && normDivisor[k].usable && norm[k] >= 1 / NORM_LIMIT && norm[k] <= NORM_LIMIT;
    }
}

void COTProfileFilter::filter(const std::vector<COTStruct>& in, std::vector<COTStruct>& out) const
{
    thread_local COTRows rowsIn, rowsOut;
    rowsIn.fromStructs(in);
    filter(rowsIn, rowsOut);
    rowsOut.toStructs(out);
}

void COTProfileFilter::filter(const COTRows& in, COTRows& out) const
{
    if (halfWidth == 0)
        ERR("COTProfileFilter::filter - Not init");
    out.setSize(in.size());
    out.setInDivisionRange(runningSums(in.row(0), out.row(0), in.stride(), true));
}

// The rows of x hold stride structures (a multiple of COTRows::PAD). Whether every quotient
// came out of exactDivision with its dividend clear of the range limits.
bool COTProfileFilter::runningSums(const double* x, double* o, int stride, bool divideByNorm) const
{
    return cpuLevel::run([&](auto at) MRV_EVERY_LEVEL {
        using V = typename LanesAt<decltype(at)::level>::type;
        // Exact divisions only with AVX-512: with AVX2 the range checks need several
        // instructions each (there are no unsigned minima and maxima of 64 bits), and the
        // division instruction is the faster way there.
        constexpr bool exact = decltype(at)::level == cpuLevel::Level::V4;
        constexpr int vectorsPerGroup = exact ? 4 : 2;
        return COTProfileFilterLanes::run<V, vectorsPerGroup, exact>(*this, x, o, stride, divideByNorm);
    });
}
