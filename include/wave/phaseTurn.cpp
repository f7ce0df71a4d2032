#include "wave/phaseTurn.h"

#include <cmath>

namespace {

constexpr double TWO_PI = 6.283185307179586; // the divisor of normPhase
const double PI = 3.141592653589793;

// TWO_PI (0x1.921fb54442d18p+2) split into a head of 25 significant bits and a tail of 24: the
// product of each with a whole number below 2^28 is exact, and the two products add up to
// the exact multiple of TWO_PI.
constexpr double HEAD = 0x1.921fb5p+2;
constexpr double TAIL = 0x1.110b46p-24;
static_assert(HEAD + TAIL == TWO_PI, "the split must give 2 pi back");

// std::fmod(x, TWO_PI). For q = the quotient rounded down, |x| - q HEAD is exact where the two
// lie within a factor of two of each other (Sterbenz), q TAIL is exact, so the last difference
// rounds the exact remainder |x| - q TWO_PI. When q was right that remainder lies in
// [0, TWO_PI) and is a double, so it comes out exactly; when q was one off it lies outside,
// rounding keeps it there, and the library decides.
double fmodTwoPi(double x)
{
    const double ax = std::fabs(x);
    if (!(ax >= TWO_PI)) // also NaN, which fmod returns as it is
        return x;
    if (!(ax < 1e7))
        return std::fmod(x, TWO_PI);
    const double q = double(static_cast<long>(ax / TWO_PI));
    const double head = q * HEAD;
    if (!(head * 0.5 <= ax && ax <= 2 * head))
        return std::fmod(x, TWO_PI);
    const double r = (ax - head) - q * TAIL;
    if (!(r >= 0 && r < TWO_PI))
        return std::fmod(x, TWO_PI);
    return x < 0 ? -r : r; // fmod keeps the sign of x, also on a zero remainder
}

} // namespace

double normPhaseQuick(double x)
{
    double r = fmodTwoPi(x);
    if (r < 0)
        r += TWO_PI;
    if (r > PI)
        r -= TWO_PI;
    return r;
}
