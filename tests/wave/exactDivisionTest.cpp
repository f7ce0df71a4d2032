/*
 * Checks that exactDivision reproduces plain x / c bit for bit for dividends inside inRange. Each
 * divisor is prepared once by makeDivisor, and the result is tested through both divide and
 * divideTwoSteps. The dividends cluster where rounding is closest to tipping. Further tests pin
 * the range bounds and the divisors that makeDivisor rejects.
 */
#include "wave/exactDivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

std::uint64_t bits(double x)
{
    // Comparing bit patterns makes -0.0 and 0.0 count as different results.
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Dividends that probe the quotient's rounding: random mantissas over the whole range, quotients
// next to powers of two and next to exact multiples of the divisor, and both zeros.
std::vector<double> dividendsFor(double c, std::mt19937_64& rng)
{
    // The fixed dividends include both zeros, the divisor and its triple, and the range ends
    // 2^-900 and -2^900.
    std::vector<double> xs = {0.0, -0.0, 1.0, -1.0, c, -c, 3 * c, 0x1p-900, -0x1p900};
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    // Mantissas in [1, 2) with exponents up to ±890 keep every random dividend inside inRange's
    // bounds.
    std::uniform_int_distribution<int> exponent(-890, 890);
    for (int i = 0; i < 3000; ++i) {
        const double x = std::ldexp(mantissa(rng), exponent(rng));
        xs.push_back(i % 2 ? x : -x);
    }
    for (int k = -40; k <= 40; ++k)
        for (double f : {1.0, 1.5, 1.9999999999}) {
            const double x = c * std::ldexp(f, k); // rounded: the quotient lands next to f * 2^k
            xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL)});
        }
    return xs;
}

} // namespace

TEST(ExactDivisionTest, SameBitsAsTheDivisionInstruction)
{
    std::mt19937_64 rng(27);
    std::vector<double> divisors = {1.4, 3, 10, 0.1, 1.0 / 3, 7, std::nextafter(1.0, 2.0), std::nextafter(2.0, 0.0),
                                    0x1p59, 0x1p-59, -1.4, 1.0};
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 300; ++i)
        divisors.push_back(std::ldexp(mantissa(rng), exponent(rng)));

    // These count the divisors for which makeDivisor set oneStep or left it unset.
    int oneStep = 0, twoSteps = 0;
    for (double c : divisors) {
        const exactDivision::Divisor d = exactDivision::makeDivisor(c);
        ASSERT_TRUE(d.usable) << c;
        (d.oneStep ? oneStep : twoSteps)++;
        for (double x : dividendsFor(c, rng)) {
            ASSERT_TRUE(exactDivision::inRange(x)) << x;
            const double q = x / c;
            ASSERT_EQ(bits(exactDivision::divide(x, d)), bits(q)) << x << " / " << c;
            // The two-step path is checked for every divisor, including those that divide uses in
            // one step.
            ASSERT_EQ(bits(exactDivision::divideTwoSteps(x, c, d.y)), bits(q)) << x << " / " << c;
        }
    }
    // Both kinds of divisor occur and were checked.
    EXPECT_GT(oneStep, 50);
    EXPECT_GT(twoSteps, 50);
}

TEST(ExactDivisionTest, RangeWhereTheRemainderIsExact)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        // The cases show that zeros of either sign and magnitudes from 2^-900 to 2^900 inclusive
        // are in range. The next double past either bound, denorm_min, infinities and NaN are out.
        bool in;
    } cases[] = {{0.0, true},
                 {-0.0, true},
                 {1e-200, true},
                 {0x1p-900, true},
                 {std::nextafter(0x1p-900, 0.0), false},
                 {0x1p900, true},
                 {-std::nextafter(0x1p900, inf), false},
                 {std::numeric_limits<double>::denorm_min(), false},
                 {inf, false},
                 {-inf, false},
                 {std::nan(""), false}};
    for (const auto& c : cases)
        EXPECT_EQ(exactDivision::inRange(c.x), c.in) << c.x;
}

TEST(ExactDivisionTest, DivisorsOutOfRangeAreNotUsable)
{
    // Zero, 2^61, 2^-61, infinity and NaN give unusable divisors, while 2^59 and 2^-59 above are
    // usable.
    for (double c : {0.0, 0x1p61, 0x1p-61, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(exactDivision::makeDivisor(c).usable) << c;
}
