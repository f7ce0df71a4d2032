/*
 * Checks the numeric helpers: rounding with halves away from zero, null and integer tests, decibel
 * conversion with floors, strict parsing and number formatting, integer powers and logarithms, bit
 * counts and hashing, modular arithmetic with floored results, and the seeded random generator.
 * Most tests loop over a table of inputs and expected values, and write the input into any failure
 * message.
 */
#include "numTools.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace {
const double pi = 3.141592653589793;
}

TEST(NumToolsRounding, HalvesRoundAwayFromZero)
{
    const struct { double x; int expected; } cases[] = {
        {0.5, 1}, {-0.5, -1}, {0.0, 0}, {-0.4, 0}, {2.5, 3}, {-2.5, -3}, {0.4999, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RND(c.x), c.expected) << c.x;
        EXPECT_EQ(RND(float(c.x)), c.expected) << c.x;
        EXPECT_EQ(RND64(c.x), c.expected) << c.x;
    }
    // Halves are exact even at large magnitudes: 1e9+0.5 fits int, and 5e12+0.5 needs RND64's
    // 64-bit result.
    EXPECT_EQ(RND(1e9 + 0.5), 1000000001);
    EXPECT_EQ(RND64(5e12 + 0.5), 5000000000001LL);
    // RNDX rounds the pair's first coordinate and RNDY its second.
    EXPECT_EQ(RNDX({2.5, -2.5}), 3);
    EXPECT_EQ(RNDY({2.5, -2.5}), -3);
}

TEST(NumToolsRounding, NullAndIntegerTests)
{
    EXPECT_TRUE(isNull(1e-14));
    EXPECT_FALSE(isNull(2.220446049250313e-14)); // the limit itself is not null
    EXPECT_TRUE(isNull(-2e-14));
    // testDelta accepts a difference equal to the delta, so its bound is inclusive, unlike the
    // strict one in isNull.
    EXPECT_TRUE(testDelta(1.0, 1.25, 0.25));
    EXPECT_FALSE(testDelta(1.0, 1.26, 0.25));
    EXPECT_TRUE(isInt(-7.0));
    EXPECT_FALSE(isInt(7.5));
    EXPECT_FALSE(isInt(3e9)); // outside the int range
    EXPECT_FALSE(isInt(NAN));
    EXPECT_DOUBLE_EQ(DEG(RAD(90.0)), 90.0);
}

TEST(NumToolsDecibel, FloorsAvoidLogarithmOfZero)
{
    // A factor of 100 gives 20 dB; rToDB0 returns the floor for zero or negative input and for any
    // ratio below it, since 1e-7 would be −140 dB.
    EXPECT_DOUBLE_EQ(rToDB(100.0), 20.0);
    EXPECT_DOUBLE_EQ(rToDB0(0.0, -60), -60);
    EXPECT_DOUBLE_EQ(rToDB0(-1.0, -60), -60);
    EXPECT_DOUBLE_EQ(rToDB0(1e-7, -60), -60);
    EXPECT_NEAR(rToDB0(0.01, -60), -20, 1e-12);
    EXPECT_DOUBLE_EQ(dBToR(-20), 0.01);
    // A value at the floor maps to exactly 0 rather than to a tiny ratio.
    EXPECT_EQ(dBToR0(-60, -60), 0.0);
    EXPECT_DOUBLE_EQ(dBToR0(10, -60), 10.0);
}

TEST(NumToolsText, ParsingAcceptsOnlyTheWholeText)
{
    // Leading spaces are allowed, but trailing text, a comma as decimal sign or an out-of-range
    // value make parsing fail, and a failure sets the output to 0 instead of leaving 99.
    const struct { const char* text; bool ok; double value; } doubles[] = {
        {"1.5", true, 1.5}, {"  1.5", true, 1.5}, {"1.5 ", false, 0}, {"1,5", false, 0},
        {"", false, 0}, {"-2e3", true, -2000}, {"1e999", false, 0}, {"abc", false, 0},
    };
    for (const auto& c : doubles) {
        double v = 99;
        EXPECT_EQ(strZuD(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    const struct { const char* text; bool ok; int value; } ints[] = {
        {"42", true, 42}, {"-2147483648", true, INT_MIN}, {"3000000000", false, 0},
        {"12a", false, 0}, {"", false, 0}, {" 7", true, 7},
    };
    for (const auto& c : ints) {
        int v = 99;
        EXPECT_EQ(strZuI(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(NumToolsText, Formatting)
{
    EXPECT_EQ(iZuStr(-12), QString("-12"));
    // strip removes trailing zeros and then a bare point, never zeros before it, as 100 shows;
    // without strip, 2.0 keeps all three decimals.
    const struct { double x; int decimals; bool strip; const char* expected; } cases[] = {
        {2.0, 3, true, "2"}, {2.0, 3, false, "2.000"}, {0.0, 2, true, "0"}, {1.25, 0, true, "1"},
        {1.5, 3, true, "1.5"}, {100.0, 2, true, "100"}, {-0.5, 1, true, "-0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dZuStr(c.x, c.decimals, c.strip), QString(c.expected)) << c.x << " " << c.decimals;
    // roundD rounds to the given decimals, with halves away from zero: −1.5 becomes −2.
    EXPECT_DOUBLE_EQ(roundD(2.345678, 2), 2.35);
    EXPECT_DOUBLE_EQ(roundD(-1.5, 0), -2.0);
}

TEST(NumToolsText, SignificantDigitsWithoutExponent)
{
    // digits counts significant digits, not decimals: 0.00567 with 2 gives 0.0057, 9.6 with 1
    // rounds to 10, zero shows that many decimals, and 123456 keeps all its integer digits rather
    // than using an exponent.
    const struct { double x; int digits; const char* expected; } cases[] = {
        {123.4, 4, "123.4"}, {0.00567, 2, "0.0057"}, {9.6, 1, "10"}, {-0.25, 3, "-0.250"},
        {0.0, 3, "0.000"}, {123456.0, 2, "123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValExpPrec(c.x, c.digits), QString(c.expected)) << c.x;
    // Non-finite values end without looping forever.
    EXPECT_EQ(formatValExpPrec(INFINITY, 3), QString("inf"));
    EXPECT_EQ(formatValExpPrec(NAN, 3), QString("nan"));
}

TEST(NumToolsInteger, PowersAndLogarithms)
{
    EXPECT_EQ(powInt(3, 4), 81);
    EXPECT_EQ(powInt(5, 0), 1);
    // A negative exponent gives 1, the same as exponent 0.
    EXPECT_EQ(powInt(5, -2), 1);
    EXPECT_EQ(powInt(2, 32), 0); // wraps like 32-bit multiplication
    // logInt gives the smallest n with aⁿ ≥ b: 2³ = 8 is the first power of 2 to reach 5, and 2³¹
    // reaches INT_MAX.
    const struct { int a, b, expected; } logs[] = {
        {2, 1, 0}, {2, 2, 1}, {2, 5, 3}, {2, 1024, 10}, {10, 1000, 3}, {2, INT_MAX, 31},
        {1, 1, 0}, {1, 5, -1}, {0, 5, -1}, {-2, 5, -1}, // a base below 2 never reaches b
    };
    for (const auto& c : logs)
        EXPECT_EQ(logInt(c.a, c.b), c.expected) << c.a << " " << c.b;
    // testIntPot is true when b is a power of a with a non-negative exponent: 1 = 2⁰ passes, 2 is
    // not a power of 1, and zero or negative b never passes.
    const struct { int a, b; bool expected; } pots[] = {
        {2, 1, true}, {2, 12, false}, {1, 1, true}, {1, 2, false}, {2, 1024, true}, {3, 81, true},
        {0, 0, false}, {2, 0, false}, {2, -8, false},
    };
    for (const auto& c : pots)
        EXPECT_EQ(testIntPot(c.a, c.b), c.expected) << c.a << " " << c.b;
    EXPECT_DOUBLE_EQ(logBase(2.0, 8.0), 3.0);
    EXPECT_EQ(MrvHelper::logInt(1, 5), -1);
}

TEST(NumToolsInteger, DivisorsBitsAndHash)
{
    // A zero on either side returns the other argument.
    EXPECT_EQ(ggT(12, 18), 6);
    EXPECT_EQ(ggT(7, 0), 7);
    EXPECT_EQ(ggT(0, 5), 5);
    // Bits are counted over the 32-bit pattern, so −1 gives 32 and INT_MIN, which has only the
    // sign bit set, gives 1.
    EXPECT_EQ(binQuersumme(0xFF), 8);
    EXPECT_EQ(binQuersumme(-1), 32);
    EXPECT_EQ(numBits1(INT_MIN), 1);
    // The argument with the larger magnitude wins and keeps its sign; on a tie the first wins, and
    // INT_MIN beats INT_MAX because its magnitude is one larger.
    EXPECT_EQ(absMax(-3, 3), -3);
    EXPECT_EQ(absMax(2, -5), -5);
    EXPECT_EQ(absMax(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_DOUBLE_EQ(fabsMax(1.5, -2.0), -2.0);
    // Bytes are read as a big-endian number taken modulo m: {1, 2, 3} is 0x010203, an empty list
    // gives 0, and five 0xFF bytes modulo 2²⁴ leave 0xFFFFFF.
    EXPECT_EQ(calcHashValueMod({}, 7), 0u);
    EXPECT_EQ(calcHashValueMod({0x01, 0x02, 0x03}, 1000), 0x010203u % 1000);
    EXPECT_EQ(calcHashValueMod({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1u << 24), 0xFFFFFFu);
}

TEST(NumToolsModular, IntegerPeriods)
{
    // modPos is the remainder in [0, b), modLeft and modRight are the period limits around a
    // (equal when a is a multiple), and modDiv is the floored quotient; −5 with period 4 lies in
    // [−8, −4), with remainder 3 and quotient −2.
    const struct { int a, b, pos, left, right, div; } cases[] = {
        {5, 4, 1, 4, 8, 1},     {4, 4, 0, 4, 4, 1},       {0, 4, 0, 0, 0, 0},     {-1, 4, 3, -4, 0, -1},
        {-3, 4, 1, -4, 0, -1},  {-4, 4, 0, -4, -4, -1},   {-5, 4, 3, -8, -4, -2}, {-1, 12, 11, -12, 0, -1},
        {13, 12, 1, 12, 24, 1}, {-13, 12, 11, -24, -12, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modPos(c.a, c.b), c.pos) << c.a;
        EXPECT_EQ(modLeft(c.a, c.b), c.left) << c.a;
        EXPECT_EQ(modRight(c.a, c.b), c.right) << c.a;
        EXPECT_EQ(modDiv(c.a, c.b), c.div) << c.a;
    }
    // The value moves by whole periods into [lo, hi]: −5+12 gives 7, and 30−24 gives 6.
    EXPECT_EQ(limitModValue(-5, 0, 11, 12), 7);
    EXPECT_EQ(limitModValue(30, 0, 11, 12), 6);
    EXPECT_EQ(limitModValue(5, 0, 11, 12), 5);
    EXPECT_EQ(limitModValue(5, 3, 4, 12), 5 - 12); // range below one period may leave a below lo
}

TEST(NumToolsModular, FloatingPeriodsAndPhase)
{
    // As in the integer forms, results are floored, so fmodLeft(5.5, 4) is 4 and fmodLeft(−1, 4)
    // is −4.
    EXPECT_DOUBLE_EQ(fmodPos(-1.0, 4.0), 3.0);
    EXPECT_DOUBLE_EQ(fmodLeft(-1.0, 4.0), -4.0);
    EXPECT_DOUBLE_EQ(fmodLeft(5.5, 4.0), 4.0);
    // normPhase maps into (−π, π], so −π becomes π and 3π/2 becomes −π/2.
    EXPECT_DOUBLE_EQ(normPhase(pi), pi);
    EXPECT_DOUBLE_EQ(normPhase(-pi), pi);
    EXPECT_DOUBLE_EQ(normPhase(3 * pi / 2), -pi / 2);
    EXPECT_DOUBLE_EQ(normPhase(0.5), 0.5);
    EXPECT_DOUBLE_EQ(limitFmodValue(-0.5, 0.0, 1.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(limitFmodValue(2.25, 0.0, 1.0, 1.0), 0.25);
}

TEST(NumToolsRandom, SeededSequenceRepeatsAndStaysInRange)
{
    // Reseeding with the same value restarts the sequence, so the values can be compared exactly.
    seedZufDZahl(1234);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(zufDZahl());
    seedZufDZahl(1234);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(zufDZahl(), first[i]);
    // seen holds zufZahl's results 0 to 4 plus the markers −1 and −2 for the sign of zufDZahlAbs,
    // seven values in all if each one turns up.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double d = zufDZahl(2.0, 3.0);
        EXPECT_TRUE(d >= 2.0 && d < 3.0);
        const int z = zufZahl(5);
        EXPECT_TRUE(z >= 0 && z < 5);
        seen.insert(z);
        EXPECT_EQ(zufZahl(1), 0);
        const double s = zufDZahlAbs(1.0, 2.0);
        EXPECT_TRUE(std::fabs(s) >= 1.0 && std::fabs(s) < 2.0);
        seen.insert(s < 0 ? -1 : -2);
    }
    EXPECT_EQ(seen.size(), 7u); // every value of zufZahl(5) and both signs appeared
}

TEST(NumToolsRandom, CanonicalDoubleStaysBelowOne)
{
    EXPECT_EQ(uniformFromWords(0, 0), 0.0);
    // Setting only the top bit of the second word gives 0.5, so that word carries the high half of
    // the fraction.
    EXPECT_EQ(uniformFromWords(0, 0x80000000u), 0.5);
    EXPECT_LT(uniformFromWords(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0); // the sum rounds up to 2^64
}
