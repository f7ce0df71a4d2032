#pragma once
// Division through a reciprocal and fused multiply-adds that gives the very same double as the
// division instruction. The carpet divides whole rows of values by one divisor (the overtone
// filter by its base and norms, the sharing by the sum of a candidate's weights); the division
// instruction is the slowest there is and waits for its predecessor, while multiply-adds are
// cheap and run side by side.
//
// Why it is exact: with y = 1/c rounded to nearest and q0 within one ulp of x/c, the remainder
// r = x - c*q0 is a double and a fused multiply-add gets it without rounding, and q0 + r*y
// rounded once is x/c rounded to nearest (Markstein's theorem; the quotient of two doubles is
// never halfway between two doubles, so there are no ties to break). q0 = x*y is within one ulp
// when y is within a quarter ulp of 1/c; for other divisors one more correction step brings it
// there first. Both need x, c and the remainder clear of underflow and overflow: inRange()
// tells where, and outside it (and for infinities and NaN) callers divide as before.
//
// The functions use __builtin_fma: call them only from code built for processors with fused
// multiply-adds (elsewhere the compiler calls the library's slow software fma), and build such
// code with -ffp-contract=off, as the whole project is, so that no other product is fused.
#include <cmath>

namespace exactDivision {

// The magnitudes of dividends and divisors where the multiply-add path is exact (besides 0).
constexpr double MIN_MAGNITUDE = 0x1p-900;
constexpr double MAX_MAGNITUDE = 0x1p900;
// The magnitudes of usable divisors: a divisor near 2^+-900 would make the quotient leave the
// range; a far smaller bound keeps every quotient of a dividend in range well inside the
// doubles' own range.
constexpr double MIN_DIVISOR = 0x1p-60;
constexpr double MAX_DIVISOR = 0x1p60;

// A divisor prepared once for many divisions.
struct Divisor
{
    double c = 1;
    double y = 1;          // 1/c rounded to nearest
    bool usable = false;   // c itself is in range, so the multiply-add path may be taken
    bool oneStep = false;  // y is close enough for a single correction
};

// Whether a dividend or divisor lies where the multiply-add path is exact: 0 (either sign) or a
// magnitude between MIN_MAGNITUDE and MAX_MAGNITUDE. False for infinities and NaN.
inline bool inRange(double x)
{
    const double a = std::fabs(x);
    return a == 0 || (a >= MIN_MAGNITUDE && a <= MAX_MAGNITUDE);
}

inline Divisor makeDivisor(double c)
{
    Divisor d;
    d.c = c;
    d.y = 1.0 / c;
    const double a = std::fabs(c);
    d.usable = a >= MIN_DIVISOR && a <= MAX_DIVISOR;
    // y*c - 1 without rounding error: the relative error of the reciprocal.
    d.oneStep = d.usable && std::fabs(__builtin_fma(d.y, c, -1.0)) <= 0x1p-54;
    return d;
}

// One correction of a quotient q within about one and a half ulp of x/c. A zero remainder means
// q is exact already; taking q then also keeps the sign of a zero quotient, which q + 0 would
// turn into +0.
__attribute__((always_inline)) inline double correct(double x, double c, double y, double q)
{
    const double r = __builtin_fma(-c, q, x);
    return r == 0 ? q : __builtin_fma(r, y, q);
}

// x / c, bit for bit, for x in range and a usable divisor.
__attribute__((always_inline)) inline double divide(double x, const Divisor& d)
{
    double q = x * d.y;
    if (!d.oneStep)
        q = correct(x, d.c, d.y, q);
    return correct(x, d.c, d.y, q);
}

// The same with a divisor known only here: y = 1/c (one true division) shared by several
// dividends, two corrections each.
__attribute__((always_inline)) inline double divideTwoSteps(double x, double c, double y)
{
    return correct(x, c, y, correct(x, c, y, x * y));
}

} // namespace exactDivision
