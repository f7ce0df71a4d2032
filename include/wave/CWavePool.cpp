#include "wave/CWavePool.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"
#include "wave/cpuLevel.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

double signalSin(double x)
{
    return std::sin(x);
}

double signalRect(double x)
{
    return fmodPos(x, 2 * M_PI) <= M_PI ? 1.0 : -1.0;
}

double signalTriangInc(double x)
{
    return fmodPos(x / M_PI - 1, 2) - 1;
}

double signalTriangDec(double x)
{
    return 1 - fmodPos(x / M_PI, 2);
}

CWavePool::CWavePool()
    : samples(20000, 0.f)
{
}

CWavePool::CWavePool(int n)
    : samples(size_t(std::max(n, 0)), 0.f)
{
}

void CWavePool::setSize(int n, bool reserveExact)
{
    n = std::max(n, 0);
    if (reserveExact)
        samples.reserve(size_t(n));
    samples.resize(size_t(n), 0.f);
}

void CWavePool::insertSamples(int index, int n)
{
    if (n > 0)
        samples.insert(samples.begin() + index, size_t(n), 0.f);
}

void CWavePool::delArea(int first, int last)
{
    if (last >= first)
        samples.erase(samples.begin() + first, samples.begin() + last + 1);
}

void CWavePool::cutToArea(int first, int last)
{
    if (last < first)
        return;
    samples.erase(samples.begin() + last + 1, samples.end());
    samples.erase(samples.begin(), samples.begin() + first);
}

void CWavePool::copyFrom(CWavePool& src)
{
    if (&src == this)
        return;
    rate = src.rate;
    samples = src.samples;
}

void CWavePool::resetValues(int first, int last)
{
    for (int i = first; i <= last; ++i)
        samples[size_t(i)] = 0.f;
}

void CWavePool::resetValues()
{
    std::fill(samples.begin(), samples.end(), 0.f);
}

void CWavePool::scaleValues(int first, int last, double f)
{
    for (int i = first; i <= last; ++i)
        samples[size_t(i)] = float(samples[size_t(i)] * f);
}

void CWavePool::scaleValues(double f)
{
    scaleValues(0, getSize() - 1, f);
}

void CWavePool::addSignal(int first, int last, double (*shape)(double), double frq, double ampl, double phase,
                          double amDepth, double amFrq, double amPhase, double fmDepth, double fmFrq,
                          double fmPhase)
{
    // Comparisons are written so that a NaN parameter counts as non-zero.
    if (ampl == 0 && amDepth == 0)
        return;
    if (frq != 0 && frq > rate / 2.0)
        return;
    const bool am = amDepth != 0;
    const bool fm = fmDepth != 0;
    for (int i = first; i <= last; ++i) {
        const double t = double(i - first) / rate;
        const double a = am ? ampl + amDepth * std::sin(2 * M_PI * amFrq * t - amPhase) : ampl;
        double add = a;
        if (frq != 0) {
            const double d = fm ? phase + (fmDepth / fmFrq) * (std::cos(2 * M_PI * fmFrq * t - fmPhase) - std::cos(fmPhase))
                                : phase;
            add = shape(2 * M_PI * frq * t - d) * a;
        }
        samples[size_t(i)] = float(samples[size_t(i)] + add);
    }
}

void CWavePool::addSignal(double (*shape)(double), double frq, double ampl, double phase, double amDepth,
                          double amFrq, double amPhase, double fmDepth, double fmFrq, double fmPhase)
{
    addSignal(0, getSize() - 1, shape, frq, ampl, phase, amDepth, amFrq, amPhase, fmDepth, fmFrq, fmPhase);
}

void CWavePool::addNoise(int first, int last, double ampl)
{
    if (ampl == 0)
        return;
    for (int i = first; i <= last; ++i)
        samples[size_t(i)] = float(samples[size_t(i)] + (2 * zufDZahl() - 1) * ampl);
}

void CWavePool::addNoise(double ampl)
{
    addNoise(0, getSize() - 1, ampl);
}

bool CWavePool::cutToFit(int first, int last, bool testOnly)
{
    bool outside = false;
    for (int i = first; i <= last; ++i) {
        float& x = samples[size_t(i)];
        if (x > 1.f || x < -1.f) {
            outside = true;
            if (testOnly)
                break;
            x = x > 1.f ? 1.f : -1.f;
        }
    }
    return outside;
}

bool CWavePool::cutToFit(bool testOnly)
{
    return cutToFit(0, getSize() - 1, testOnly);
}

// Largest magnitude of the range, 0 for an empty range.
static double maxAbs(const CWavePool& pool, int first, int last)
{
    double m = 0;
    for (int i = first; i <= last; ++i)
        m = std::max(m, double(std::fabs(pool[i])));
    return m;
}

bool CWavePool::scaleToFit(int first, int last, bool testOnly)
{
    const double m = maxAbs(*this, first, last);
    if (m <= 1)
        return false;
    if (!testOnly)
        scaleValues(first, last, 1.0 / m);
    return true;
}

bool CWavePool::scaleToFit(bool testOnly)
{
    return scaleToFit(0, getSize() - 1, testOnly);
}

bool CWavePool::scaleToFitStereo(CWavePool** pools, int first, int last, bool testOnly)
{
    const double m = std::max(maxAbs(*pools[0], first, last), maxAbs(*pools[1], first, last));
    if (m <= 1)
        return false;
    if (!testOnly) {
        pools[0]->scaleValues(first, last, 1.0 / m);
        pools[1]->scaleValues(first, last, 1.0 / m);
    }
    return true;
}

bool CWavePool::scaleToFitStereo(CWavePool** pools, int first, int last)
{
    return scaleToFitStereo(pools, first, last, false);
}

bool CWavePool::scaleToFitStereo(CWavePool** pools, bool testOnly)
{
    if (pools[0]->getSize() != pools[1]->getSize())
        ERR("scaleToFitStereo - Invalid pool sizes");
    return scaleToFitStereo(pools, 0, pools[0]->getSize() - 1, testOnly);
}

bool CWavePool::scaleToFitStereo(CWavePool** pools)
{
    return scaleToFitStereo(pools, false);
}

double CWavePool::makeMean0(int first, int last, bool testOnly)
{
    // An empty range has no mean; 0 keeps the samples as they are.
    if (last < first)
        return 0;
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += samples[size_t(i)];
    const double mean = sum / (last - first + 1);
    if (!testOnly)
        for (int i = first; i <= last; ++i)
            samples[size_t(i)] = float(samples[size_t(i)] - mean);
    return mean;
}

double CWavePool::makeMean0(bool testOnly)
{
    return makeMean0(0, getSize() - 1, testOnly);
}

double CWavePool::getRMS(int first, int last) const
{
    if (last < first)
        return 0;
    const int n = last - first + 1;
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += samples[size_t(i)];
    const double mean = sum / n;
    double sq = 0;
    for (int i = first; i <= last; ++i) {
        const double d = samples[size_t(i)] - mean;
        sq += d * d;
    }
    return std::sqrt(sq / n);
}

double CWavePool::getRMS() const
{
    return getRMS(0, getSize() - 1);
}

QString CWavePool::getWavePoolStToMoText(int mode)
{
    switch (mode) {
    case 0: return QCoreApplication::translate("CWavePool", "linken und rechten Kanal mitteln");
    case 1: return QCoreApplication::translate("CWavePool", "linken Kanal übernehmen");
    case 2: return QCoreApplication::translate("CWavePool", "rechten Kanal übernehmen");
    case 3: return QCoreApplication::translate("CWavePool", "linken und rechten Kanal subtrahieren");
    }
    ERR("CWavePool::getWavePoolStToMoText - Invalid stereo mode");
}

float getWavePoolStToMoSample(const CWavePool* left, const CWavePool* right, int mode, int index)
{
    auto at = [index](const CWavePool* p) {
        return index >= 0 && index < p->getSize() ? (*p)[index] : 0.f;
    };
    switch (mode) {
    case 0: return (at(left) + at(right)) * 0.5f;
    case 1: return at(left);
    case 2: return at(right);
    case 3: return (at(left) - at(right)) * 0.5f;
    }
    ERR("getWavePoolStToMoSample - Invalid stereo mode");
}

namespace {

// out[j] = (a[j] + b[j]) * 0.5f, or (a[j] - b[j]) * 0.5f, for j < count: float operations as
// for single samples, sixteen at a time (built for every processor level).
void halfSumsOrDifferences(const float* a, const float* b, qint64 count, bool difference, float* out)
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        typedef float v16f __attribute__((vector_size(64)));
        qint64 j = 0;
        for (; j + 16 <= count; j += 16) {
            v16f x, y;
            __builtin_memcpy(&x, a + j, sizeof x);
            __builtin_memcpy(&y, b + j, sizeof y);
            const v16f v = (difference ? x - y : x + y) * 0.5f;
            __builtin_memcpy(out + j, &v, sizeof v);
        }
        for (; j < count; ++j)
            out[j] = (difference ? a[j] - b[j] : a[j] + b[j]) * 0.5f;
    });
}

} // namespace

void getWavePoolStToMoSamples(const CWavePool* left, const CWavePool* right, int mode, int first, int n, float* out)
{
    if (mode < 0 || mode > 3)
        ERR("getWavePoolStToMoSamples - Invalid stereo mode");
    const bool useLeft = mode != 2, useRight = mode != 1;
    // Within [lo, hi) every pool used holds the sample; outside, the single-sample rule decides.
    qint64 lo = std::max(first, 0), hi = qint64(first) + n;
    if (useLeft)
        hi = std::min<qint64>(hi, left->getSize());
    if (useRight)
        hi = std::min<qint64>(hi, right->getSize());
    hi = std::max(hi, lo);
    for (qint64 i = first; i < std::min(lo, qint64(first) + n); ++i)
        out[i - first] = getWavePoolStToMoSample(left, right, mode, int(i));
    const float* a = useLeft ? left->data() : nullptr;
    const float* b = useRight ? right->data() : nullptr;
    float* o = out + (lo - first);
    const qint64 count = hi - lo;
    switch (count > 0 ? mode : -1) {
    case 0:
        halfSumsOrDifferences(a + lo, b + lo, count, false, o);
        break;
    case 1:
        std::copy(a + lo, a + hi, o);
        break;
    case 2:
        std::copy(b + lo, b + hi, o);
        break;
    case 3:
        halfSumsOrDifferences(a + lo, b + lo, count, true, o);
        break;
    }
    for (qint64 i = hi; i < qint64(first) + n; ++i)
        out[i - first] = getWavePoolStToMoSample(left, right, mode, int(i));
}

// The sum of samples[0..n-1] taken in their order, as double. Where every sample is a whole
// multiple of 2^-40, the sum of their sizes stays below 2^13 and n <= 8192, every partial sum in
// any order is a multiple of 2^-40 below 2^13, so a double holds it exactly: the sum then runs
// in eight lanes, which gives the same double (an exact zero included: the ordered sum of such
// values is +0 too). Samples of 8- to 24-bit recordings qualify; others take the ordered loop.
// The tests are sums too, which the vector units do without comparisons: the size sum is exact
// while it stays below 2^13 and cannot fall back below once it got there; the rounding error
// |round(t) - t| of t = |v| 2^40 (round(t) = t + 2^52 - 2^52) adds up to 0 exactly when every
// t is whole, and NaN or infinity leave it NaN. Built for every processor level.
double sumOfSamples(const float* samples, int n)
{
    return cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        typedef float v8f __attribute__((vector_size(32)));
        typedef double v8d __attribute__((vector_size(64)));
        typedef long long v8l __attribute__((vector_size(64)));
        if (n % 8 == 0 && n <= 8192) {
            const double scale = 0x1p40, shift = 0x1p52;
            const long long m = ~(1LL << 63);
            const v8l magnitude = {m, m, m, m, m, m, m, m};
            v8d lanes = {}, sizes = {}, errors = {};
            for (int j = 0; j < n; j += 8) {
                v8f f;
                __builtin_memcpy(&f, samples + j, sizeof f);
                const v8d v = __builtin_convertvector(f, v8d);
                const v8d a = (v8d)((v8l)v & magnitude);
                const v8d t = a * scale;
                const v8d d = ((t + shift) - shift) - t;
                errors += (v8d)((v8l)d & magnitude);
                sizes += a;
                lanes += v;
            }
            double size = 0, error = 0, sum = 0;
            for (int l = 0; l < 8; ++l) {
                size += sizes[l];
                error += errors[l];
                sum += lanes[l];
            }
            if (error == 0 && size < 8192)
                return sum;
        }
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += samples[j];
        return sum;
    });
}

short CWavePool::toInt16(float x)
{
    return short(std::clamp(RND(double(x) * 32768.0), -32768, 32767));
}

// ---- Archive forms ----
// A damaged archive (bad counts, a truncated stream, invalid values) leaves the pool empty and
// the archive's status failed; the loader tests CArchive::isOk() afterwards.

namespace {

const int LOAD_CHUNK = 1 << 16;

// Marks the archive damaged and empties the loaded values.
template <class T> void failLoad(CArchive& ar, std::vector<T>& values)
{
    ar.setCorrupt();
    values.clear();
}

} // namespace

void CWavePool::serialize(CArchive& ar)
{
    serInt32(ar, rate);
    int n = getSize();
    serInt32(ar, n);
    if (ar.isStoring()) {
        for (float x : samples)
            serSHORTO(ar, toInt16(x));
        return;
    }
    if (rate < 1 || !ar.acceptLoadCount(n, sizeof(short)))
        return failLoad(ar, samples);
    // The pool grows only as far as values actually arrive, so a forged count on a stream of
    // unknown length cannot make it allocate more than the data delivers.
    samples.clear();
    for (int done = 0; done < n;) {
        const int chunk = std::min(LOAD_CHUNK, n - done);
        samples.resize(size_t(done + chunk));
        for (int i = done; i < done + chunk; ++i) {
            short v = 0;
            serSHORT(ar, v);
            samples[size_t(i)] = fromInt16(v);
        }
        if (!ar.isOk())
            return failLoad(ar, samples);
        done += chunk;
    }
}

void CWavePool::serializeRLE(CArchive& ar, int minRepeat)
{
    serInt32(ar, rate);
    int n = getSize();
    serInt32(ar, n);
    std::vector<short> values;
    if (ar.isStoring()) {
        values.reserve(samples.size());
        for (float x : samples)
            values.push_back(toInt16(x));
        serializeVecRLE(ar, values, minRepeat, serSHORT);
        return;
    }
    serializeVecRLE(ar, values, minRepeat, serSHORT);
    // The sample count is stored twice; the two must agree.
    if (rate < 1 || int(values.size()) != n)
        return failLoad(ar, samples);
    samples.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        samples[i] = fromInt16(values[i]);
}

void encodeRunLength(const std::vector<short>& values, int minRepeat, std::vector<RunLengthArea>& areas)
{
    if (minRepeat <= 1)
        ERR("encodeRunLength - Invalid min-repeat-value");
    areas.clear();
    const int n = int(values.size());
    int covered = -1; // last index already inside an area
    auto addArea = [&areas](int first, int last, bool repeated, short value) {
        RunLengthArea a;
        a.first = first;
        a.last = last;
        a.length = last - first + 1;
        a.repeated = repeated;
        a.value = repeated ? value : 0;
        areas.push_back(a);
    };
    int runStart = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < n && values[size_t(i)] == values[size_t(runStart)])
            continue;
        // The run runStart..i-1 has ended.
        if (i - runStart >= minRepeat) {
            if (covered < runStart - 1)
                addArea(covered + 1, runStart - 1, false, 0);
            addArea(runStart, i - 1, true, values[size_t(runStart)]);
            covered = i - 1;
        }
        runStart = i;
    }
    if (covered < n - 1)
        addArea(covered + 1, n - 1, false, 0);
}

void serializeVecRLE(CArchive& ar, std::vector<short>& values, int minRepeat, void (*serElem)(CArchive&, short&))
{
    if (ar.isStoring()) {
        std::vector<RunLengthArea> areas;
        encodeRunLength(values, minRepeat, areas);
        serInt32O(ar, int(values.size()));
        serInt32O(ar, int(areas.size()));
        for (RunLengthArea& a : areas) {
            serInt32(ar, a.length);
            serBool8(ar, a.repeated);
            if (a.repeated)
                serElem(ar, a.value);
            else
                for (int i = a.first; i <= a.last; ++i)
                    serElem(ar, values[size_t(i)]);
        }
        return;
    }
    int count = 0, areaCount = 0;
    serInt32(ar, count);
    serInt32(ar, areaCount);
    // An area takes at least five bytes (length and flag).
    values.clear();
    if (!ar.acceptLoadCount(count, 0) || !ar.acceptLoadCount(areaCount, 5))
        return failLoad(ar, values);
    // The vector grows area by area; the areas must fill exactly the stated count.
    for (int k = 0; k < areaCount; ++k) {
        int length = 0;
        bool repeated = false;
        serInt32(ar, length);
        serBool8(ar, repeated);
        if (!ar.isOk() || length < 0 || length > count - int(values.size())
            || (!repeated && !ar.acceptLoadCount(length, 1)))
            return failLoad(ar, values);
        const size_t pos = values.size();
        if (repeated) {
            short v = 0;
            serElem(ar, v);
            values.resize(pos + size_t(length), v);
        } else {
            values.resize(pos + size_t(length), 0);
            for (int i = 0; i < length; ++i)
                serElem(ar, values[pos + size_t(i)]);
        }
        if (!ar.isOk())
            return failLoad(ar, values);
    }
    if (int(values.size()) != count)
        failLoad(ar, values);
}
