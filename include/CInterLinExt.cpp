/*
 * Linear interpolation over arbitrary knots. init copies the knots and caches the interval widths
 * h. getValue finds the interval of t, starting the search from the remembered index, and blends
 * that interval's two ends.
 */
#include "CInterLinExt.h"

#include "knotSearch.h"

#include <cstddef>

void CInterLinExt::init(const std::vector<double>& xs, const std::vector<double>& ys)
{
  checkKnots("CInterLinExt", xs, ys);
  x = xs;
  y = ys;
  n = int(x.size()) - 1;
  h.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    h[i] = x[i + 1] - x[i];
  // Reset because the old index refers to the previous knots.
  last = -1;
}

double CInterLinExt::getValue(double t)
{
  if (n == 0)
    return y[0];
  const int k = findKnotInterval(x, t, last);
  const double u = (t - x[k]) / h[k];
  return (1 - u) * y[k] + u * y[k + 1];
}
