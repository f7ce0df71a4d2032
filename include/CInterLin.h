#pragma once

#include <vector>

// Piecewise linear function through (i, y[i]), i = 0..n; the end pieces continue
// outside. Unset it is 0 everywhere.
class CInterLin
{
public:
  void init(const std::vector<double>& y);
  double getValue(double x) const;

private:
  int n = 0;
  std::vector<double> y{0.0};
};
