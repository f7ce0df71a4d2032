/*
 * Dispatches init and both conversions to the logarithmic or the uniform scale according to
 * logMode. A mode switched after init uses a scale that init did not set up.
 */
#include "CMultiScale.h"

void CMultiScale::init(double x0, double x1, double y0, double y1)
{
    if (logMode)
        log.init(x0, x1, y0, y1);
    else
        uni.init(x0, x1, y0, y1);
}

double CMultiScale::xToY(double x, bool clamp) const
{
    return logMode ? log.toLog(x, clamp) : uni.xToY(x, clamp);
}

double CMultiScale::yToX(double y, bool clamp) const
{
    return logMode ? log.fromLog(y, clamp) : uni.yToX(y, clamp);
}
