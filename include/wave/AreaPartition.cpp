#include "wave/AreaPartition.h"

#include "ERR.h"

#include <algorithm>
#include <cmath>

void AreaPartition::init(const QVector<double>& lower, const QVector<double>& upper)
{
    if (upper.size() < lower.size())
        ERR("AreaPartition::init - Fewer upper than lower limits");
    numPoints = lower.size();
    lowerLimits = lower;
    upperLimits = upper;
    points.resize(numPoints);
    for (int i = 0; i < numPoints; ++i)
        points[i] = double(i + 1) / (numPoints + 1);
}

void AreaPartition::checkInit() const
{
    if (numPoints == 0)
        ERR("AreaPartition::iterate - Not init");
}

double AreaPartition::clamped(int i) const
{
    return std::max(std::min(points[i], upperLimits[i]), lowerLimits[i]);
}

bool AreaPartition::iterate()
{
    checkInit();
    int k = -1;
    double c = 0;
    for (int i = 0; i < numPoints; ++i) {
        double ci = clamped(i) - points[i];
        if (std::fabs(ci) > std::fabs(c)) {
            c = ci;
            k = i;
        }
    }
    if (k < 0)
        return true;
    // Stretch [0, x] to [0, x + c] below the moved point and [x, 1] to [x + c, 1] above it.
    // A point at an end of the interval has nothing to stretch on that side: the ordered points
    // there lie at that end too and stay.
    const double x = points[k];
    if (x > 0)
        for (int j = 0; j < k; ++j)
            points[j] += points[j] / x * c;
    if (x < 1)
        for (int j = k + 1; j < numPoints; ++j)
            points[j] += (1 - points[j]) / (1 - x) * c;
    points[k] += c;
    return false;
}

int AreaPartition::finish()
{
    checkInit();
    for (int i = 0; i < numPoints; ++i)
        points[i] = clamped(i);
    return numPoints;
}
