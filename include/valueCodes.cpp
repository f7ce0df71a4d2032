/*
 * Fills the lookup tables behind the value codes once, at static initialisation through the Tools
 * object at the end, and implements the 8-bit encoder. fillReal16 and fillReal8 compute linear
 * decode tables. fillReal8 then builds its absolute-value and two-operand tables by decoding,
 * applying the operation and re-encoding with encodeReal8. fillRealc8 does the same for the cubic
 * amplitude codes, but it must first build the threshold and bucket tables, because encodeRealc8
 * reads them while its operation tables are filled.
 */
#include "valueCodes.h"

#include "sysTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

double REAL16_VALUE[4][65536];
double REAL16_F[4];
double REAL16_STEP[4];
double REAL8_VALUE[3][256];
double REAL8_F[4];
unsigned char REAL8_OP1_VALUE[3][256];
unsigned char REAL8_OP2_VALUE[3][3][256][256];

std::vector<std::vector<double>> REALC8_VALUE;
std::vector<std::vector<double>> REALC8_SEP_VALUE;
double REALC8_SEP_SCAN[257];
unsigned char REALC8_SEP_BUCKET[65536];
std::vector<std::vector<std::vector<unsigned char>>> REALC8_OP1_VALUE;
std::vector<std::vector<std::vector<std::vector<unsigned char>>>> REALC8_OP2_VALUE;

namespace {

const double PI = 3.14159265358979323846;
const int REAL16_TOP = REAL16_TOP_CODE;
const int REAL8_TOP = 254;    // highest produced 8-bit code; 255 decodes as the top too

bool initialised = false;

// sign(e) * |e|^3
double cubeSigned(double e)
{
  return e * e * e;
}

double applyOp(int op, double a, double b)
{
  switch (op) {
  case CODE_OP_SUM: return a + b;
  case CODE_OP_DIFF: return a - b;
  default: return (a + b) * 0.5;
  }
}

void fillReal16()
{
  for (int r = 0; r < 4; ++r) {
    const double min = REAL16_RANGE[r].min, max = REAL16_RANGE[r].max;
    // Codes below 65534 are linear. In row 1, code 32767 gives 32767 * 120/65534 - 60, which is
    // forced to exactly 0 below so that rounding leaves no tiny offset.
    const double step = (max - min) / REAL16_TOP;
    REAL16_STEP[r] = step;
    for (int i = 0; i < REAL16_TOP; ++i)
      REAL16_VALUE[r][i] = i * step + min;
    if (std::fabs(min) == max)
      REAL16_VALUE[r][32767] = 0;
    REAL16_VALUE[r][65534] = REAL16_VALUE[r][65535] = max;
    // The encode factor maps 0 Hz in row 1 to (0 + 60) * 65534/120 + 0.5 = 32767.5, which
    // truncates to 32767.
    REAL16_F[r] = REAL16_TOP / (max - min);
  }
  REAL16_VALUE[2][0] = PI; // both ends of the phase circle decode to +pi
}

void fillReal8()
{
  // Code 127 is the midpoint of rows 1 and 2 (127/127 - 1 and 127*2pi/254 - pi), and it is pinned
  // to exact 0 below.
  for (int i = 0; i < REAL8_TOP; ++i) {
    REAL8_VALUE[0][i] = i / 254.0;
    REAL8_VALUE[1][i] = i / 127.0 - 1;
    REAL8_VALUE[2][i] = i * 2 * PI / 254 - PI;
  }
  REAL8_VALUE[1][127] = REAL8_VALUE[2][127] = 0;
  for (int i = REAL8_TOP; i < 256; ++i) {
    REAL8_VALUE[0][i] = REAL8_VALUE[1][i] = 1;
    REAL8_VALUE[2][i] = PI;
  }
  // Code 0 of the phase row is -pi, the same point on the circle as +pi, so it decodes as +pi like
  // code 254.
  REAL8_VALUE[2][0] = PI;
  REAL8_F[0] = 254;
  REAL8_F[1] = 127;
  REAL8_F[2] = 254 / (2 * PI);
  REAL8_F[3] = 0;

  for (int r = 0; r < 3; ++r)
    for (int a = 0; a < 256; ++a) {
      // Each entry decodes, applies the operation and re-encodes, so results clamp or wrap as
      // encodeReal8 does; in row 1 the sum of codes 254 and 254 is 2, which clamps to 254.
      REAL8_OP1_VALUE[r][a] = encodeReal8(r, std::fabs(REAL8_VALUE[r][a]));
      for (int op = 0; op < 3; ++op)
        for (int b = 0; b < 256; ++b)
          REAL8_OP2_VALUE[r][op][a][b] = encodeReal8(r, applyOp(op, REAL8_VALUE[r][a], REAL8_VALUE[r][b]));
    }
}

double doubleOf(std::uint64_t b)
{
  double x;
  std::memcpy(&x, &b, sizeof(x));
  return x;
}

void fillSepBuckets()
{
  const std::vector<double>& sep = REALC8_SEP_VALUE[0];
  std::copy(sep.begin(), sep.end(), REALC8_SEP_SCAN);
  // The three NaN entries compare false with every x, so encodeRealc8 may read up to three entries
  // past the last threshold without counting them.
  std::fill(REALC8_SEP_SCAN + REAL8_TOP, REALC8_SEP_SCAN + REAL8_TOP + 3, std::nan(""));
  // rest sets all 48 low bits, giving the largest magnitude in a bucket; for a negative bucket
  // that is its smallest value.
  const std::uint64_t rest = (std::uint64_t(1) << 48) - 1;
  for (std::uint64_t b = 0; b < 65536; ++b) {
    const bool negative = b & 0x8000;
    // The smallest value: the bucket's start for positive values, its end for negative ones.
    double lowest = doubleOf(negative ? (b << 48) | rest : b << 48);
    // Buckets of NaN bit patterns count as an infinity of their sign.
    if (std::isnan(lowest))
      lowest = negative ? -HUGE_VAL : HUGE_VAL;
    // upper_bound counts the thresholds not above lowest; thresholds between lowest and x are
    // added later by encodeRealc8's three comparisons.
    REALC8_SEP_BUCKET[b] = (unsigned char)(std::upper_bound(sep.begin(), sep.end(), lowest) - sep.begin());
  }
}

void fillRealc8()
{
  // Each table has a single row, indexed [0].
  REALC8_VALUE.assign(1, std::vector<double>(256, 0.0));
  REALC8_SEP_VALUE.assign(1, std::vector<double>(254, 0.0));
  REALC8_OP1_VALUE.assign(1, std::vector<std::vector<unsigned char>>(1, std::vector<unsigned char>(256, 0)));
  REALC8_OP2_VALUE.assign(
    1, std::vector<std::vector<std::vector<unsigned char>>>(
         3, std::vector<std::vector<unsigned char>>(256, std::vector<unsigned char>(256, 0))));

  std::vector<double>& value = REALC8_VALUE[0];
  for (int l = 0; l <= REAL8_TOP; ++l)
    value[l] = cubeSigned((l - 127) / 127.0);
  value[0] = -1;
  value[127] = 0;
  value[254] = value[255] = 1;

  // Threshold l lies midway between codes l and l + 1 on the cube-root scale.
  for (int l = 0; l < REAL8_TOP; ++l)
    REALC8_SEP_VALUE[0][l] = cubeSigned((l - 126.5) / 127);
  // This must follow the thresholds, because the buckets search REALC8_SEP_VALUE[0] and the
  // operation tables below call encodeRealc8.
  fillSepBuckets();

  for (int a = 0; a < 256; ++a) {
    // The absolute value of a negative amplitude maps to its positive code, for example code 0
    // (-1) to 254.
    REALC8_OP1_VALUE[0][0][a] = encodeRealc8(std::fabs(value[a]));
    for (int op = 0; op < 3; ++op)
      for (int b = 0; b < 256; ++b)
        REALC8_OP2_VALUE[0][op][a][b] = encodeRealc8(applyOp(op, value[a], value[b]));
  }
}

} // namespace

void initTools()
{
  if (initialised)
    return;
  initialised = true;
  getTickSecs(); // the first reading starts the program's tick clock: its zero is load time
  fillReal16();
  fillReal8();
  fillRealc8();
}

Tools::Tools()
{
  initTools();
}

unsigned char encodeReal8(int row, double x)
{
  // NaN encodes as the code of 0 in each row: 0 in row 0, 127 in rows 1 and 2.
  if (std::isnan(x))
    x = 0;
  switch (row) {
  case 0:
    if (x <= 0)
      return 0;
    if (x >= 1)
      return REAL8_TOP;
    // For example, 0.5 * 254 + 0.5 = 127.5, which truncates to 127.
    return (unsigned char)(x * 254 + 0.5);
  case 1:
    if (x <= -1)
      return 0;
    if (x >= 1)
      return REAL8_TOP;
    return (unsigned char)((x + 1) * 127 + 0.5);
  default: {
    // An infinity has no angle and is encoded like 0.
    if (std::isinf(x))
      x = 0;
    // fmod keeps the sign of x + pi, so angles below -pi give a negative w that is shifted into
    // [0, 2pi); both -pi and +pi give w = 0.
    double w = std::fmod(x + PI, 2 * PI);
    if (w < 0)
      w += 2 * PI;
    // w < 2 pi, so the code never passes 254: an angle just below +pi gets 254.
    return (unsigned char)(w * REAL8_F[2] + 0.5);
  }
  }
}

// The tables exist before main and before any worker thread starts.
static Tools toolsInitialiser;
