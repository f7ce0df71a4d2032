/*
 * Natural cubic spline over arbitrary knots. init computes the widths h and solves a tridiagonal
 * system for the inner second derivatives m, leaving m[0] and m[n] at 0. getValue locates t's
 * interval and evaluates that piece in Bezier form.
 */
#include "CInterSplineExt.h"

#include "knotSearch.h"

#include <cstddef>

void CInterSplineExt::init(const std::vector<double>& xs, const std::vector<double>& ys)
{
  checkKnots("CInterSplineExt", xs, ys);
  x = xs;
  y = ys;
  n = int(x.size()) - 1;
  last = -1;
  h.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    h[i] = x[i + 1] - x[i];
  m.assign(x.size(), 0.0);
  if (n < 2)
    return;
  // Tridiagonal system of the inner second derivatives (natural ends: m[0] = m[n] = 0).
  std::vector<double> r(size_t(n), 0.0), g(size_t(n), 0.0);
  for (int i = 1; i < n; ++i)
    r[i] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
  // Forward elimination: g holds the pivots and r the reduced right sides. Back substitution below
  // then uses m[n] = 0.
  g[1] = 2 * (h[0] + h[1]);
  for (int i = 2; i < n; ++i) {
    g[i] = 2 * (h[i - 1] + h[i]) - h[i - 1] * h[i - 1] / g[i - 1];
    r[i] -= (h[i - 1] / g[i - 1]) * r[i - 1];
  }
  for (int i = n - 1; i >= 1; --i)
    m[i] = (r[i] - h[i] * m[i + 1]) / g[i];
}

double CInterSplineExt::getValue(double t)
{
  if (n == 0)
    return y[0];
  const int k = findKnotInterval(x, t, last);
  const double u = (t - x[k]) / h[k], w = 1 - u;
  const double hh = h[k] * h[k] / 6;
  // a and b fold the curvature terms into the inner Bezier control points. When m is 0 at both
  // ends (as for n < 2), a = y[k] and b = y[k + 1], and the piece is the straight line between
  // them.
  const double a = y[k] - m[k] * hh, b = y[k + 1] - m[k + 1] * hh;
  return w * w * w * y[k] + w * w * u * (2 * a + b) + w * u * u * (a + 2 * b) + u * u * u * y[k + 1];
}
