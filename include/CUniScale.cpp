#include "CUniScale.h"

#include "ERR.h"

#include <algorithm>

namespace {

double mapLinear(double v, double from0, double from1, double to0, double to1, bool clamp)
{
    // A range may run downwards (pixel axes with the high values on top): clamp into it
    // whichever end is the larger.
    if (clamp)
        v = std::clamp(v, std::min(from0, from1), std::max(from0, from1));
    const double c = (v - from0) / (from1 - from0);
    return (1 - c) * to0 + c * to1;
}

} // namespace

void CUniScale::init(double x0, double x1, double y0, double y1)
{
    if (x0 == x1)
        ERR("CUniScale::init - Invalid x range");
    if (y0 == y1)
        ERR("CUniScale::init - Invalid y range");
    this->x0 = x0;
    this->x1 = x1;
    this->y0 = y0;
    this->y1 = y1;
}

double CUniScale::xToY(double x, bool clamp) const
{
    return mapLinear(x, x0, x1, y0, y1, clamp);
}

double CUniScale::yToX(double y, bool clamp) const
{
    return mapLinear(y, y0, y1, x0, x1, clamp);
}
