#pragma once

// Compact value codes of spectra, overtone structures and the tone carpet.
//
// Amplitudes are 8-bit codes on a cubic scale (`realc8`: code 127 is 0, 254 is 1.0,
// codes below 127 are negative), phases and small linear ranges are 8-bit codes
// (`real8<N>`), frequency offsets and pitches 16-bit codes (`real16<R>`). Decoding and
// the common arithmetic on two codes are table lookups. The tables are filled once
// during static initialisation (before main) and only read afterwards, so every
// thread may read them without locks.

#include <cstdint>
#include <cstring>
#include <vector>

// The value range of each 16-bit row, and the highest code produced (65535 decodes as the top too).
struct Real16Range
{
    double min;
    double max;
};
inline constexpr Real16Range REAL16_RANGE[4] = {
    {-1, 1}, {-60, 60}, {-3.14159265358979323846, 3.14159265358979323846}, {-150, 150}};
inline constexpr int REAL16_TOP_CODE = 65534;

// Decoded value of each 16-bit code, rows: 0 [-1,1], 1 [-60,60] Hz, 2 [-pi,pi], 3 [-150,150].
extern double REAL16_VALUE[4][65536];
// Encode factor of each 16-bit row: 65534 / (max - min).
extern double REAL16_F[4];
// Decode step of each 16-bit row: (max - min) / 65534.
extern double REAL16_STEP[4];
// Decoded value of each 8-bit code, rows: 0 [0,1], 1 [-1,1], 2 phases [-pi,pi].
extern double REAL8_VALUE[3][256];
// Encode factor of each 8-bit row (254, 127, 254 / 2pi); the fourth entry is unused.
extern double REAL8_F[4];
// Per row: the code of the absolute value of each code.
extern unsigned char REAL8_OP1_VALUE[3][256];
// Per row and operation (0 sum, 1 difference, 2 half sum): the code of op(a, b).
extern unsigned char REAL8_OP2_VALUE[3][3][256][256];

// Decoded amplitude of each code ([0][code]).
extern std::vector<std::vector<double>> REALC8_VALUE;
// The 254 ascending thresholds between neighbouring amplitude codes ([0][l]).
extern std::vector<std::vector<double>> REALC8_SEP_VALUE;
// Amplitude code of the absolute value of each code ([0][0][code]).
extern std::vector<std::vector<std::vector<unsigned char>>> REALC8_OP1_VALUE;
// Amplitude code of op(a, b) ([0][op][a][b]), operations as for REAL8_OP2_VALUE.
extern std::vector<std::vector<std::vector<std::vector<unsigned char>>>> REALC8_OP2_VALUE;

enum CodeOp { CODE_OP_SUM = 0, CODE_OP_DIFF = 1, CODE_OP_HALF_SUM = 2 };

// Fills all tables; later calls return at once. Runs by itself before main.
void initTools();

// Constructing one also makes sure the tables are filled.
class Tools
{
public:
  Tools();
  ~Tools() {}
};

// REAL16_VALUE[row][c], computed as the table was filled instead of read from it: a row is half
// a megabyte, and the codes of a spectrum's offsets, read at random, miss the caches.
inline double decodeReal16(int row, unsigned short c)
{
    const Real16Range& range = REAL16_RANGE[row];
    if (c >= REAL16_TOP_CODE || (row == 2 && c == 0)) // both ends of the phase circle decode to +pi
        return range.max;
    if (c == 32767) // every row is symmetric about 0
        return 0;
    return c * REAL16_STEP[row] + range.min;
}

// The tables of encodeRealc8: the 254 thresholds followed by three NaNs, which no value reaches;
// and per bucket of doubles with equal sign, exponent and first four mantissa bits (the top 16
// bits) the number of thresholds at or below the smallest value of the bucket.
extern double REALC8_SEP_SCAN[257];
extern unsigned char REALC8_SEP_BUCKET[65536];

// Encoding rules that every writer of a code follows.
// Amplitude: the number of thresholds not above x (0..254); NaN gives silence (127).
// The carpet and the spectrum encode millions of values, so this is inline: it starts at the
// bucket's count instead of a binary search, and counts the at most three thresholds inside the
// bucket (on the cube scale no bucket holds more) without a branch: they ascend, so those not
// above x come first.
inline unsigned char encodeRealc8(double x)
{
    if (x != x)
        return 127;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int start = REALC8_SEP_BUCKET[bits >> 48];
    const double* s = REALC8_SEP_SCAN + start;
    return (unsigned char)(start + (s[0] <= x) + (s[1] <= x) + (s[2] <= x));
}
// 8-bit rows 0 and 1 clamp to 0..254; row 2 wraps the phase circle (-pi and +pi give 0).
unsigned char encodeReal8(int row, double x);
// 16-bit rows clamp to 0..65534; 0 Hz in row 1 is 32767. NaN gives the code of 0.
// Inline too: the spectrum encodes a frequency offset for every line of every frame.
inline unsigned short encodeReal16(int row, double x)
{
    const Real16Range& range = REAL16_RANGE[row];
    if (x != x)
        x = 0;
    if (x <= range.min)
        return 0;
    if (x >= range.max)
        return REAL16_TOP_CODE;
    return (unsigned short)((x - range.min) * REAL16_F[row] + 0.5);
}

// Typed one-code holders for records that keep codes as members.
struct realc8
{
  unsigned char code = 127; // silence

  static unsigned char encode(double x) { return encodeRealc8(x); }
  static double decode(unsigned char c) { return REALC8_VALUE[0][c]; }
  double value() const { return decode(code); }
  void setValue(double x) { code = encode(x); }
};

template <int N>
struct real8
{
  static_assert(N >= 0 && N <= 2, "real8 has rows 0 to 2");
  unsigned char code = N == 0 ? 0 : 127; // the code of 0

  static unsigned char encode(double x) { return encodeReal8(N, x); }
  static double decode(unsigned char c) { return REAL8_VALUE[N][c]; }
  double value() const { return decode(code); }
  void setValue(double x) { code = encode(x); }
};

template <int R>
struct real16
{
  static_assert(R >= 0 && R <= 3, "real16 has rows 0 to 3");
  unsigned short code = 32767; // the code of 0

  static unsigned short encode(double x) { return encodeReal16(R, x); }
  static double decode(unsigned short c) { return REAL16_VALUE[R][c]; }
  double value() const { return decode(code); }
  void setValue(double x) { code = encode(x); }
};
