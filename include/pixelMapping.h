#pragma once
// The linear map between an integer pixel range [p0, p1] and a value range [val0, val1]
// that both pixel scales use. The ends map exactly, so the last pixel shows exactly val1.

#include "numTools.h"

namespace pixelMapping {

inline double pixToD(int p0, int p1, double val0, double val1, int p)
{
    if (p == p0)
        return val0;
    if (p == p1)
        return val1;
    return val0 + (val1 - val0) / (p1 - p0) * (p - p0);
}

inline double dToPixD(int p0, int p1, double val0, double val1, double v)
{
    return p0 + (p1 - p0) / (val1 - val0) * (v - val0);
}

// Rounds the pixel distance from p0 with halves away from zero.
inline int dToPix(int p0, int p1, double val0, double val1, double v)
{
    return p0 + RND((p1 - p0) / (val1 - val0) * (v - val0));
}

} // namespace pixelMapping
