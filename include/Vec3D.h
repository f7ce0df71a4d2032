#pragma once

struct Vec4D;

// A point or direction in three-dimensional space.
struct Vec3D
{
    double x = 0;
    double y = 0;
    double z = 0;

    Vec3D() = default;
    Vec3D(double x, double y, double z) : x(x), y(y), z(z) {}
    // The point of homogeneous coordinates: (x / w, y / w, z / w).
    explicit Vec3D(const Vec4D& v);
};

Vec3D operator+(const Vec3D& a, const Vec3D& b);
Vec3D operator-(const Vec3D& a, const Vec3D& b);
Vec3D operator-(const Vec3D& a);
Vec3D operator*(double f, const Vec3D& v);
// Multiplies by the reciprocal of f.
Vec3D operator/(const Vec3D& v, double f);
Vec3D& operator+=(Vec3D& a, const Vec3D& b);
Vec3D& operator-=(Vec3D& a, const Vec3D& b);
Vec3D& operator*=(Vec3D& v, double f);
Vec3D& operator/=(Vec3D& v, double f);
// Scalar product.
double operator*(const Vec3D& a, const Vec3D& b);
// Cross product.
Vec3D operator%(const Vec3D& a, const Vec3D& b);
// Exact comparison of the components.
bool operator==(const Vec3D& a, const Vec3D& b);
bool operator!=(const Vec3D& a, const Vec3D& b);
// Length.
double abs(const Vec3D& v);
// The vector scaled to length 1; a zero vector gives not-a-number components.
Vec3D normVec(const Vec3D& v);
