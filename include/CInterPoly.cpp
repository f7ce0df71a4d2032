#include "CInterPoly.h"

#include "ERR.h"

void CInterPoly::init(const std::vector<double>& xs, const std::vector<double>& ys)
{
  if (xs.empty() || xs.size() != ys.size())
    ERR("CInterPoly::init - Invalid sizes");
  const int degree = int(xs.size()) - 1;
  // Divided differences in place: after order j, d[k] holds d(j, k) for k <= degree - j.
  std::vector<double> d = ys;
  std::vector<double> c(xs.size());
  c[0] = d[0];
  for (int j = 1; j <= degree; ++j) {
    for (int k = 0; k <= degree - j; ++k) {
      const double width = xs[k + j] - xs[k];
      if (!(width > 0))
        ERR("CInterPoly::init - Invalid x values");
      d[k] = (d[k + 1] - d[k]) / width;
    }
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
