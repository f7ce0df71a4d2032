#pragma once
// Numeric helpers used by every layer: rounding, tolerance tests, angle and decibel conversion,
// fixed-format number/text conversion, modular and integer arithmetic, and the process-wide
// random-number generator.

#include <QString>

#include <complex>
#include <cstdint>
#include <vector>

// ---- Rounding and tests ---------------------------------------------------------------------

// Rounds halves away from zero: 2.5 -> 3, -2.5 -> -3, -0.5 -> -1.
inline int RND(double x) { return int(x > 0 ? x + 0.5 : x - 0.5); }
inline int RND(float x) { return int(x > 0 ? x + 0.5f : x - 0.5f); }
inline int64_t RND64(double x) { return int64_t(x > 0 ? x + 0.5 : x - 0.5); }
inline int RNDX(std::complex<double> z) { return RND(z.real()); }
inline int RNDY(std::complex<double> z) { return RND(z.imag()); }

// True when |x| is below 100 double epsilons.
inline bool isNull(double x) { return (x < 0 ? -x : x) < 2.220446049250313e-14; }
inline bool testDelta(double a, double b, double delta) { return (a > b ? a - b : b - a) <= delta; }
// True when x is a value of the 32-bit int range without fraction.
bool isInt(double x);

inline double RAD(double deg) { return deg * 0.017453292519943295; }
inline double DEG(double rad) { return rad * 57.29577951308232; }

// ---- Decibels (power ratios) ----------------------------------------------------------------

double rToDB(double r);
// Like rToDB, but never below floorDB; zero and negative ratios give floorDB.
double rToDB0(double r, double floorDB);
double dBToR(double dB);
// 0 for dB <= floorDB, otherwise dBToR(dB).
double dBToR0(double dB, double floorDB);

// ---- Text and numbers (point as decimal separator, no group separators) ---------------------

// Parses the whole text as a double (leading blanks allowed, nothing after the number).
// On failure value is 0 and the result false.
bool strZuD(const QString& s, double& value);
// The same for a base-10 int in the 32-bit range.
bool strZuI(const QString& s, int& value);
QString iZuStr(int i);
// "%.*f" formatting; with stripZeros trailing zeros and then a trailing point are removed.
QString dZuStr(double x, int decimals, bool stripZeros);
// x rounded to decimals exactly as "%.*f" prints it.
double roundD(double x, int decimals);
// x with the given number of significant digits, written without an exponent.
QString formatValExpPrec(double x, int digits);

// ---- Random numbers (one process-wide generator, guarded by one mutex) ----------------------

// Uniform in [0, 1).
double zufDZahl();
double zufDZahl(double a, double b);
// Magnitude uniform in [a, b) from a first draw, sign from a second draw.
double zufDZahlAbs(double a, double b);
// Integer in [0, n) for n > 0.
int zufZahl(int n);
// Restarts the process-wide generator from a fixed seed, so that tests and experiments can
// reproduce a sequence. Without a call, the generator is seeded once from the system's
// random device.
void seedZufDZahl(uint32_t seed);
// The canonical uniform double from two successive 32-bit engine outputs:
// (u1 + u2 * 2^32) * 2^-64, kept below 1.0 where that sum rounds up to 2^64.
double uniformFromWords(uint32_t u1, uint32_t u2);

// ---- Integer arithmetic (32-bit; products wrap like 32-bit multiplication) ------------------

// a to the power n; 1 for n <= 0.
int powInt(int a, int n);
// Smallest k >= 1 with a^k >= b; 0 when b < 2. A base below 2 never reaches b >= 2: then the
// result is -1 instead of an endless loop.
int logInt(int a, int b);
// Whether b is a non-negative power of a (b = 1 counts as a^0).
bool testIntPot(int a, int b);
double logBase(double base, double x);
// Greatest common divisor for non-negative arguments; a unchanged for b <= 0.
int ggT(int a, int b);
// Number of one bits of the 32-bit pattern (the sign bit counts).
int binQuersumme(int a);
int numBits1(int a);
// The argument with the larger magnitude; a on equal magnitudes.
int absMax(int a, int b);
double fabsMax(double a, double b);
// Remainder modulo m (m > 0) of the big-endian number formed by the bytes; 0 for no bytes.
unsigned int calcHashValueMod(const std::vector<unsigned char>& bytes, unsigned int m);

// ---- Modular arithmetic (period b > 0) ------------------------------------------------------

// a mod b in [0, b).
int modPos(int a, int b);
// Largest multiple of b <= a.
int modLeft(int a, int b);
// Smallest multiple of b >= a.
int modRight(int a, int b);
// floor(a / b).
int modDiv(int a, int b);
// a moved by whole periods p into [lo, hi] (first up past lo, then down past hi).
int limitModValue(int a, int lo, int hi, int p);
double fmodPos(double a, double b);
double fmodLeft(double a, double b);
// x folded into (-pi, pi].
double normPhase(double x);
double limitFmodValue(double x, double lo, double hi, double p);

// The widget library uses the same functions under its own namespace.
namespace MrvHelper {
using ::ggT;
using ::isInt;
using ::logBase;
using ::logInt;
using ::modDiv;
using ::modLeft;
using ::modPos;
using ::modRight;
using ::powInt;
inline int RND(double x) { return ::RND(x); }
}
