/*
 * Checks the fixed-point value codes: the 16-bit tables per row with their scale factors, the
 * 8-bit linear rows with their precomputed one- and two-operand tables, the cubic 8-bit amplitude
 * code with its separating thresholds, the wrappers built on these codes, and that running
 * initTools again leaves the tables as they were. The encoders are checked against the decode
 * tables and, for the amplitude code, against a binary search over the thresholds.
 */
#include "valueCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const double pi = 3.141592653589793;
// The largest magnitude of each 16-bit row; the codes of a row span -max to +max.
const double real16Max[4] = {1, 60, pi, 150};
}

TEST(ValueCodes16, TablesHaveExactZeroAndEnds)
{
  for (int r = 0; r < 4; ++r) {
    // 32767 is the midpoint of 0..65534, so zero is exact, and 65535 repeats the top value.
    EXPECT_EQ(REAL16_VALUE[r][32767], 0.0) << r;
    EXPECT_EQ(REAL16_VALUE[r][65534], real16Max[r]) << r;
    EXPECT_EQ(REAL16_VALUE[r][65535], real16Max[r]) << r;
    // 65534 steps over the width 2·max give the number of steps per unit.
    EXPECT_DOUBLE_EQ(REAL16_F[r], 65534 / (2 * real16Max[r])) << r;
  }
  EXPECT_EQ(REAL16_VALUE[0][0], -1.0);
  EXPECT_EQ(REAL16_VALUE[2][0], pi); // both ends of the circle are +pi
  // Code 1 is one step of 2π/65534 above -π.
  EXPECT_DOUBLE_EQ(REAL16_VALUE[2][1], -pi + 2 * pi / 65534);
}

TEST(ValueCodes16, ComputedDecodingEqualsTheTable)
{
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 65536; ++c) {
      const double want = REAL16_VALUE[row][c], got = decodeReal16(row, (unsigned short)c);
      // The comparison is bitwise, so rounding and the sign of zero must match the table exactly.
      ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << row << " " << c;
    }
}

TEST(ValueCodes16, EncodingClampsAndRoundsToTheNearestCode)
{
  const struct
  {
    int row;
    double x;
    int code;
  } cases[] = {
    {1, 0.0, 32767}, {1, 60.0, 65534}, {1, 75.0, 65534}, {1, -60.0, 0}, {1, -61.0, 0},
    {1, 120.0 / 65534 * 0.49, 32767}, {1, 120.0 / 65534 * 0.51, 32768},
    {3, 150.0, 65534}, {3, -150.0, 0}, {0, 1.0 / 32767, 32768}, {2, std::nan(""), 32767},
  };
  // Values beyond ±max clamp to 0 or 65534. A value 0.49 of a step above zero stays at 32767,
  // while 0.51 of a step moves to 32768. NaN maps to the zero code.
  for (const auto& c : cases)
    EXPECT_EQ(encodeReal16(c.row, c.x), c.code) << c.row << " " << c.x;

  // Every code of every row encodes back to itself, except the duplicate top code.
  for (int r = 0; r < 4; ++r)
    for (int code = 1; code < 65535; ++code)
      ASSERT_EQ(encodeReal16(r, REAL16_VALUE[r][code]), code) << r;
}

TEST(ValueCodes8, LinearRowsDecodeAndEncode)
{
  // The 8-bit rows use codes 0..254 with 127 in the middle, and 255 repeats 254.
  EXPECT_EQ(REAL8_VALUE[1][127], 0.0);
  EXPECT_EQ(REAL8_VALUE[2][127], 0.0);
  EXPECT_EQ(REAL8_VALUE[2][0], pi);
  EXPECT_EQ(REAL8_VALUE[2][254], pi);
  // With 254 steps over 2π, code 1 is one step above -π.
  EXPECT_DOUBLE_EQ(REAL8_VALUE[2][1], 2 * pi / 254 - pi);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(REAL8_VALUE[r][255], REAL8_VALUE[r][254]);
  // 254 / (2π) ≈ 40.425 steps per radian.
  EXPECT_DOUBLE_EQ(REAL8_F[2], 40.42535554534142);

  const struct
  {
    int row;
    double x;
    int code;
  } cases[] = {
    {0, -0.5, 0}, {0, 0.5, 127}, {0, 1.0, 254}, {0, 3.0, 254},
    {1, -1.0, 0}, {1, 0.0, 127}, {1, 1.0, 254}, {1, 0.5, 191},
    {2, -pi, 0}, {2, pi, 0}, {2, 0.0, 127}, {2, pi - 1e-9, 254}, {2, 3 * pi, 0}, {2, -pi / 2, 64},
  };
  // Row 1: 0.5 gives 127 + 0.5·127 = 190.5, which becomes 191. Row 2 wraps around: π and 3π both
  // land on code 0, and -π/2 gives 127 - 63.5 = 63.5, which becomes 64.
  for (const auto& c : cases)
    EXPECT_EQ(encodeReal8(c.row, c.x), c.code) << c.row << " " << c.x;
}

TEST(ValueCodes8, OperationTablesClampOrWrap)
{
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      if (REAL8_VALUE[0][a] < REAL8_VALUE[0][b]) {
        // Wherever the difference in row 0 would be negative, the table clamps it to code 0.
        ASSERT_EQ(REAL8_OP2_VALUE[0][CODE_OP_DIFF][a][b], 0) << a << " " << b;
      }
    }
  EXPECT_EQ(REAL8_OP2_VALUE[1][CODE_OP_SUM][254][254], 254);
  EXPECT_EQ(REAL8_OP1_VALUE[1][0], 254); // |-1| = 1
  EXPECT_EQ(REAL8_OP2_VALUE[2][CODE_OP_HALF_SUM][0][0], 0);
  // Code 0 of row 2 is π itself, so the half sum of π and π stays at π.
  EXPECT_EQ(REAL8_VALUE[2][REAL8_OP2_VALUE[2][CODE_OP_HALF_SUM][0][0]], pi);
  // Phases wrap: pi/2 + pi/2 + a little is just past +pi, i.e. near -pi.
  const unsigned char quarter = encodeReal8(2, pi / 2 + 0.02);
  EXPECT_LT(REAL8_VALUE[2][REAL8_OP2_VALUE[2][CODE_OP_SUM][quarter][quarter]], -pi + 0.1);
}

TEST(ValueCodesAmplitude, CubicTableAndThresholds)
{
  const std::vector<double>& v = REALC8_VALUE[0];
  ASSERT_EQ(v.size(), 256u);
  // Code 255 duplicates 254, so 254 thresholds separate the 255 distinct codes.
  ASSERT_EQ(REALC8_SEP_VALUE[0].size(), 254u);
  EXPECT_EQ(v[0], -1.0);
  EXPECT_EQ(v[127], 0.0);
  EXPECT_EQ(v[254], 1.0);
  EXPECT_EQ(v[255], 1.0);
  // Each value is the cube of the code's offset from 127 divided by 127: code 128 is (1/127)^3,
  // and code 100 is -(27/127)^3.
  EXPECT_DOUBLE_EQ(v[128], std::pow(1.0 / 127, 3));
  EXPECT_DOUBLE_EQ(v[100], -std::pow(27.0 / 127, 3));
  for (int l = 0; l < 254; ++l) {
    // Every threshold lies strictly between the values of its two neighbouring codes.
    ASSERT_LT(v[l], REALC8_SEP_VALUE[0][l]) << l;
    ASSERT_LT(REALC8_SEP_VALUE[0][l], v[l + 1]) << l;
  }
  EXPECT_NEAR(REALC8_SEP_VALUE[0][0], -0.98824, 1e-5);
}

TEST(ValueCodesAmplitude, EncodingCountsThresholds)
{
  const struct
  {
    double x;
    int code;
  } cases[] = {
    {0.0, 127}, {1.0, 254}, {-1.0, 0}, {2.0, 254}, {-2.0, 0}, {5e-8, 127}, {-5e-8, 127},
    {7e-8, 128}, {std::nan(""), 127},
  };
  // Amplitudes beyond ±1 clamp. 5e-8 stays at 127 while 7e-8 reaches 128, so the first threshold
  // above zero lies between those two values. NaN gives the zero code 127.
  for (const auto& c : cases)
    EXPECT_EQ(encodeRealc8(c.x), c.code) << c.x;

  EXPECT_EQ(encodeRealc8(REALC8_SEP_VALUE[0][200]), 201); // a value on a threshold takes the upper code
  // Every threshold and the doubles next to it, and the ends of the number line.
  for (int l = 0; l < 254; ++l) {
    const double t = REALC8_SEP_VALUE[0][l];
    // A double just below a threshold gives the lower code; the threshold itself and anything
    // above it give the upper code.
    ASSERT_EQ(encodeRealc8(std::nextafter(t, -HUGE_VAL)), l) << l;
    ASSERT_EQ(encodeRealc8(t), l + 1) << l;
    ASSERT_EQ(encodeRealc8(std::nextafter(t, HUGE_VAL)), l + 1) << l;
  }
  // The encoder tables the thresholds by the top 16 bits of a double: both ends of every such
  // bucket, positive and negative.
  const std::vector<double>& sep = REALC8_SEP_VALUE[0];
  for (std::uint64_t b = 0; b < 65536; ++b)
    for (std::uint64_t low : {std::uint64_t(0), (std::uint64_t(1) << 48) - 1}) {
      // Builds the lowest and the highest double with each 16-bit prefix straight from raw bits;
      // NaN patterns are skipped.
      const std::uint64_t bits = (b << 48) | low;
      double x;
      std::memcpy(&x, &bits, sizeof x);
      if (std::isnan(x))
        continue;
      // upper_bound counts the thresholds that are not above x, which is exactly the expected
      // code.
      ASSERT_EQ(int(encodeRealc8(x)), int(std::upper_bound(sep.begin(), sep.end(), x) - sep.begin())) << x;
    }
  EXPECT_EQ(encodeRealc8(HUGE_VAL), 254);
  EXPECT_EQ(encodeRealc8(-HUGE_VAL), 0);
  // Negative zero encodes the same as zero.
  EXPECT_EQ(encodeRealc8(-0.0), 127);
  for (int code = 0; code < 255; ++code)
    ASSERT_EQ(encodeRealc8(REALC8_VALUE[0][code]), code);

  realc8 a;
  // Default-constructed wrappers decode to 0.0.
  EXPECT_EQ(a.value(), 0.0);
  a.setValue(0.5);
  // The cubic code does not hit 0.5 exactly, so a tolerance is needed.
  EXPECT_NEAR(a.value(), 0.5, 0.01);
  real8<2> phase;
  EXPECT_EQ(phase.value(), 0.0);
  real16<1> offset;
  EXPECT_EQ(offset.value(), 0.0);
}

TEST(ValueCodesAmplitude, OperationTables)
{
  const auto& op2 = REALC8_OP2_VALUE[0];
  EXPECT_EQ(op2[CODE_OP_SUM][254][254], 254);
  EXPECT_EQ(op2[CODE_OP_DIFF][127][254], 0);
  // In the tables too, 255 is read like 254.
  EXPECT_EQ(op2[CODE_OP_HALF_SUM][255][255], 254);
  for (int a = 0; a < 255; ++a)
    ASSERT_EQ(op2[CODE_OP_HALF_SUM][a][a], a) << a;
  // Adding the zero code 127 leaves the other operand unchanged.
  EXPECT_EQ(op2[CODE_OP_SUM][127][200], 200);
  EXPECT_EQ(REALC8_OP1_VALUE[0][0][0], 254);
  // Operation 0 mirrors codes about 127, sending c to 254 - c, which is the value's negation: 100
  // becomes 154.
  EXPECT_EQ(REALC8_OP1_VALUE[0][0][100], 154);
}

TEST(ValueCodesInit, SecondCallChangesNothing)
{
  const double before = REALC8_VALUE[0][128];
  const unsigned char op = REAL8_OP2_VALUE[2][0][10][20];
  // Both initTools and constructing a Tools object run the initialisation again; the tables must
  // keep their values, and REALC8_VALUE must not gain a row.
  initTools();
  Tools tools;
  EXPECT_EQ(REALC8_VALUE[0][128], before);
  EXPECT_EQ(REAL8_OP2_VALUE[2][0][10][20], op);
  EXPECT_EQ(REALC8_VALUE.size(), 1u);
}
