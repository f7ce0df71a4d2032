#pragma once

// Interval searches shared by the interpolators.

#include <vector>

// Ends the process through ERR ("<owner>::init - Invalid sizes" / "- Invalid x values")
// unless x is non-empty, as long as y and strictly increasing.
void checkKnots(const char* owner, const std::vector<double>& x, const std::vector<double>& y);

// The interval k (0..n-1, n = x.size() - 1 >= 1) whose piece evaluates t. Reuses
// `last` when t still lies in that interval, otherwise clamps to the end pieces or
// bisects (an inner knot takes the interval on its left). Updates `last`.
int findKnotInterval(const std::vector<double>& x, double t, int& last);

// The segment s of an equidistant table with knots 0..n (n >= 1) that evaluates t:
// t truncated toward zero and clamped into [0, n - 1] (NaN gives 0).
int equidistantSegment(double t, int n);
