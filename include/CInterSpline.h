#pragma once

#include <vector>

// Natural cubic spline through (i, y[i]), i = 0..n, held as Bezier control points;
// the end pieces continue outside. Unset it is 0 everywhere.
class CInterSpline
{
public:
  void init(const std::vector<double>& y);
  double getValue(double x) const;

private:
  int n = 0;
  std::vector<double> y{0.0};
  std::vector<double> ctrl{0.0};
};
