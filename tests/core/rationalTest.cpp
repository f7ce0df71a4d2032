/*
 * Checks the rational type. Construction reduces to lowest terms with a positive denominator.
 * Arithmetic, comparison and the modulo helpers give exact results. Results that do not fit an int
 * stay valid and close to their value. Serialization through CArchive round-trips. isFraction
 * compares both stored fields, so a test fails on an unreduced but equal result and prints the
 * pair it actually got.
 */
#include "rational.h"

#include "CArchive.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

::testing::AssertionResult isFraction(rational r, int p, int q)
{
  // Compares numerator and denominator one by one instead of using operator==, so 2/4 where 1/2 is
  // expected still fails.
  if (r.getP() == p && r.getQ() == q)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << r.getP() << "/" << r.getQ() << " instead of " << p << "/" << q;
}

rational r(int p, int q) { return rational(p, q); }

} // namespace

TEST(RationalConstruction, ReducesWithPositiveDenominator)
{
  const struct
  {
    // p/q is the input and rp/rq the stored pair. The sign moves to the numerator and the gcd is
    // divided out, so -8/-12 becomes 2/3. A zero numerator gives 0/1, a zero denominator keeps
    // only the numerator's sign, and 0/0 stays 0/0.
    int p, q, rp, rq;
  } cases[] = {
    {2, -4, -1, 2}, {0, 5, 0, 1}, {6, 4, 3, 2}, {3, -6, -1, 2}, {0, -7, 0, 1}, {-8, -12, 2, 3},
    {5, 0, 1, 0}, {-5, 0, -1, 0}, {0, 0, 0, 0}, {1, 0, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(isFraction(r(c.p, c.q), c.rp, c.rq)) << c.p << "/" << c.q;
  EXPECT_TRUE(isFraction(rational(), 0, 1));
  // Building from a double or a float does not convert the value: the result is 0/1, the same as
  // the default.
  EXPECT_TRUE(isFraction(rational(0.75), 0, 1));
  EXPECT_TRUE(isFraction(rational(0.75f), 0, 1));
  EXPECT_EQ(r(3, 4).getD(), 0.75);
  EXPECT_TRUE(std::isinf(r(5, 0).getD()));
}

TEST(RationalArithmetic, ExactResults)
{
  EXPECT_TRUE(isFraction(r(1, 2) + r(1, 3), 5, 6));
  EXPECT_TRUE(isFraction(r(1, 2) - r(1, 2), 0, 1));
  EXPECT_TRUE(isFraction(r(2, 3) * r(3, 4), 1, 2));
  EXPECT_TRUE(isFraction(r(1, 2) / r(1, 4), 2, 1));
  EXPECT_TRUE(isFraction(r(1, 2) / r(-1, 4), -2, 1));
  // Dividing by zero gives the sign over zero, following the construction rule for q = 0.
  EXPECT_TRUE(isFraction(r(1, 2) / r(0, 1), 1, 0));
  EXPECT_TRUE(isFraction(r(-1, 2) / r(0, 1), -1, 0));
  EXPECT_TRUE(isFraction(-r(3, 4), -3, 4));
  EXPECT_TRUE(isFraction(abs(r(-3, 4)), 3, 4));
  EXPECT_TRUE(isFraction(abs(r(0, 1)), 0, 1));

  // Traced: 1/4 + 1/12 = 4/12 = 1/3, minus 1/6 is 1/6, times 3 is 1/2, divided by 1/8 is 4.
  rational x(1, 4);
  x += r(1, 12);
  EXPECT_TRUE(isFraction(x, 1, 3));
  x -= r(1, 6);
  EXPECT_TRUE(isFraction(x, 1, 6));
  x *= r(3, 1);
  EXPECT_TRUE(isFraction(x, 1, 2));
  x /= r(1, 8);
  EXPECT_TRUE(isFraction(x, 4, 1));
}

TEST(RationalCompare, OrderFollowsTheValues)
{
  EXPECT_TRUE(r(1, 3) < r(1, 2));
  EXPECT_TRUE(r(-1, 2) < r(1, 3));
  EXPECT_TRUE(r(2, 4) == r(1, 2));
  EXPECT_TRUE(r(1, 2) <= r(1, 2));
  EXPECT_FALSE(r(1, 2) < r(1, 2));
  EXPECT_TRUE(r(1, 2) >= r(1, 2));
  EXPECT_TRUE(r(2, 3) > r(3, 5));
  EXPECT_TRUE(r(2, 3) != r(3, 5));
}

TEST(RationalModulo, PositionWithinThePeriod)
{
  // rmodLeft gives the start of the period that holds x, and rmodPos gives the offset from that
  // start. 5/4 with period 1/2 lies in [1, 3/2), giving 1 and 1/4; -1/4 with period 1 lies in [-1,
  // 0), giving -1 and 3/4.
  EXPECT_TRUE(isFraction(rmodLeft(r(5, 4), r(1, 2)), 1, 1));
  EXPECT_TRUE(isFraction(rmodPos(r(5, 4), r(1, 2)), 1, 4));
  EXPECT_TRUE(isFraction(rmodLeft(r(-1, 4), r(1, 1)), -1, 1));
  EXPECT_TRUE(isFraction(rmodPos(r(-1, 4), r(1, 1)), 3, 4));
  EXPECT_TRUE(isFraction(rmodPos(r(7, 4), r(1, 1)), 3, 4));
  EXPECT_TRUE(isFraction(rmodPos(r(1, 1), r(1, 1)), 0, 1));
  // -3/2 is exactly -2 periods of 3/4, so the offset is 0, not 3/4. For 11/12, subtracting 2·(1/3)
  // leaves 3/12 = 1/4.
  EXPECT_TRUE(isFraction(rmodPos(r(-3, 2), r(3, 4)), 0, 1));
  EXPECT_TRUE(isFraction(rmodPos(r(11, 12), r(1, 3)), 1, 4));
  EXPECT_TRUE(isFraction(rmodPos(r(5, 4), r(0, 1)), 0, 1)); // no period: nothing to reduce
}

TEST(RationalOverflow, WideIntermediatesKeepResultsExact)
{
  // The product of the denominators fits; with 32-bit intermediates the sums wrapped.
  const rational a(1, 46337), b(1, 46339);
  // 46337·46339 = 46338² − 1 = 2147210243, just below INT_MAX, so both exact results can be
  // stored.
  EXPECT_TRUE(isFraction(a - b, 2, 2147210243));
  EXPECT_TRUE(isFraction(a + b, 92676, 2147210243));

  const rational big(INT_MAX - 1, INT_MAX);
  const rational bigger(INT_MAX - 2, INT_MAX - 1);
  EXPECT_TRUE(big > bigger); // 1 - 1/(2^31-1) > 1 - 1/(2^31-2)
  EXPECT_TRUE(r(-1, 3) < r(1, INT_MAX));
  EXPECT_TRUE(r(INT_MAX, 1) > r(-INT_MAX, 1));

  // Products whose reduced value fits are exact, even when the unreduced ones do not.
  EXPECT_TRUE(isFraction(r(100000, 3) * r(3, 100000), 1, 1));
  // The exact difference is 2/2 = 1, although INT_MAX·2 as a cross product exceeds int.
  EXPECT_TRUE(isFraction(r(INT_MAX, 2) - r(INT_MAX - 2, 2), 1, 1));
  EXPECT_TRUE(isFraction(r(1, 46341) * r(46341, 7), 1, 7));
  EXPECT_TRUE(isFraction(-r(INT_MAX, 1), -INT_MAX, 1));
}

TEST(RationalOverflow, UnrepresentableResultsStayCloseAndValid)
{
  const rational a(1, 65537), b(1, 65539);
  const rational product = a * b * a; // 1 / 2^48: far below 32-bit resolution
  // No exact pair is required here, only a positive denominator, a non-negative value and a tiny
  // magnitude.
  EXPECT_GT(product.getQ(), 0);
  EXPECT_GE(product, r(0, 1));
  EXPECT_LT(product.getD(), 1e-9);

  const rational sum = r(1, 65537) + r(1, 65539) + r(1, 65543); // denominator above 2^48
  EXPECT_GT(sum.getQ(), 0);
  EXPECT_NEAR(sum.getD(), 1.0 / 65537 + 1.0 / 65539 + 1.0 / 65543, 1e-12);

  EXPECT_TRUE(isFraction(r(INT_MAX, 1) + r(INT_MAX, 1), INT_MAX, 1)); // clamped, sign kept
  EXPECT_TRUE(isFraction(r(-INT_MAX, 1) * r(4, 1), -INT_MAX, 1));
  // INT_MIN is stored as -INT_MAX, the same clamp the overflowing sums and products get.
  EXPECT_TRUE(isFraction(r(INT_MIN, 1), -INT_MAX, 1));
}

TEST(RationalArchive, RoundTripKeepsTheFields)
{
  // The same serialize call writes or reads depending on the archive, whose second argument is
  // true for the writer here and false for the readers. The writer's scope closes before the bytes
  // are checked.
  QByteArray bytes;
  {
    QDataStream s(&bytes, QIODevice::WriteOnly);
    CArchive ar(&s, true, true);
    rational v(-5, 12);
    v.serialize(ar);
  }
  // A fixed byte image, so any change to the stored layout fails here.
  EXPECT_EQ(bytes.toHex(), QByteArray("fbffffff0c000000"));

  QDataStream s(bytes);
  CArchive ar(&s, false, true);
  rational loaded;
  loaded.serialize(ar);
  EXPECT_TRUE(isFraction(loaded, -5, 12));
  // The loaded pair equals a freshly built -5/12 both field by field and through operator==.
  EXPECT_TRUE(loaded == r(-5, 12));

  // An unreduced stored pair is reduced, so equality of values stays equality of fields.
  QDataStream unreduced(QByteArray::fromHex("02000000fcffffff"));
  CArchive ar2(&unreduced, false, true);
  loaded.serialize(ar2);
  EXPECT_TRUE(isFraction(loaded, -1, 2));
}
