// The quick phase normalisation must give normPhase's double for every input.
#include "wave/phaseTurn.h"

#include "numTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

void expectSameAsNormPhase(double x)
{
    const double want = normPhase(x), got = normPhaseQuick(x);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << x;
        return;
    }
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << std::hexfloat << x << " " << want << " " << got;
}

} // namespace

TEST(PhaseTurn, QuickNormalisationIsExact)
{
    const double twoPi = 6.283185307179586, inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 1e-310, -1e-310, 3.141592653589793, -3.141592653589793, twoPi, -twoPi, 1e7, -1e7, 1e300,
                     -1e300, inf, -inf, std::nan("")})
        expectSameAsNormPhase(x);
    // Around whole and half turns, where the quotient's rounding and the remainder's sign decide,
    // down to a unit in the last place, and at a factor of two of the turn (the split's limit).
    for (int q = -2000; q <= 2000; ++q)
        for (double base : {q * twoPi, q * twoPi + 3.141592653589793, q * 2.0 * twoPi})
            for (double x : {base, std::nextafter(base, inf), std::nextafter(base, -inf),
                             std::nextafter(std::nextafter(base, inf), inf), base * (1 + 1e-15), base * (1 - 1e-15)})
                expectSameAsNormPhase(x);
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> wide(-1e4, 1e4), near(-20, 20);
    std::uniform_real_distribution<double> exponent(-30, 12);
    for (int i = 0; i < 200000; ++i) {
        expectSameAsNormPhase(wide(gen));
        expectSameAsNormPhase(near(gen));
        expectSameAsNormPhase(std::pow(2.0, exponent(gen)) * (i % 2 ? 1 : -1));
    }
}
