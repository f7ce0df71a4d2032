#pragma once
// Vector steps of the loops that run along the rows of an overtone profile (COTRows): the
// overtone filter and the sharing on the reduced grid. V is a GCC vector of 2, 4 or 8 doubles;
// the helpers are always inlined into a function built for one processor level (cpuLevel::run),
// which picks the instructions. Element-wise vector operations round as single ones, so a lane gets the
// bits of the scalar computation.
//
// The divisions go through exactDivision, lane by lane: in a function built for x86-64-v3 or
// v4 the compiler turns the lanes' fused multiply-adds into vector ones. Such a quotient is
// only right where the dividend lies in exactDivision's range, so the loops mark the lanes
// outside it and compute that part once more with the division instruction.
//
// Vectors go by reference: by value GCC warns that the ABI of wide vectors depends on the
// build level, which does not matter for functions that are always inlined.
#include "wave/cpuLevel.h"
#include "wave/exactDivision.h"

#include <cstring>

namespace rowLanes {

typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));

// The lanes of V.
template <class V>
constexpr int lanes()
{
    return int(sizeof(V) / sizeof(double));
}

#define MRV_LANES __attribute__((always_inline)) inline

template <class V>
MRV_LANES void load(V& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <class V>
MRV_LANES void store(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

template <class V>
MRV_LANES void broadcast(V& v, double x)
{
    for (int i = 0; i < lanes<V>(); ++i)
        v[i] = x;
}

// Unsigned integer lanes of the same width, for the range tests.
typedef unsigned long U2 __attribute__((vector_size(16)));
typedef unsigned long U4 __attribute__((vector_size(32)));
typedef unsigned long U8 __attribute__((vector_size(64)));
template <class V>
struct BitsOf;
template <>
struct BitsOf<V2>
{
    typedef U2 type;
};
template <>
struct BitsOf<V4>
{
    typedef U4 type;
};
template <>
struct BitsOf<V8>
{
    typedef U8 type;
};

// Whether every value seen had a magnitude in [lo, hi] (or was a zero, where zeros count as
// inside); NaN and infinities never do. Magnitudes of doubles order as their bit patterns
// with the sign bit cleared, so the watch keeps the smallest and the largest pattern per
// lane, a zero's taken as the largest pattern there is when zeros count as inside (its
// pattern less 1, wrapping round). Unsigned minima and maxima are single AVX-512
// instructions; GCC 12 would break comparisons of 8 lanes combined with & or | up into
// single ones.
template <class V>
class LaneRange
{
public:
    typedef typename BitsOf<V>::type Bits;

    MRV_LANES LaneRange(double lo, double hi, bool zeroInside)
        : m_zeroShift(zeroInside ? 1 : 0)
        , m_lo(bitsOf(lo) - m_zeroShift)
        , m_hi(bitsOf(hi))
    {
    }

    MRV_LANES void see(const V& x)
    {
        Bits u;
        std::memcpy(&u, &x, sizeof u);
        u &= 0x7fffffffffffffffUL;
        const Bits shifted = u - m_zeroShift;
        m_smallest = shifted < m_smallest ? shifted : m_smallest;
        m_largest = u > m_largest ? u : m_largest;
    }

    MRV_LANES bool allInside() const
    {
        bool inside = true;
        for (int i = 0; i < lanes<V>(); ++i)
            inside &= m_smallest[i] >= m_lo && m_largest[i] <= m_hi;
        return inside;
    }

private:
    static unsigned long bitsOf(double x)
    {
        unsigned long b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    }

    unsigned long m_zeroShift, m_lo, m_hi;
    Bits m_smallest = ~Bits{}, m_largest = {};
};

// Whether every lane of the bits is 0 (of values: +0.0).
template <class B>
MRV_LANES bool allBitsZero(const B& bits)
{
    unsigned long any = 0;
    for (int i = 0; i < int(sizeof(B) / sizeof(any)); ++i)
        any |= bits[i];
    return any == 0;
}

template <class V>
MRV_LANES bool allPlusZero(const V& v)
{
    typename BitsOf<V>::type bits;
    std::memcpy(&bits, &v, sizeof bits);
    return allBitsZero(bits);
}

// Dividends where exactDivision's path is exact: exactDivision::inRange.
template <class V>
MRV_LANES LaneRange<V> dividendRange()
{
    return LaneRange<V>(exactDivision::MIN_MAGNITUDE, exactDivision::MAX_MAGNITUDE, true);
}

// Divisors that exactDivision::makeDivisor finds usable.
template <class V>
MRV_LANES LaneRange<V> divisorRange()
{
    return LaneRange<V>(exactDivision::MIN_DIVISOR, exactDivision::MAX_DIVISOR, false);
}

// x = x / d.c by exactDivision::divide, for x in range and a usable divisor.
template <class V>
MRV_LANES void divideExact(V& x, const exactDivision::Divisor& d)
{
    V q = x * d.y;
    if (!d.oneStep)
        for (int i = 0; i < lanes<V>(); ++i)
            q[i] = exactDivision::correct(x[i], d.c, d.y, q[i]);
    for (int i = 0; i < lanes<V>(); ++i)
        q[i] = exactDivision::correct(x[i], d.c, d.y, q[i]);
    x = q;
}

// q = x / c by exactDivision::divideTwoSteps with y = 1 / c, lane by lane.
template <class V>
MRV_LANES void divideTwoSteps(V& q, const V& x, const V& c, const V& y)
{
    for (int i = 0; i < lanes<V>(); ++i)
        q[i] = exactDivision::divideTwoSteps(x[i], c[i], y[i]);
}

#undef MRV_LANES

// The vector of each processor level (cpuLevel): 8 lanes with AVX-512, 4 with AVX2, else 2.
template <cpuLevel::Level L>
struct LanesAt;
template <>
struct LanesAt<cpuLevel::Level::V4>
{
    typedef V8 type;
};
template <>
struct LanesAt<cpuLevel::Level::V3>
{
    typedef V4 type;
};
template <>
struct LanesAt<cpuLevel::Level::Plain>
{
    typedef V2 type;
};

} // namespace rowLanes
