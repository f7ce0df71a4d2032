/*
 * Implements the 4 by 4 matrix operations as free functions over the row-major array m[row][col].
 * Most arithmetic builds its result entry by entry through elementwise, and the column and row
 * setters go through the 3D setters plus the fourth entry. The transform builders start from the
 * identity or from explicit rotation entries and combine them by matrix product, so the rightmost
 * factor acts first.
 */
#include "Matrix4D.h"

#include <cmath>

namespace {

// Builds a matrix whose entry (i, j) is op(i, j); all 16 entries are written, so the zeroed
// default start never shows.
template <class Op>
Matrix4D elementwise(Op op)
{
    Matrix4D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = op(i, j);
    return r;
}

Matrix4D identity()
{
    return elementwise([](int i, int j) { return i == j ? 1.0 : 0.0; });
}

} // namespace

Matrix4D::Matrix4D(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
                   double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

// Each setCol writes a whole column, so all 16 entries come from the vectors.
Matrix4D::Matrix4D(const Vec4D& c0, const Vec4D& c1, const Vec4D& c2, const Vec4D& c3)
{
    setCol(*this, 0, c0);
    setCol(*this, 1, c1);
    setCol(*this, 2, c2);
    setCol(*this, 3, c3);
}

// Padding the first three columns with 0 and the last with 1 gives the bottom row (0, 0, 0, 1).
Matrix4D::Matrix4D(const Vec3D& c0, const Vec3D& c1, const Vec3D& c2, const Vec3D& c3)
    : Matrix4D(Vec4D(c0.x, c0.y, c0.z, 0), Vec4D(c1.x, c1.y, c1.z, 0), Vec4D(c2.x, c2.y, c2.z, 0),
               Vec4D(c3.x, c3.y, c3.z, 1))
{
}

Vec4D getCol(const Matrix4D& mat, int c)
{
    return Vec4D(mat.m[0][c], mat.m[1][c], mat.m[2][c], mat.m[3][c]);
}

Vec4D getRow(const Matrix4D& mat, int r)
{
    return Vec4D(mat.m[r][0], mat.m[r][1], mat.m[r][2], mat.m[r][3]);
}

// Writes rows 0 to 2 through setRotCol, then row 3 from w.
void setCol(Matrix4D& mat, int c, const Vec4D& v)
{
    setRotCol(mat, c, Vec3D(v.x, v.y, v.z));
    mat.m[3][c] = v.w;
}

void setRow(Matrix4D& mat, int r, const Vec4D& v)
{
    setRotRow(mat, r, Vec3D(v.x, v.y, v.z));
    mat.m[r][3] = v.w;
}

Vec3D getRotCol(const Matrix4D& mat, int c)
{
    return Vec3D(mat.m[0][c], mat.m[1][c], mat.m[2][c]);
}

Vec3D getRotRow(const Matrix4D& mat, int r)
{
    return Vec3D(mat.m[r][0], mat.m[r][1], mat.m[r][2]);
}

void setRotCol(Matrix4D& mat, int c, const Vec3D& v)
{
    mat.m[0][c] = v.x;
    mat.m[1][c] = v.y;
    mat.m[2][c] = v.z;
}

void setRotRow(Matrix4D& mat, int r, const Vec3D& v)
{
    mat.m[r][0] = v.x;
    mat.m[r][1] = v.y;
    mat.m[r][2] = v.z;
}

Vec3D getTransl(const Matrix4D& mat)
{
    return getRotCol(mat, 3);
}

void setTransl(Matrix4D& mat, const Vec3D& t)
{
    setRotCol(mat, 3, t);
}

Matrix4D operator+(const Matrix4D& a, const Matrix4D& b)
{
    return elementwise([&](int i, int j) { return a.m[i][j] + b.m[i][j]; });
}

Matrix4D operator-(const Matrix4D& a, const Matrix4D& b)
{
    return elementwise([&](int i, int j) { return a.m[i][j] - b.m[i][j]; });
}

Matrix4D operator-(const Matrix4D& a)
{
    return elementwise([&](int i, int j) { return -a.m[i][j]; });
}

Matrix4D operator*(double f, const Matrix4D& a)
{
    return elementwise([&](int i, int j) { return f * a.m[i][j]; });
}

Matrix4D operator/(const Matrix4D& a, double f)
{
    return (1 / f) * a;
}

Matrix4D& operator+=(Matrix4D& a, const Matrix4D& b)
{
    return a = a + b;
}

Matrix4D& operator-=(Matrix4D& a, const Matrix4D& b)
{
    return a = a - b;
}

Matrix4D& operator*=(Matrix4D& a, double f)
{
    return a = f * a;
}

Matrix4D& operator/=(Matrix4D& a, double f)
{
    return a = a / f;
}

Matrix4D operator*(const Matrix4D& a, const Matrix4D& b)
{
    // Entry (i, j) is row i of a times column j of b.
    return elementwise([&](int i, int j) {
        double sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += a.m[i][k] * b.m[k][j];
        return sum;
    });
}

Matrix4D& operator*=(Matrix4D& a, const Matrix4D& b)
{
    return a = a * b;
}

Vec4D operator*(const Matrix4D& a, const Vec4D& v)
{
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = a.m[i][0] * v.x + a.m[i][1] * v.y + a.m[i][2] * v.z + a.m[i][3] * v.w;
    return Vec4D(r[0], r[1], r[2], r[3]);
}

// Exact comparison: 0.0 equals -0.0, and a NaN entry makes a matrix unequal even to itself.
bool operator==(const Matrix4D& a, const Matrix4D& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

bool operator!=(const Matrix4D& a, const Matrix4D& b)
{
    return !(a == b);
}

Matrix4D translMatr(double x, double y, double z)
{
    Matrix4D t = identity();
    setTransl(t, Vec3D(x, y, z));
    return t;
}

Matrix4D translMatr(const Vec3D& t)
{
    return translMatr(t.x, t.y, t.z);
}

// Example: a = pi/2 gives c = 0 and s = 1, so column 1 becomes (0, 0, 1, 0) and the y axis turns
// onto z.
Matrix4D rotXMatr(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4D(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

Matrix4D rotYMatr(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4D(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

Matrix4D rotZMatr(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4D(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// rotXMatr is the rightmost factor, so it acts first on a vector, then the y rotation, then the z
// rotation.
Matrix4D rotMatr(double a, double b, double c)
{
    return rotZMatr(c) * rotYMatr(b) * rotXMatr(a);
}

Matrix4D translRotMatr(double x, double y, double z, double a, double b, double c)
{
    // The translation is the left factor: points are rotated about the origin first and then
    // moved.
    return translMatr(x, y, z) * rotMatr(a, b, c);
}

Matrix4D translRotMatr(const Vec3D& t, double a, double b, double c)
{
    return translRotMatr(t.x, t.y, t.z, a, b, c);
}

Matrix4D invTransf(const Matrix4D& mat)
{
    // The transposed rotation undoes the rotation: its columns are the rows of the rotation.
    // The translation is then undone in the rotated frame: -(R transposed) * t, whose
    // components are the rotation's columns times t.
    const Vec3D t = getTransl(mat);
    // Example: for translMatr(1, 2, 3) the rotation columns are the unit axes, so back is (1, 2,
    // 3) and the result is translMatr(-1, -2, -3).
    const Vec3D back(getRotCol(mat, 0) * t, getRotCol(mat, 1) * t, getRotCol(mat, 2) * t);
    // Passing the rotation rows as columns transposes the 3 by 3 block; the Vec3D constructor
    // supplies the last row (0, 0, 0, 1).
    return Matrix4D(getRotRow(mat, 0), getRotRow(mat, 1), getRotRow(mat, 2), -back);
}
