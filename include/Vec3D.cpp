/*
 * Free arithmetic on Vec3D: sums, differences and scaling work per component, the compound
 * assignments assign the plain operator's result back, and scalar and cross products give exact
 * equality, length and unit vectors.
 */
#include "Vec3D.h"

#include "Vec4D.h"

#include <cmath>

// Divides every component by w, so (2, 4, 6, 2) becomes (1, 2, 3).
Vec3D::Vec3D(const Vec4D& v) : x(v.x / v.w), y(v.y / v.w), z(v.z / v.w) {}

Vec3D operator+(const Vec3D& a, const Vec3D& b)
{
    return Vec3D(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec3D operator-(const Vec3D& a, const Vec3D& b)
{
    return Vec3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3D operator-(const Vec3D& a)
{
    return Vec3D(-a.x, -a.y, -a.z);
}

Vec3D operator*(double f, const Vec3D& v)
{
    return Vec3D(f * v.x, f * v.y, f * v.z);
}

Vec3D operator/(const Vec3D& v, double f)
{
    return (1 / f) * v;
}

Vec3D& operator+=(Vec3D& a, const Vec3D& b)
{
    return a = a + b;
}

Vec3D& operator-=(Vec3D& a, const Vec3D& b)
{
    return a = a - b;
}

Vec3D& operator*=(Vec3D& v, double f)
{
    return v = f * v;
}

Vec3D& operator/=(Vec3D& v, double f)
{
    return v = v / f;
}

double operator*(const Vec3D& a, const Vec3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3D operator%(const Vec3D& a, const Vec3D& b)
{
    // (1, 0, 0) % (0, 1, 0) gives (0, 0, 1); swapping the operands negates the result.
    return Vec3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool operator==(const Vec3D& a, const Vec3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool operator!=(const Vec3D& a, const Vec3D& b)
{
    return !(a == b);
}

double abs(const Vec3D& v)
{
    // The square root of the vector's scalar product with itself, so (3, 4, 0) gives 5.
    return std::sqrt(v * v);
}

Vec3D normVec(const Vec3D& v)
{
    return v / abs(v);
}
