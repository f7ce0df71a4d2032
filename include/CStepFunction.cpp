/*
 * Edits a piecewise constant function kept as boundaries x and step values y, with x one entry
 * longer than y; the joins cut a range out with insertX before changing its steps.
 */
#include "CStepFunction.h"

#include "ERR.h"

#include <algorithm>

void CStepFunction::reset(double x0, double x1, double value)
{
  if (!(x0 < x1))
    ERR("CStepFunction::reset - Invalid x range");
  x = {x0, x1};
  y = {value};
}

int CStepFunction::insertX(double t, double value)
{
  const auto it = std::lower_bound(x.begin(), x.end(), t);
  const int i = int(it - x.begin());
  if (it != x.end() && *it == t)
    return i;
  x.insert(it, t);
  if (i == 0)
    y.insert(y.begin(), value);
  else if (i == int(x.size()) - 1)
    y.push_back(value);
  else
    y.insert(y.begin() + i, y[i - 1]); // both halves keep the old value
  return i;
}

template <class Pick>
void CStepFunction::joinSteps(double a, double b, double value, Pick pick)
{
  a = std::max(a, x.front());
  b = std::min(b, x.back());
  if (!(a < b))
    return;
  // Both ends lie within the range, so the 0 is never used, and inserting b after a leaves i0
  // valid. Example: x {0, 10}, y {5}, joinStepMax(2, 4, 7) gives x {0, 2, 4, 10}, y {5, 7, 5}.
  const int i0 = insertX(a, 0);
  const int i1 = insertX(b, 0);
  for (int i = i0; i < i1; ++i)
    y[i] = pick(y[i], value);
}

void CStepFunction::joinStepMax(double a, double b, double value)
{
  joinSteps(a, b, value, [](double u, double v) { return std::max(u, v); });
}

void CStepFunction::joinStepMin(double a, double b, double value)
{
  joinSteps(a, b, value, [](double u, double v) { return std::min(u, v); });
}

void CStepFunction::clean()
{
  for (size_t i = 0; i + 1 < y.size();) {
    if (y[i] == y[i + 1]) {
      // Dropping the shared boundary and one of the two values joins the pair; i stays put so the
      // merged step is compared with the next one.
      x.erase(x.begin() + long(i) + 1);
      y.erase(y.begin() + long(i));
    } else {
      ++i;
    }
  }
}
