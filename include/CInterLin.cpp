/*
 * Linear interpolation over samples at integer positions: init stores them, and getValue blends
 * the two samples on either side of t by the fractional offset.
 */
#include "CInterLin.h"

#include "ERR.h"
#include "knotSearch.h"

void CInterLin::init(const std::vector<double>& values)
{
  if (values.empty())
    ERR("CInterLin::init - Invalid size");
  y = values;
  n = int(y.size()) - 1;
}

double CInterLin::getValue(double t) const
{
  if (n == 0)
    return y[0];
  const int s = equidistantSegment(t, n);
  const double u = t - s;
  return (1 - u) * y[s] + u * y[s + 1];
}
