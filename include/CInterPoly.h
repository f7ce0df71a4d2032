#pragma once

#include <vector>

// The one polynomial of degree n through all n + 1 points, in Newton form; it is
// simply evaluated outside the points. Unset it is 0 everywhere.
class CInterPoly
{
public:
  void init(const std::vector<double>& x, const std::vector<double>& y);
  double getValue(double x) const;

private:
  int n = 0;
  std::vector<double> x{0.0};
  std::vector<double> coef{0.0};
};
