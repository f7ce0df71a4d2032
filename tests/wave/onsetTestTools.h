#pragma once
// Helpers of the onset tests.
#include "wave/OnsetValues.h"

#include <cstdlib>

namespace onsettest {

// The segment of a level that starts within tolerance samples of a sample, or -1.
inline int segmentNear(const OnsetValues& v, int level, int sample, int tolerance)
{
    const std::vector<int>& border = v.segmentBorder(level);
    for (int s = 0; s < v.numSegments(level); ++s)
        if (std::abs(border[size_t(s)] - sample) <= tolerance)
            return s;
    return -1;
}

} // namespace onsettest
