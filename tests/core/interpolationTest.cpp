/*
 * Checks the interpolation classes: linear and natural-spline interpolation from y values alone on
 * knots 0, 1, 2, …, the Ext variants with given x values, a polynomial through all points, a
 * selector that picks one method by mode, and the piecewise-constant CStepFunction. Results are
 * compared with values worked out by hand and with each other, and death tests check that invalid
 * tables end the process with a named message.
 */
#include "interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Before init, every class returns 0 for any t; with one point, it returns that point's value
// everywhere, even far from it.
TEST(Interpolation, UnsetAndSinglePointAreConstant)
{
  CInterLin lin;
  CInterSpline spline;
  CInterLinExt linExt;
  CInterSplineExt splineExt;
  CInterPoly poly;
  // Mode 1 makes the selector behave like CInterSplineExt, as the mode test below confirms.
  CInterpolExt selector(1);
  for (double t : {-5.0, 0.0, 0.5, 7.0}) {
    EXPECT_EQ(lin.getValue(t), 0.0);
    EXPECT_EQ(spline.getValue(t), 0.0);
    EXPECT_EQ(linExt.getValue(t), 0.0);
    EXPECT_EQ(splineExt.getValue(t), 0.0);
    EXPECT_EQ(poly.getValue(t), 0.0);
    EXPECT_EQ(selector.getValue(t), 0.0);
  }

  lin.init({4});
  spline.init({4});
  linExt.init({2}, {4});
  splineExt.init({2}, {4});
  poly.init({2}, {4});
  selector.init({2}, {4});
  for (double t : {-5.0, 0.0, 2.0, 7.0}) {
    EXPECT_EQ(lin.getValue(t), 4.0) << t;
    EXPECT_EQ(spline.getValue(t), 4.0) << t;
    EXPECT_EQ(linExt.getValue(t), 4.0) << t;
    EXPECT_EQ(splineExt.getValue(t), 4.0) << t;
    EXPECT_EQ(poly.getValue(t), 4.0) << t;
    EXPECT_EQ(selector.getValue(t), 4.0) << t;
  }
}

TEST(Interpolation, LinearPiecesContinueOutside)
{
  CInterLin lin;
  lin.init({0, 10});
  const struct { double t, v; } linCases[] = {{0.5, 5}, {2, 20}, {-1, -10}, {1, 10}};
  for (const auto& c : linCases)
    EXPECT_DOUBLE_EQ(lin.getValue(c.t), c.v) << c.t;
  // Extrapolation stays finite and exact even at 1e300.
  EXPECT_EQ(lin.getValue(1e300), 1e301);

  CInterLinExt ext;
  // The slope is 1 on [0, 1] and 2 on [1, 3], and the nearest piece continues outside: t=4 gives
  // 5+2·1=7, and t=2.5 gives 1+2·1.5=4.
  ext.init({0, 1, 3}, {0, 1, 5});
  const struct { double t, v; } extCases[] = {{2, 3}, {-1, -1}, {1, 1}, {4, 7}, {0.25, 0.25}, {2.5, 4}};
  for (const auto& c : extCases)
    EXPECT_DOUBLE_EQ(ext.getValue(c.t), c.v) << c.t;
}

TEST(Interpolation, SplinesReproduceLinesAndTheHat)
{
  CInterSpline eq;
  CInterSplineExt ext;
  eq.init({1, 3, 5});
  ext.init({0, 1, 2}, {1, 3, 5});
  for (double t : {-2.0, 0.3, 1.0, 1.7, 4.0}) {
    EXPECT_NEAR(eq.getValue(t), 1 + 2 * t, 1e-12) << t;
    EXPECT_NEAR(ext.getValue(t), 1 + 2 * t, 1e-12) << t;
  }

  eq.init({0, 1, 0});
  ext.init({0, 1, 2}, {0, 1, 0});
  // For the hat, the middle moment solves 4·M1 = 6·(0−2+0), so M1=−3; at t=0.5 the linear part 0.5
  // plus (0.125−0.5)·(−3)/6 = 0.1875 gives 0.6875.
  EXPECT_DOUBLE_EQ(eq.getValue(0.5), 0.6875);
  EXPECT_DOUBLE_EQ(ext.getValue(0.5), 0.6875);
  EXPECT_DOUBLE_EQ(eq.getValue(1), 1);
  EXPECT_DOUBLE_EQ(ext.getValue(1), 1);
  // getX and getY return the tables exactly as they were given to init.
  EXPECT_EQ(ext.getX(), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(ext.getY(), (std::vector<double>{0, 1, 0}));
}

TEST(Interpolation, SplinesAgreeOnEquidistantKnotsAndPassThemAll)
{
  // Longer tables exercise the elimination; both forms are the same natural spline.
  const std::vector<double> y{2, -1, 4, 0, 3, 3, -2};
  std::vector<double> x(y.size());
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = double(i);
  CInterSpline eq;
  CInterSplineExt ext;
  eq.init(y);
  ext.init(x, y);
  for (size_t i = 0; i < y.size(); ++i) {
    EXPECT_NEAR(eq.getValue(double(i)), y[i], 1e-12) << i;
    EXPECT_NEAR(ext.getValue(double(i)), y[i], 1e-12) << i;
  }
  // Evaluate in scattered order so the remembered interval is both reused and replaced.
  for (double t : {0.1, 5.9, 2.5, 2.6, -1.0, 7.5, 3.0, 0.0})
    EXPECT_NEAR(eq.getValue(t), ext.getValue(t), 1e-12) << t;

  // Natural ends: the second derivative vanishes at both ends.
  const double e = 1e-4;
  // The second difference near each end estimates the second derivative there, which a natural
  // spline keeps at zero; 1e-2 allows for step size and rounding.
  EXPECT_NEAR((ext.getValue(2 * e) - 2 * ext.getValue(e) + ext.getValue(0)) / (e * e), 0, 1e-2);
  EXPECT_NEAR((ext.getValue(6) - 2 * ext.getValue(6 - e) + ext.getValue(6 - 2 * e)) / (e * e), 0, 1e-2);
}

TEST(Interpolation, PolynomialThroughAllPoints)
{
  CInterPoly poly;
  poly.init({0, 1, 2}, {1, 2, 5});
  // The points (0,1), (1,2) and (2,5) lie on t²+1, so t=3 gives 10 and t=−2 gives 5.
  EXPECT_DOUBLE_EQ(poly.getValue(3), 10);
  EXPECT_DOUBLE_EQ(poly.getValue(-2), 5);
  // Four points fix a cubic, so t³ is reproduced between the points: 1.5³ = 3.375.
  poly.init({-1, 0.5, 2, 3}, {-1, 0.125, 8, 27}); // t^3
  EXPECT_NEAR(poly.getValue(1.5), 3.375, 1e-12);
}

TEST(Interpolation, SelectorFollowsItsMode)
{
  const std::vector<double> x{0, 1, 3, 4}, y{0, 2, -1, 1};
  CInterpolExt linear(0), spline(1);
  CInterLinExt lin;
  CInterSplineExt spl;
  linear.init(x, y);
  spline.init(x, y);
  lin.init(x, y);
  spl.init(x, y);
  for (double t : {-1.0, 0.5, 2.0, 3.5, 6.0}) {
    // Exact equality is required: the selector must return exactly what the chosen class returns.
    EXPECT_EQ(linear.getValue(t), lin.getValue(t)) << t;
    EXPECT_EQ(spline.getValue(t), spl.getValue(t)) << t;
  }
}

TEST(InterpolationDeathTest, InvalidTablesEndTheProcess)
{
  // Each bad table makes init print the named message and exit with code 1: repeated or falling x
  // values, mismatched or empty sizes, and a step range whose start is not below its end.
  const struct
  {
    std::function<void()> call;
    const char* message;
  } cases[] = {
    {[] { CInterSplineExt().init({0, 1, 1}, {0, 1, 2}); }, "CInterSplineExt::init - Invalid x values"},
    {[] { CInterSplineExt().init({0, 1}, {0}); }, "CInterSplineExt::init - Invalid sizes"},
    {[] { CInterLinExt().init({}, {}); }, "CInterLinExt::init - Invalid sizes"},
    {[] { CInterLinExt().init({1, 0}, {0, 0}); }, "CInterLinExt::init - Invalid x values"},
    {[] { CInterPoly().init({0}, {}); }, "CInterPoly::init - Invalid sizes"},
    {[] { CInterPoly().init({0, 2, 1}, {0, 0, 0}); }, "CInterPoly::init - Invalid x values"},
    {[] { CInterLin().init({}); }, "CInterLin::init - Invalid size"},
    {[] { CInterSpline().init({}); }, "CInterSpline::init - Invalid size"},
    {[] { CStepFunction().reset(1, 1, 0); }, "CStepFunction::reset - Invalid x range"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), c.message);
}

namespace {
// These wrappers return the filled output vector so results compare in one expression; n steps
// have n+1 boundaries and n values.
std::vector<double> allX(const CStepFunction& f)
{
  std::vector<double> v;
  f.getAllX(v);
  return v;
}
std::vector<double> allY(const CStepFunction& f)
{
  std::vector<double> v;
  f.getAllY(v);
  return v;
}
} // namespace

TEST(StepFunction, GrowsByMaximaAndCleans)
{
  CStepFunction f;
  // A default CStepFunction is one step of value 0 on [0, 1].
  EXPECT_EQ(allX(f), (std::vector<double>{0, 1}));
  EXPECT_EQ(allY(f), (std::vector<double>{0}));

  f.reset(0, 10, 0);
  // joinStepMax raises each part of [from, to] to at least the value, splitting steps at new
  // boundaries: after two joins, 0,2,4,6,10 carry 0,3,3,0.
  f.joinStepMax(2, 4, 3);
  f.joinStepMax(4, 6, 3);
  EXPECT_EQ(allX(f), (std::vector<double>{0, 2, 4, 6, 10}));
  EXPECT_EQ(allY(f), (std::vector<double>{0, 3, 3, 0}));
  // clean merges neighbouring steps with equal values, so boundary 4 between the two 3s goes away.
  f.clean();
  EXPECT_EQ(allX(f), (std::vector<double>{0, 2, 6, 10}));
  EXPECT_EQ(allY(f), (std::vector<double>{0, 3, 0}));
  // A range entirely outside [0, 10] changes nothing, and the step count stays 3.
  f.joinStepMax(20, 30, 1);
  EXPECT_EQ(f.getN(), 3);

  f.joinStepMax(-5, 3, 2); // clamped to [0, 3]
  EXPECT_EQ(allX(f), (std::vector<double>{0, 2, 3, 6, 10}));
  EXPECT_EQ(allY(f), (std::vector<double>{2, 3, 3, 0}));
  // joinStepMin lowers each part of [1, 8] to at most 1; the step [0, 2] of value 2 is first split
  // at 1, and [6, 10] at 8.
  f.joinStepMin(1, 8, 1);
  EXPECT_EQ(allX(f), (std::vector<double>{0, 1, 2, 3, 6, 8, 10}));
  EXPECT_EQ(allY(f), (std::vector<double>{2, 1, 1, 1, 0, 0}));
  f.clean();
  EXPECT_EQ(allX(f), (std::vector<double>{0, 1, 6, 10}));
  EXPECT_EQ(allY(f), (std::vector<double>{2, 1, 0}));
  // getY returns a writable reference, so assigning to it changes the stored step value.
  f.getY(2) = 5;
  EXPECT_EQ(f.getY(2), 5);
  EXPECT_EQ(f.getX(3), 10);
}

TEST(StepFunction, InsertXSplitsOrExtends)
{
  CStepFunction f;
  f.reset(0, 10, 4);
  // insertX returns the index of x in the boundary list afterwards: 10 is boundary 1 of {0, 10},
  // and 12 becomes boundary 4.
  EXPECT_EQ(f.insertX(10, 9), 1); // an existing boundary changes nothing
  EXPECT_EQ(f.getN(), 1);
  EXPECT_EQ(f.insertX(5, 9), 1);  // inside: both halves keep 4
  EXPECT_EQ(f.insertX(-2, 7), 0); // before: a new first step of 7
  EXPECT_EQ(f.insertX(12, 8), 4); // after: a new last step of 8
  EXPECT_EQ(allX(f), (std::vector<double>{-2, 0, 5, 10, 12}));
  EXPECT_EQ(allY(f), (std::vector<double>{7, 4, 4, 8}));
}
