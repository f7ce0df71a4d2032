/*
 * Numeric helpers: decibel conversion with a floor, whole-text parsing of QString numbers,
 * fixed-decimal and significant-digit formatting, random numbers, and integer and modular
 * arithmetic. All random functions draw from zufDZahl, which takes two words from one
 * mutex-guarded Mersenne Twister. That engine seeds itself from the system random device on its
 * first use, unless seedZufDZahl ran before.
 */
#include "numTools.h"

#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

bool isInt(double x)
{
    // Outside the int range (and for NaN) the conversion to int is undefined: not an integer.
    if (!(x >= double(INT_MIN) && x <= double(INT_MAX)))
        return false;
    return double(int(x)) == x;
}

double rToDB(double r)
{
    return 10.0 * std::log10(r);
}

double rToDB0(double r, double floorDB)
{
    // The ratio is compared with the floor before log10 runs, so a zero or negative r yields
    // floorDB; a floor of -60 dB gives the threshold 1e-6.
    if (r <= std::pow(10.0, floorDB / 10.0))
        return floorDB;
    return std::max(10.0 * std::log10(r), floorDB);
}

double dBToR(double dB)
{
    return std::pow(10.0, dB / 10.0);
}

double dBToR0(double dB, double floorDB)
{
    return dB <= floorDB ? 0.0 : dBToR(dB);
}

namespace {

// Parses the whole text, converted to Latin-1, with a strto* function: false when the text is
// empty, errno is set or characters remain after the number.
template <class T, class Parse>
bool parseWholeText(const QString& s, T& parsed, Parse parse)
{
    if (s.isEmpty())
        return false;
    const QByteArray bytes = s.toLatin1();
    char* end = nullptr;
    // strto* functions set errno only on failure, so a value left over from an earlier call must
    // be cleared first.
    errno = 0;
    parsed = parse(bytes.constData(), &end);
    // The parse must consume every byte: "12abc" and "12 " both fail.
    return errno == 0 && end == bytes.constData() + bytes.size();
}

} // namespace

bool strZuD(const QString& s, double& value)
{
    double parsed;
    const bool ok = parseWholeText(s, parsed, [](const char* text, char** end) { return std::strtod(text, end); });
    value = ok ? parsed : 0;
    return ok;
}

bool strZuI(const QString& s, int& value)
{
    long parsed;
    // strtol returns long; where long is wider than int, the range check refuses values that would
    // not fit.
    const bool ok = parseWholeText(s, parsed, [](const char* text, char** end) { return std::strtol(text, end, 10); })
                    && parsed >= INT_MIN && parsed <= INT_MAX;
    value = ok ? int(parsed) : 0;
    return ok;
}

QString iZuStr(int i)
{
    return QString::asprintf("%d", i);
}

QString dZuStr(double x, int decimals, bool stripZeros)
{
    QString s = QString::asprintf("%.*f", decimals, x);
    // Trailing zeros go first, then a bare point: "2.500" becomes "2.5" and "3.000" becomes "3".
    if (decimals > 0 && stripZeros) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        while (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

double roundD(double x, int decimals)
{
    double value;
    // The rounding is done by printf's formatting; the text is then parsed back.
    strZuD(QString::asprintf("%.*f", decimals, x), value);
    return value;
}

QString formatValExpPrec(double x, int digits)
{
    // Infinity would never leave the scaling loop; NaN and infinity print as "%f" does.
    if (x == 0 || !std::isfinite(x))
        return QString::asprintf("%.*f", digits, x);
    double m = std::fabs(x);
    int e = 0;
    // m is normalised into [0.1, 1) and e counts the shifts: 123.4 gives m = 0.1234 and e = 3, so
    // digits 5 yields 2 decimals and "123.40".
    while (m < 0.1) {
        m *= 10;
        --e;
    }
    while (m >= 1) {
        m /= 10;
        ++e;
    }
    int decimals = digits - e;
    // With 0.97 and digits 1, "%.1f" would print "1.0", two significant digits; dropping a decimal
    // prints "1".
    if (m >= 0.95) // rounding will print one more integer digit
        --decimals;
    if (decimals < 0)
        decimals = 0;
    const QString text = QString::asprintf("%.*f", decimals, std::fabs(x));
    // The magnitude is formatted and the sign is added separately.
    return x < 0 ? QLatin1Char('-') + text : text;
}

// ---- Random numbers -------------------------------------------------------------------------

namespace {

struct RandomSource {
    QMutex mutex;
    std::mt19937 engine;
    bool seeded = false;
};

RandomSource& randomSource()
{
    static RandomSource source;
    return source;
}

} // namespace

double uniformFromWords(uint32_t u1, uint32_t u2)
{
    // u2 is the high word and u1 the low word of a 64-bit value, scaled into [0, 1).
    const double r = (double(u1) + double(u2) * 4294967296.0) * 5.421010862427522e-20; // 2^-64
    // The sum may round up to 2^64; the result must stay below 1 so that zufZahl(n) < n.
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

void seedZufDZahl(uint32_t seed)
{
    RandomSource& source = randomSource();
    QMutexLocker lock(&source.mutex);
    source.engine.seed(seed);
    source.seeded = true;
}

double zufDZahl()
{
    RandomSource& source = randomSource();
    QMutexLocker lock(&source.mutex);
    if (!source.seeded) {
        // This runs only on the first draw when no seed was set.
        std::random_device device("/dev/urandom");
        source.engine.seed(device());
        source.seeded = true;
    }
    const uint32_t u1 = source.engine();
    const uint32_t u2 = source.engine();
    return uniformFromWords(u1, u2);
}

double zufDZahl(double a, double b)
{
    return a + (b - a) * zufDZahl();
}

double zufDZahlAbs(double a, double b)
{
    const double magnitude = a + (b - a) * zufDZahl();
    // 2 * u lies in [0, 2), so truncation gives 0 or 1, and each sign has probability one half.
    const bool negative = int(2.0 * zufDZahl()) == 0;
    return negative ? -magnitude : magnitude;
}

int zufZahl(int n)
{
    // Truncating n * [0, 1) gives 0..n-1 for positive n.
    return int(n * zufDZahl());
}

// ---- Integer arithmetic ---------------------------------------------------------------------

int powInt(int a, int n)
{
    unsigned int r = 1; // unsigned: wraps like 32-bit multiplication without undefined behaviour
    for (int i = 0; i < n; ++i)
        r *= unsigned(a);
    return int(r);
}

// Returns the smallest k with a^k >= b; for logInt(2, 5) the product runs 1, 2, 4, 8, giving 3.
int logInt(int a, int b)
{
    if (b < 2)
        return 0;
    if (a < 2)
        return -1;
    // 64 bits: the product stays below b <= INT_MAX before each multiplication, so it cannot
    // overflow, and logInt(2, INT_MAX) is 31.
    int64_t product = 1;
    int k = 0;
    while (product < b) {
        product *= a;
        ++k;
    }
    return k;
}

bool testIntPot(int a, int b)
{
    if (a <= 0)
        return false;
    if (a == 1)
        return b == 1;
    if (b <= 0)
        return false;
    // Divides out a while it can; b = 1 counts as a^0, so testIntPot(3, 1) is true.
    while (b % a == 0)
        b /= a;
    return b == 1;
}

double logBase(double base, double x)
{
    return std::log(x) / std::log(base);
}

int ggT(int a, int b)
{
    while (b > 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

int binQuersumme(int a)
{
    return __builtin_popcount(unsigned(a));
}

int numBits1(int a)
{
    return binQuersumme(a);
}

int absMax(int a, int b)
{
    // The 64-bit abs keeps INT_MIN from overflowing; on equal magnitudes a is returned.
    return std::abs(int64_t(b)) > std::abs(int64_t(a)) ? b : a;
}

double fabsMax(double a, double b)
{
    return std::fabs(b) > std::fabs(a) ? b : a;
}

unsigned int calcHashValueMod(const std::vector<unsigned char>& bytes, unsigned int m)
{
    if (bytes.empty())
        return 0;
    unsigned int r = bytes[0] % m;
    // Reads the bytes as a big-endian base-256 number and reduces it mod m after each byte: {1, 2}
    // with m = 7 gives 258 % 7 = 6.
    for (size_t i = 1; i < bytes.size(); ++i)
        r = ((r << 8) | bytes[i]) % m;
    return r;
}

// ---- Modular arithmetic ---------------------------------------------------------------------

int modPos(int a, int b)
{
    const int r = a % b;
    // For b > 0 the result lies in [0, b): modPos(-7, 3) is 2, so modLeft gives -9, modRight gives
    // -6 and modDiv gives -3.
    return r < 0 ? r + b : r;
}

int modLeft(int a, int b)
{
    return a - modPos(a, b);
}

int modRight(int a, int b)
{
    const int r = modPos(a, b);
    return r == 0 ? a : a - r + b;
}

int modDiv(int a, int b)
{
    const int q = a / b;
    return (a < 0 && a % b != 0) ? q - 1 : q;
}

int limitModValue(int a, int lo, int hi, int p)
{
    // Shifts a by whole periods into [lo, hi]: a = -5 with lo = 0, hi = 11 and p = 12 becomes 7.
    if (a < lo)
        a += p * int(std::ceil(double(lo - a) / p));
    if (a > hi)
        a -= p * int(std::ceil(double(a - hi) / p));
    return a;
}

double fmodPos(double a, double b)
{
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

double fmodLeft(double a, double b)
{
    return std::floor(a / b) * b;
}

double normPhase(double x)
{
    const double twoPi = 6.283185307179586;
    double r = std::fmod(x, twoPi);
    // After this step r lies in [0, 2π); values above π then move down, so the result lies in (-π,
    // π].
    if (r < 0)
        r += twoPi;
    if (r > 3.141592653589793)
        r -= twoPi;
    return r;
}

double limitFmodValue(double x, double lo, double hi, double p)
{
    if (x < lo)
        x += std::ceil((lo - x) / p) * p;
    if (x > hi)
        x -= std::ceil((x - hi) / p) * p;
    return x;
}
