#include "CInterPoly.h"

#include "knotSearch.h"

void CInterPoly::init(const std::vector<double>& xs, const std::vector<double>& ys)
{
  checkKnots("CInterPoly", xs, ys);
  const int degree = int(xs.size()) - 1;
  // Divided differences in place: after order j, d[k] holds d(j, k) for k <= degree - j.
  std::vector<double> d = ys;
  std::vector<double> c(xs.size());
  c[0] = d[0];
  for (int j = 1; j <= degree; ++j) {
    for (int k = 0; k <= degree - j; ++k)
      d[k] = (d[k + 1] - d[k]) / (xs[k + j] - xs[k]);
    c[j] = d[0];
  }
  n = degree;
  x = xs;
  coef = c;
}

double CInterPoly::getValue(double t) const
{
  double v = coef[n];
  for (int i = n - 1; i >= 0; --i)
    v = (t - x[i]) * v + coef[i];
  return v;
}
