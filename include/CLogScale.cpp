/*
 * Converts between a linear range and a logarithmic one: an exponential map and its logarithmic
 * inverse. init validates both ranges before storing them.
 */
#include "CLogScale.h"

#include "ERR.h"

#include <algorithm>
#include <cmath>

void CLogScale::init(double lin0, double lin1, double log0, double log1)
{
    if (!(lin0 < lin1))
        ERR("CLogScale::init - Invalid lin range");
    if (!(log0 > 0 && log0 < log1))
        ERR("CLogScale::init - Invalid log range");
    this->lin0 = lin0;
    this->lin1 = lin1;
    this->log0 = log0;
    this->log1 = log1;
}

double CLogScale::toLog(double x, bool clamp) const
{
    if (clamp)
        x = std::max(lin0, std::min(x, lin1));
    // The ends are returned exactly so that pow rounding cannot move them.
    if (x == lin0)
        return log0;
    if (x == lin1)
        return log1;
    // Example: lin [0, 1] and log [0.1, 10] with x = 0.5 give 0.1 * 100^0.5 = 1. Unclamped values
    // outside the range extend the same curve.
    return log0 * std::pow(log1 / log0, (x - lin0) / (lin1 - lin0));
}

double CLogScale::fromLog(double y, bool clamp) const
{
    if (clamp)
        y = std::max(log0, std::min(y, log1));
    if (y == log0)
        return lin0;
    if (y == log1)
        return lin1;
    return lin0 + (lin1 - lin0) * std::log(y / log0) / std::log(log1 / log0);
}
