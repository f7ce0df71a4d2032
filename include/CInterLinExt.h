#pragma once

#include <vector>

// Piecewise linear function through (x[i], y[i]) with strictly increasing x; the end
// pieces continue outside. getValue remembers the last interval, so one object
// must not be evaluated from several threads at once.
class CInterLinExt
{
public:
  void init(const std::vector<double>& x, const std::vector<double>& y);
  double getValue(double x);

private:
  int n = 0;
  std::vector<double> x{0.0};
  std::vector<double> h;
  std::vector<double> y{0.0};
  int last = -1;
};
