/*
 * Knot checks and interval lookup for the interpolators. For increasing knots, findKnotInterval
 * tries the cached interval first. Equidistant knots at 0..n need only arithmetic.
 */
#include "knotSearch.h"

#include "ERR.h"

#include <cmath>

void checkKnots(const char* owner, const std::vector<double>& x, const std::vector<double>& y)
{
  if (x.empty() || x.size() != y.size())
    ERR(QString::fromLatin1(owner) + "::init - Invalid sizes");
  for (size_t i = 1; i < x.size(); ++i)
    if (!(x[i - 1] < x[i]))
      ERR(QString::fromLatin1(owner) + "::init - Invalid x values");
}

int findKnotInterval(const std::vector<double>& x, double t, int& last)
{
  const int n = int(x.size()) - 1;
  if (last >= 0 && x[last] <= t && t <= x[last + 1])
    return last;
  int k;
  if (t <= x[0]) {
    k = 0;
  } else if (t >= x[n]) {
    k = n - 1;
  } else {
    // Keeps x[lo] < t <= x[hi]. With knots 0, 1, 2, 3 and t = 2 the loop ends at lo 1.
    int lo = 0, hi = n;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (t <= x[mid])
        hi = mid;
      else
        lo = mid;
    }
    k = lo;
  }
  last = k;
  return k;
}

int equidistantSegment(double t, int n)
{
  const double s = std::trunc(t); // clamped as a double, so huge t cannot overflow int
  if (!(s > 0))
    return 0;
  return s > n - 1 ? n - 1 : int(s);
}
