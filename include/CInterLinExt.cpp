#include "CInterLinExt.h"

#include "ERR.h"
#include "knotSearch.h"

void CInterLinExt::init(const std::vector<double>& xs, const std::vector<double>& ys)
{
  if (xs.empty() || xs.size() != ys.size())
    ERR("CInterLinExt::init - Invalid sizes");
  if (!knotsIncreasing(xs))
    ERR("CInterLinExt::init - Invalid x values");
  x = xs;
  y = ys;
  n = int(x.size()) - 1;
  h.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    h[i] = x[i + 1] - x[i];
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
