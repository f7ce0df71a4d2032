#pragma once

// Exact musical time: a fraction of two 32-bit integers in whole notes.
//
// Always reduced with a positive denominator (zero is 0/1), so equal values have
// equal fields. All intermediate products are formed in 64 bits and reduced before
// they are stored, so comparisons and results are exact whenever the reduced result
// fits into 32 bits. A result that still does not fit is replaced by its closest
// continued-fraction approximation within 32 bits (beyond +-2^31 - 1 the value is
// clamped); musical times never come near that range.
//
// A zero denominator is not rejected: n/0 reduces to 1/0, -1/0 or 0/0, and
// getD() of it gives an infinity or NaN.

class CArchive;

class rational
{
public:
  rational() = default;
  rational(int p, int q);
  // Floating values do not convert (the music layer rounds onto its own grid):
  // these give 0/1 whatever the argument.
  explicit rational(double) {}
  explicit rational(float) {}

  int getP() const { return p; }
  int getQ() const { return q; }
  double getD() const { return double(p) / double(q); }

  // Numerator then denominator, each as int32, no version. Loading reduces the pair.
  void serialize(CArchive& ar);

  // Reduces n/d and stores it (approximated when it does not fit 32 bits).
  static rational fromWide(long long n, long long d);

private:
  int p = 0;
  int q = 1;
};

rational operator-(rational a);
rational operator+(rational a, rational b);
rational operator-(rational a, rational b);
rational operator*(rational a, rational b);
rational operator/(rational a, rational b);
rational& operator+=(rational& a, rational b);
rational& operator-=(rational& a, rational b);
rational& operator*=(rational& a, rational b);
rational& operator/=(rational& a, rational b);
rational abs(rational a);

bool operator==(rational a, rational b);
bool operator!=(rational a, rational b);
bool operator<(rational a, rational b);
bool operator<=(rational a, rational b);
bool operator>(rational a, rational b);
bool operator>=(rational a, rational b);

// The largest multiple of m (m > 0) that is <= a; a zero period gives a unchanged.
rational rmodLeft(rational a, rational m);
// a - rmodLeft(a, m): the position of a within its period, in [0, m).
rational rmodPos(rational a, rational m);
