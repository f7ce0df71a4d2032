#pragma once

#include "Vec3D.h"

// Homogeneous coordinates of a point in three-dimensional space.
struct Vec4D
{
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;

    Vec4D() = default;
    Vec4D(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    // The point (x, y, z, 1).
    explicit Vec4D(const Vec3D& v) : x(v.x), y(v.y), z(v.z), w(1) {}
};
