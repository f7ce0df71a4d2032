/*
 * Tests the 3D vector and 4×4 matrix helpers: homogeneous conversion, vector products and norms,
 * access to elements, rows, columns, the rotation block and the translation, matrix arithmetic,
 * and the rotation, translation and rigid-transform builders together with their inverse. The two
 * expectNear overloads compare element by element within a tolerance, for results that involve
 * sines and cosines.
 */
#include "Matrix4D.h"
#include "Vec3D.h"
#include "Vec4D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Compares all 16 elements and names the row and column of any mismatch.
void expectNear(const Matrix4D& a, const Matrix4D& b, double tol = 1e-12)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tol) << "element " << r << "," << c;
}

void expectNear(const Vec4D& a, const Vec4D& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

// The constructor takes its elements row by row, as a[1][2] == 7 below shows.
const Matrix4D kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

} // namespace

TEST(Transform3DVectors, ConversionsAndProducts)
{
    // Converting to 3D divides by w: (2, 4, 6) / 2 = (1, 2, 3).
    EXPECT_EQ(Vec3D(Vec4D(2, 4, 6, 2)), Vec3D(1, 2, 3));
    // A 3D vector becomes a point with w = 1.
    const Vec4D h(Vec3D(1, 2, 3));
    EXPECT_EQ(h.w, 1);
    EXPECT_EQ(Vec3D(h), Vec3D(1, 2, 3));
    // % is the cross product, and swapping its operands flips the sign.
    EXPECT_EQ(Vec3D(1, 0, 0) % Vec3D(0, 1, 0), Vec3D(0, 0, 1));
    EXPECT_EQ(Vec3D(0, 1, 0) % Vec3D(1, 0, 0), Vec3D(0, 0, -1));
    // * between two vectors is the dot product: 4 - 10 + 18 = 12.
    EXPECT_EQ(Vec3D(1, 2, 3) * Vec3D(4, -5, 6), 12);
    // abs is the length: sqrt(4 + 9 + 36) = 7.
    EXPECT_EQ(abs(Vec3D(2, 3, 6)), 7);
    EXPECT_EQ(Vec3D(1, 2, 3) - Vec3D(1, 1, 1) + -Vec3D(0, 1, 0), Vec3D(0, 0, 2));
    EXPECT_EQ(Vec3D(2, 4, 8) / 2, Vec3D(1, 2, 4));

    Vec3D v(1, 1, 1);
    v += Vec3D(1, 2, 3);
    v -= Vec3D(0, 1, 0);
    v *= 2;
    v /= 4;
    // (1,1,1) + (1,2,3) - (0,1,0) = (2,2,4); times 2 gives (4,4,8); divided by 4 gives (1,1,2).
    EXPECT_EQ(v, Vec3D(1, 1, 2));
    // Equality is exact, with no tolerance.
    EXPECT_NE(v, Vec3D(1, 1, 2.0000001));

    const Vec3D n = normVec(Vec3D(0, 3, 4));
    EXPECT_DOUBLE_EQ(n.y, 0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
    // Normalising the zero vector divides by a zero length and yields NaN.
    EXPECT_TRUE(std::isnan(normVec(Vec3D()).x));
    EXPECT_EQ(Vec3D(), Vec3D(0, 0, 0));
}

TEST(Transform3DMatrices, AccessAndArithmetic)
{
    const Matrix4D zero;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(zero[r][c], 0);
    EXPECT_EQ((zero * Vec4D(1, 2, 3, 4)).x, 0);
    EXPECT_EQ(kIdentity * zero, zero);

    const Matrix4D a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a[1][2], 7);
    EXPECT_EQ(getRow(a, 1).w, 8);
    EXPECT_EQ(getCol(a, 2).w, 15);
    // getRotCol and getRotRow read the upper-left 3×3 block, and getTransl reads the first three
    // entries of the last column.
    EXPECT_EQ(getRotCol(a, 1), Vec3D(2, 6, 10));
    EXPECT_EQ(getRotRow(a, 2), Vec3D(9, 10, 11));
    EXPECT_EQ(getTransl(a), Vec3D(4, 8, 12));
    EXPECT_EQ(Matrix4D(getCol(a, 0), getCol(a, 1), getCol(a, 2), getCol(a, 3)), a);

    // This constructor takes three rotation columns plus the translation, and sets the bottom row
    // to 0, 0, 0, 1.
    const Matrix4D affine(Vec3D(1, 5, 9), Vec3D(2, 6, 10), Vec3D(3, 7, 11), Vec3D(4, 8, 12));
    EXPECT_EQ(getRow(affine, 3).w, 1);
    EXPECT_EQ(getRow(affine, 3).x, 0);
    EXPECT_EQ(getRotRow(affine, 0), getRotRow(a, 0));
    EXPECT_EQ(getTransl(affine), getTransl(a));

    Matrix4D b = a;
    setRow(b, 0, Vec4D(0, 0, 0, 0));
    setCol(b, 3, Vec4D(1, 1, 1, 1));
    setRotRow(b, 3, Vec3D(7, 7, 7));
    setTransl(b, Vec3D(2, 2, 2));
    // setRow cleared row 0, setCol made column 3 all ones, setRotRow wrote 7s into the first three
    // cells of row 3, and setTransl overwrote rows 0 to 2 of column 3 with 2.
    EXPECT_EQ(b, Matrix4D(0, 0, 0, 2, 5, 6, 7, 2, 9, 10, 11, 2, 7, 7, 7, 1));
    setRotCol(b, 0, Vec3D(3, 3, 3));
    EXPECT_EQ(getCol(b, 0).x, 3);
    // setRotCol writes only rows 0 to 2, so row 3 of column 0 keeps the 7.
    EXPECT_EQ(getCol(b, 0).w, 7);

    EXPECT_EQ(a + a, 2 * a);
    EXPECT_EQ(a - a, zero);
    EXPECT_EQ(-a + a, zero);
    EXPECT_EQ((4 * a) / 4, a);
    Matrix4D c = a;
    c += a;
    c -= a;
    c *= 3.0;
    c /= 3.0;
    EXPECT_EQ(c, a);
    EXPECT_NE(c, zero);

    // Product row times column, and *= multiplies on the right.
    const Matrix4D p = a * translMatr(1, 0, 0);
    // Multiplying a by a translation of x = 1 adds column 0 to column 3: (4 + 1, 8 + 5, 12 + 9).
    EXPECT_EQ(getTransl(p), Vec3D(5, 13, 21));
    c = a;
    c *= translMatr(1, 0, 0);
    EXPECT_EQ(c, p);
    EXPECT_EQ(a * kIdentity, a);
}

TEST(Transform3DMatrices, RotationsAndRigidTransforms)
{
    expectNear(Vec4D(rotZMatr(kPi / 2) * Vec4D(1, 0, 0, 1)), Vec4D(0, 1, 0, 1));
    expectNear(Vec4D(rotXMatr(kPi / 2) * Vec4D(0, 1, 0, 1)), Vec4D(0, 0, 1, 1));
    expectNear(Vec4D(rotYMatr(kPi / 2) * Vec4D(0, 0, 1, 1)), Vec4D(1, 0, 0, 1));
    EXPECT_EQ(rotMatr(0.7, 0, 0), rotXMatr(0.7));
    EXPECT_EQ(rotMatr(0, 0, 0.7), rotZMatr(0.7));
    EXPECT_EQ(rotMatr(0, 0.7, 0), rotYMatr(0.7));
    // x first, then y: the x axis is untouched by the x rotation and then turned by y.
    expectNear(rotMatr(0.3, kPi / 2, 0) * Vec4D(1, 0, 0, 1), Vec4D(0, 0, -1, 1));

    const Matrix4D t = translRotMatr(1, 2, 3, 0.1, 0.2, 0.3);
    // The form with separate coordinates equals the Vec3D form, and the translation is kept as
    // given.
    EXPECT_EQ(t, translRotMatr(Vec3D(1, 2, 3), 0.1, 0.2, 0.3));
    EXPECT_EQ(getTransl(t), Vec3D(1, 2, 3));
    // invTransf must undo t from either side.
    expectNear(invTransf(t) * t, kIdentity);
    expectNear(t * invTransf(t), kIdentity);
    // A point moved there and back.
    const Vec4D point(0.5, -2, 7, 1);
    expectNear(invTransf(t) * (t * point), point);
    EXPECT_EQ((translMatr(Vec3D(4, 5, 6)) * Vec4D(1, 1, 1, 1)).x, 5);
}
