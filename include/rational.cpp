/*
 * Implements the exact fraction type: the int constructor, loading and every arithmetic operator
 * hand a 64-bit numerator/denominator pair to fromWide. fromWide makes the denominator positive,
 * reduces by the gcd and, if the result still exceeds 32 bits, clamps or approximates it. Ordering
 * uses an exact cross-product sign, while equality compares fields, which holds only because every
 * stored value is reduced.
 */
#include "rational.h"

#include "CArchive.h"

#include <climits>

namespace {

using Wide = long long;
using Unsigned = unsigned long long;
// A magnitude above this does not fit; -2^31 itself is therefore clamped to -(2^31 - 1).
const Unsigned LIMIT = INT_MAX;

// Euclid on magnitudes; gcd(n, 0) is n, which reduces n/0 to 1/0.
Unsigned gcd(Unsigned a, Unsigned b)
{
  while (b > 0) {
    const Unsigned r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The last continued-fraction convergent of a/b (b > 0, a/b <= LIMIT) whose
// numerator and denominator both stay within 32 bits.
void closestFraction(Unsigned a, Unsigned b, Unsigned& num, Unsigned& den)
{
  // Convergent recurrence h = t*h1 + h0, k = t*k1 + k0, in 128 bits so the product cannot wrap;
  // for 7/3, t = 2 gives 2/1, then t = 3 gives 7/3.
  Unsigned h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  while (b != 0) {
    const unsigned __int128 t = a / b;
    const unsigned __int128 h2 = t * h1 + h0, k2 = t * k1 + k0;
    if (h2 > LIMIT || k2 > LIMIT)
      break;
    h0 = h1;
    h1 = Unsigned(h2);
    k0 = k1;
    k1 = Unsigned(k2);
    const Unsigned r = a % b;
    a = b;
    b = r;
  }
  num = h1;
  den = k1;
}

Wide floorDiv(Wide n, Wide d) // d > 0
{
  Wide k = n / d;
  // Division truncates toward zero, so negative inexact quotients step down: -7/2 gives -3,
  // corrected to -4.
  if (n % d != 0 && n < 0)
    --k;
  return k;
}

// Sign of a - b, exact: each cross product fits easily into 64 bits.
int compare(rational a, rational b)
{
  const Wide diff = Wide(a.getP()) * b.getQ() - Wide(b.getP()) * a.getQ();
  return diff < 0 ? -1 : diff > 0 ? 1 : 0;
}

} // namespace

rational::rational(int p, int q)
{
  *this = fromWide(p, q);
}

rational rational::fromWide(Wide n, Wide d)
{
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const bool negative = n < 0;
  // Negating in unsigned arithmetic gives the magnitude even for the most negative n.
  Unsigned num = negative ? Unsigned(0) - Unsigned(n) : Unsigned(n);
  Unsigned den = Unsigned(d);
  const Unsigned g = gcd(num, den);
  if (g >= 2) {
    num /= g;
    den /= g;
  }
  if (num > LIMIT || den > LIMIT) {
    // Quotients of at least LIMIT become LIMIT/1 with the sign kept; smaller ones meet
    // closestFraction's a/b <= LIMIT precondition.
    if (den != 0 && num / den >= LIMIT) {
      num = LIMIT;
      den = 1;
    } else {
      closestFraction(num, den, num, den);
    }
  }
  rational r;
  r.p = negative ? -int(num) : int(num);
  r.q = int(den);
  return r;
}

void rational::serialize(CArchive& ar)
{
  serInt32(ar, p);
  serInt32(ar, q);
  if (!ar.isStoring())
    *this = fromWide(p, q); // keeps equality of values equal to equality of fields
}

rational operator-(rational a) { return rational::fromWide(-Wide(a.getP()), a.getQ()); }

rational operator+(rational a, rational b)
{
  return rational::fromWide(Wide(a.getP()) * b.getQ() + Wide(b.getP()) * a.getQ(), Wide(a.getQ()) * b.getQ());
}

rational operator-(rational a, rational b)
{
  return rational::fromWide(Wide(a.getP()) * b.getQ() - Wide(b.getP()) * a.getQ(), Wide(a.getQ()) * b.getQ());
}

rational operator*(rational a, rational b)
{
  return rational::fromWide(Wide(a.getP()) * b.getP(), Wide(a.getQ()) * b.getQ());
}

rational operator/(rational a, rational b)
{
  return rational::fromWide(Wide(a.getP()) * b.getQ(), Wide(a.getQ()) * b.getP());
}

rational& operator+=(rational& a, rational b) { return a = a + b; }
rational& operator-=(rational& a, rational b) { return a = a - b; }
rational& operator*=(rational& a, rational b) { return a = a * b; }
rational& operator/=(rational& a, rational b) { return a = a / b; }

rational abs(rational a) { return a.getP() < 0 ? -a : a; }

bool operator==(rational a, rational b) { return a.getP() == b.getP() && a.getQ() == b.getQ(); }
bool operator!=(rational a, rational b) { return !(a == b); }
bool operator<(rational a, rational b) { return compare(a, b) < 0; }
bool operator<=(rational a, rational b) { return compare(a, b) <= 0; }
bool operator>(rational a, rational b) { return compare(a, b) > 0; }
bool operator>=(rational a, rational b) { return compare(a, b) >= 0; }

rational rmodLeft(rational a, rational m)
{
  // a/m as num/den; for a = 7/4 and m = 1/2, num = 14, den = 4, k = 3, giving 3/2, and rmodPos
  // gives 1/4.
  Wide num = Wide(a.getP()) * m.getQ();
  Wide den = Wide(a.getQ()) * m.getP();
  if (den == 0)
    return a;
  // Flipping both signs gives floorDiv the positive divisor it needs.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // |k * m| <= |a| + |m| < 2^32, so k times m's numerator stays within 64 bits.
  const Wide k = floorDiv(num, den);
  return rational::fromWide(k * m.getP(), m.getQ());
}

rational rmodPos(rational a, rational m) { return a - rmodLeft(a, m); }
