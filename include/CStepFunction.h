#pragma once

#include <vector>

// A piecewise constant function: step i has value y[i] on [x[i], x[i + 1]). It grows by
// raising or lowering the steps within ranges; unset it is 0 on [0, 1).
class CStepFunction
{
public:
  // One step of the value on [x0, x1).
  void reset(double x0, double x1, double value);
  // Makes x a boundary and returns its index. Outside the current range a new first or
  // last step of the value is added; inside, the step that holds x is split in two.
  int insertX(double x, double value);
  // Every step within [a, b] (clamped to the function's range) takes the larger
  // (joinStepMax) or smaller (joinStepMin) of its value and the value.
  void joinStepMax(double a, double b, double value);
  void joinStepMin(double a, double b, double value);
  // Merges neighbouring steps of equal value.
  void clean();

  int getN() const { return int(y.size()); }
  double getX(int i) const { return x[i]; }
  double& getY(int i) { return y[i]; }
  void getAllX(std::vector<double>& out) const { out = x; }
  void getAllY(std::vector<double>& out) const { out = y; }

private:
  template <class Pick>
  void joinSteps(double a, double b, double value, Pick pick);

  std::vector<double> x{0.0, 1.0};
  std::vector<double> y{0.0};
};
