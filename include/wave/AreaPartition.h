#pragma once
// Ordered partition points in the unit interval, each kept between its own lower and upper
// limit while the points keep their order and, as far as the limits allow, their relative
// spacing. The tone assignment places the boundaries between neighbouring voices with it.
#include <QVector>

class AreaPartition {
public:
    AreaPartition() = default;

    // Spreads lower.size() points evenly over (0, 1); fewer upper than lower limits is fatal.
    void init(const QVector<double>& lower, const QVector<double>& upper);
    // One correction step: moves the point that violates its limits most onto its limit and
    // stretches the others around it. True when no point violated its limits.
    bool iterate();
    // Clamps every point into its limits; returns the number of points.
    int finish();

    int numPoints = 0;
    QVector<double> lowerLimits;
    QVector<double> upperLimits;
    QVector<double> points;

private:
    void checkInit() const;
    double clamped(int i) const;
};
