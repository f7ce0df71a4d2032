#pragma once

// Interpolators that turn a table of samples into a function of a real argument.
// All share one interface: init with the table, then any number of getValue calls.
// Over equidistant positions 0, 1, 2, ...: CInterLin, CInterSpline. Over strictly
// increasing x: CInterLinExt, CInterSplineExt and the selector CInterpolExt. Further
// the interpolating polynomial CInterPoly and the step function CStepFunction.
// Invalid tables end the process through ERR; getValue never fails.

#include "CInterLin.h"
#include "CInterLinExt.h"
#include "CInterPoly.h"
#include "CInterSpline.h"
#include "CInterSplineExt.h"
#include "CInterpolExt.h"
#include "CStepFunction.h"
