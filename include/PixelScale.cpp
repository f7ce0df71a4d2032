/*
 * Checks and stores the ends of a pixel scale; every conversion hands them with its argument to
 * the matching function in pixelMapping, which does the mapping.
 */
#include "PixelScale.h"

#include "ERR.h"
#include "pixelMapping.h"

namespace MrvHelper {

void PixelScale::init(int p0, int p1, double val0, double val1)
{
    // Both checks run before any member is stored, so a rejected range never takes effect.
    if (p0 >= p1)
        MrvHelper::ERR("PixelScale::init - Invalid pixel range");
    if (val0 == val1)
        MrvHelper::ERR("PixelScale::init - Invalid scale range");
    this->p0 = p0;
    this->p1 = p1;
    this->val0 = val0;
    this->val1 = val1;
}

double PixelScale::pixToD(int p) const
{
    return pixelMapping::pixToD(p0, p1, val0, val1, p);
}

int PixelScale::dToPix(double v) const
{
    return pixelMapping::dToPix(p0, p1, val0, val1, v);
}

double PixelScale::dToPixD(double v) const
{
    return pixelMapping::dToPixD(p0, p1, val0, val1, v);
}

} // namespace MrvHelper
