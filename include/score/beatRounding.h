#pragma once

#include <climits>
#include <cmath>

// Rounds halves upward (floor(x + 0.5), also for negative x), clamped into the int range so
// that extreme tick lengths cannot overflow.
inline int roundHalfUp(double x)
{
    const double r = std::floor(x + 0.5);
    if (!(r > double(INT_MIN)))
        return INT_MIN;
    if (r > double(INT_MAX))
        return INT_MAX;
    return int(r);
}
