#pragma once

#include "Vec3D.h"
#include "Vec4D.h"

// A 4 by 4 matrix for homogeneous transforms of column vectors: M transforms v as M * v, the
// translation lives in the last column, and in A * B the transform B is applied first.
// Angles are in radians. Default construction gives the zero matrix, not the identity.
struct Matrix4D
{
    double m[4][4] = {};

    Matrix4D() = default;
    // The values row by row.
    Matrix4D(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
             double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33);
    // The four vectors are the columns.
    Matrix4D(const Vec4D& c0, const Vec4D& c1, const Vec4D& c2, const Vec4D& c3);
    // The vectors fill the first three rows of the columns; the last row is (0, 0, 0, 1).
    // With c0..c2 the axes of a rotation and c3 a translation this is the affine transform.
    Matrix4D(const Vec3D& c0, const Vec3D& c1, const Vec3D& c2, const Vec3D& c3);

    // Row r; element (r, c) is (*this)[r][c].
    double* operator[](int r) { return m[r]; }
    const double* operator[](int r) const { return m[r]; }
};

Vec4D getCol(const Matrix4D& mat, int c);
Vec4D getRow(const Matrix4D& mat, int r);
void setCol(Matrix4D& mat, int c, const Vec4D& v);
void setRow(Matrix4D& mat, int r, const Vec4D& v);
// The first three entries of a column or row (the rotation part).
Vec3D getRotCol(const Matrix4D& mat, int c);
Vec3D getRotRow(const Matrix4D& mat, int r);
void setRotCol(Matrix4D& mat, int c, const Vec3D& v);
void setRotRow(Matrix4D& mat, int r, const Vec3D& v);
// The translation (m03, m13, m23).
Vec3D getTransl(const Matrix4D& mat);
void setTransl(Matrix4D& mat, const Vec3D& t);

Matrix4D operator+(const Matrix4D& a, const Matrix4D& b);
Matrix4D operator-(const Matrix4D& a, const Matrix4D& b);
Matrix4D operator-(const Matrix4D& a);
Matrix4D operator*(double f, const Matrix4D& a);
// Multiplies by the reciprocal of f.
Matrix4D operator/(const Matrix4D& a, double f);
Matrix4D& operator+=(Matrix4D& a, const Matrix4D& b);
Matrix4D& operator-=(Matrix4D& a, const Matrix4D& b);
Matrix4D& operator*=(Matrix4D& a, double f);
Matrix4D& operator/=(Matrix4D& a, double f);
// Matrix product: a * b applies b first.
Matrix4D operator*(const Matrix4D& a, const Matrix4D& b);
// a becomes a * b.
Matrix4D& operator*=(Matrix4D& a, const Matrix4D& b);
// The column vector transformed.
Vec4D operator*(const Matrix4D& a, const Vec4D& v);
// Exact comparison of all 16 elements.
bool operator==(const Matrix4D& a, const Matrix4D& b);
bool operator!=(const Matrix4D& a, const Matrix4D& b);

// ---- Transform builders ---------------------------------------------------------------------

// The identity with (x, y, z) in the last column.
Matrix4D translMatr(double x, double y, double z);
Matrix4D translMatr(const Vec3D& t);
// Rotations about the x, y and z axis (right-handed).
Matrix4D rotXMatr(double a);
Matrix4D rotYMatr(double a);
Matrix4D rotZMatr(double a);
// First about x by a, then about y by b, then about z by c.
Matrix4D rotMatr(double a, double b, double c);
// The rotation rotMatr(a, b, c), then the translation.
Matrix4D translRotMatr(double x, double y, double z, double a, double b, double c);
Matrix4D translRotMatr(const Vec3D& t, double a, double b, double c);
// The inverse of a rigid transform (a rotation in the upper 3 by 3 block and a last row
// (0, 0, 0, 1)); no other matrix is inverted correctly.
Matrix4D invTransf(const Matrix4D& mat);
