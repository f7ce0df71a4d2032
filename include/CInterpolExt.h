#pragma once

#include "CInterLinExt.h"
#include "CInterSplineExt.h"

// Piecewise linear (mode 0) or natural cubic spline (any other mode) through
// (x[i], y[i]), chosen once at construction.
class CInterpolExt
{
public:
  explicit CInterpolExt(int mode) : mode(mode) {}

  void init(const std::vector<double>& x, const std::vector<double>& y);
  double getValue(double x);

private:
  int mode;
  CInterLinExt lin;
  CInterSplineExt spline;
};
