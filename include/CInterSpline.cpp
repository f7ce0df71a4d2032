/*
 * Natural cubic spline over samples at integer positions. init solves a tridiagonal system for the
 * inner values of ctrl. getValue combines y and ctrl of t's segment as a cubic Bernstein sum.
 */
#include "CInterSpline.h"

#include "ERR.h"
#include "knotSearch.h"

void CInterSpline::init(const std::vector<double>& values)
{
  if (values.empty())
    ERR("CInterSpline::init - Invalid size");
  y = values;
  n = int(y.size()) - 1;
  ctrl.assign(y.size(), 0.0);
  ctrl[0] = y[0];
  ctrl[n] = y[n];
  // With only two samples, ctrl equals y and the cubic reduces to the straight line between them.
  if (n < 2)
    return;
  // ctrl[i-1] + 4 ctrl[i] + ctrl[i+1] = 6 y[i]: forward elimination, back substitution.
  std::vector<double> r(size_t(n), 0.0), g(size_t(n), 0.0);
  for (int i = 1; i < n; ++i)
    r[i] = 6 * y[i];
  r[1] -= ctrl[0];
  // g[i] is the pivot of row i after elimination, and r holds the right sides reduced to match.
  // Row 1 starts with pivot 4, and each later pivot is 4 - 1 / g[i - 1].
  g[1] = 4;
  for (int i = 2; i < n; ++i) {
    g[i] = 4 - 1 / g[i - 1];
    r[i] -= r[i - 1] / g[i - 1];
  }
  // ctrl[n] is already set, so back substitution can start at row n - 1.
  for (int i = n - 1; i >= 1; --i)
    ctrl[i] = (r[i] - ctrl[i + 1]) / g[i];
}

double CInterSpline::getValue(double t) const
{
  if (n == 0)
    return y[0];
  const int s = equidistantSegment(t, n);
  const double u = t - s, w = 1 - u;
  const double c0 = ctrl[s], c1 = ctrl[s + 1];
  return w * w * w * y[s] + w * w * u * (2 * c0 + c1) + w * u * u * (c0 + 2 * c1) + u * u * u * y[s + 1];
}
