#pragma once

#include <vector>

// Natural cubic spline through (x[i], y[i]) with strictly increasing x; the end
// cubics continue outside. getValue remembers the last interval, so one object
// must not be evaluated from several threads at once.
class CInterSplineExt
{
public:
  void init(const std::vector<double>& x, const std::vector<double>& y);
  double getValue(double x);

  const std::vector<double>& getX() const { return x; }
  const std::vector<double>& getY() const { return y; }

private:
  int n = 0;
  std::vector<double> x{0.0};
  std::vector<double> h;
  std::vector<double> y{0.0};
  std::vector<double> m{0.0}; // second derivatives at the knots
  int last = -1;
};
