/*
 * Forwards init and getValue to the linear or the spline interpolator, chosen by the fixed mode;
 * the other one stays unset.
 */
#include "CInterpolExt.h"

void CInterpolExt::init(const std::vector<double>& x, const std::vector<double>& y)
{
  if (mode == 0)
    lin.init(x, y);
  else
    spline.init(x, y);
}

double CInterpolExt::getValue(double x)
{
  return mode == 0 ? lin.getValue(x) : spline.getValue(x);
}
