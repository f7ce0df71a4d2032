#include "wave/CFourierTransform.h"

#include "wave/cpuLevel.h"

#include <algorithm>
#include <cmath>

// The transform is a decimation in frequency: a butterfly of span m turns the pair
// (u, v) = (a[k], a[k + m/2]) into (u + v, (u - v) * e^(-2 pi i k / m)). It runs in place
// on the real and imaginary parts kept apart in the thread's work area, two levels per
// pass over the data where possible, and leaves the result in bit-reversed order, which
// the copy back into the caller's vector undoes. Every output is formed by exactly the
// same sums, differences and products as in the textbook recursion that copies each
// level into a scratch vector; only the places where the values are kept differ.

namespace {

bool isPowerOfTwo(size_t n)
{
    return n >= 1 && (n & (n - 1)) == 0;
}

int log2Exact(size_t n)
{
    int l = 0;
    while ((size_t(1) << l) < n)
        ++l;
    return l;
}

// Vectors of doubles; element-wise operations round exactly like scalar ones.
typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));

#define MRV_FFT_INLINE inline __attribute__((always_inline))

// Loads and stores take references: vectors wider than the default build's registers
// must not pass by value between functions built for different processors.
template <typename V>
MRV_FFT_INLINE void load(V& v, const double* p)
{
    __builtin_memcpy(&v, p, sizeof v);
}

template <typename V>
MRV_FFT_INLINE void store(double* p, const V& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// One butterfly: a <- a + b, b <- (a - b) * w, the product written out as
// (dr wr - di wi, dr wi + di wr).
template <typename V>
MRV_FFT_INLINE void butterfly(V& ar, V& ai, V& br, V& bi, const V& wr, const V& wi)
{
    V dr = ar - br;
    V di = ai - bi;
    ar = ar + br;
    ai = ai + bi;
    br = dr * wr - di * wi;
    bi = dr * wi + di * wr;
}

// One level of span m over n values.
MRV_FFT_INLINE void levelPass(double* re, double* im, int n, int m, const double* wr, const double* wi)
{
    const int h = m / 2;
    for (int b = 0; b < n; b += m) {
        double* r = re + b;
        double* i = im + b;
        for (int k = 0; k < h; ++k)
            butterfly(r[k], i[k], r[k + h], i[k + h], wr[k], wi[k]);
    }
}

// Two levels at once on the vectors of type V (W lanes; q a multiple of W): span m = 4 q
// (factors w1) followed by span m/2 (factors w2) in each half.
template <typename V, int W>
MRV_FFT_INLINE void doubleLevelBlock(double* r0, double* i0, int q, const double* w1r, const double* w1i,
                                     const double* w2r, const double* w2i)
{
    double* r1 = r0 + q;
    double* i1 = i0 + q;
    double* r2 = r1 + q;
    double* i2 = i1 + q;
    double* r3 = r2 + q;
    double* i3 = i2 + q;
    for (int k = 0; k < q; k += W) {
        V a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, ur, ui, vr, vi;
        load(a0r, r0 + k), load(a0i, i0 + k), load(a1r, r1 + k), load(a1i, i1 + k);
        load(a2r, r2 + k), load(a2i, i2 + k), load(a3r, r3 + k), load(a3i, i3 + k);
        load(ur, w1r + k), load(ui, w1i + k);
        butterfly(a0r, a0i, a2r, a2i, ur, ui);
        load(ur, w1r + k + q), load(ui, w1i + k + q);
        butterfly(a1r, a1i, a3r, a3i, ur, ui);
        load(vr, w2r + k), load(vi, w2i + k);
        butterfly(a0r, a0i, a1r, a1i, vr, vi);
        butterfly(a2r, a2i, a3r, a3i, vr, vi);
        store(r0 + k, a0r);
        store(i0 + k, a0i);
        store(r1 + k, a1r);
        store(i1 + k, a1i);
        store(r2 + k, a2r);
        store(i2 + k, a2i);
        store(r3 + k, a3r);
        store(i3 + k, a3i);
    }
}

MRV_FFT_INLINE void doubleLevelPass(double* re, double* im, int n, int m, const double* w1r, const double* w1i,
                                    const double* w2r, const double* w2i)
{
    const int q = m / 4;
    for (int b = 0; b < n; b += m) {
        if (q % 8 == 0)
            doubleLevelBlock<v8d, 8>(re + b, im + b, q, w1r, w1i, w2r, w2i);
        else if (q % 4 == 0)
            doubleLevelBlock<v4d, 4>(re + b, im + b, q, w1r, w1i, w2r, w2i);
        else if (q % 2 == 0)
            doubleLevelBlock<v2d, 2>(re + b, im + b, q, w1r, w1i, w2r, w2i);
        else
            doubleLevelBlock<double, 1>(re + b, im + b, q, w1r, w1i, w2r, w2i);
    }
}

} // namespace

// The levels of span n down to span `lowest`, two at a time where possible; the factors of
// span m lie at level l with m = N >> l. The builds for the wider processor levels run the same
// operations on up to eight values at once.
void CFourierTransform::runLevels(double* re, double* im, int n, const LevelFactors& factors, int lowest) const
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        int level = m_log2Size - log2Exact(size_t(n)); // index of the span-n table
        int m = n;
        while (m >= 2 * lowest) {
            const int o1 = factors.offset[size_t(level)];
            const int o2 = factors.offset[size_t(level + 1)];
            doubleLevelPass(re, im, n, m, &factors.re[size_t(o1)], &factors.im[size_t(o1)], &factors.re[size_t(o2)],
                            &factors.im[size_t(o2)]);
            m /= 4;
            level += 2;
        }
        if (m >= lowest) {
            const int o = factors.offset[size_t(level)];
            levelPass(re, im, n, m, &factors.re[size_t(o)], &factors.im[size_t(o)]);
        }
    });
}

CFourierTransform::CFourierTransform(int n)
{
    m_size = 2;
    if (n >= 3)
        while (m_size < n)
            m_size *= 2;
    m_log2Size = log2Exact(size_t(m_size));
    calcAlphas();
}

void CFourierTransform::calcAlphas()
{
    const int half = m_size / 2;
    m_alphas.resize(size_t(half));
    m_invAlphas.resize(size_t(half));
    for (int k = 0; k < half; ++k) {
        const double a = 2.0 * M_PI * k / m_size;
        m_alphas[size_t(k)] = std::complex<double>(std::cos(a), -std::sin(a));
        m_invAlphas[size_t(k)] = std::complex<double>(std::cos(a), std::sin(a));
    }
    fillLevels(m_alphas, m_size, m_fwdLevels);
    fillLevels(m_invAlphas, m_size, m_invLevels);

    m_bitRev.assign(size_t(m_size), 0);
    for (int j = 0; j < m_size; ++j) {
        int r = 0;
        for (int b = 0; b < m_log2Size; ++b)
            if (j & (1 << b))
                r |= 1 << (m_log2Size - 1 - b);
        m_bitRev[size_t(j)] = r;
    }
}

void CFourierTransform::fillLevels(const std::vector<std::complex<double>>& table, int size, LevelFactors& out)
{
    out.re.clear();
    out.im.clear();
    out.offset.clear();
    for (int m = size; m >= 2; m /= 2) {
        out.offset.push_back(int(out.re.size()));
        const int step = size / m;
        for (int k = 0; k < m / 2; ++k) {
            out.re.push_back(table[size_t(k * step)].real());
            out.im.push_back(table[size_t(k * step)].imag());
        }
    }
}

bool CFourierTransform::calcFFT(std::vector<std::complex<double>>& x)
{
    return transform(x, m_fwdLevels, true);
}

bool CFourierTransform::calcInvFFT(std::vector<std::complex<double>>& x)
{
    return transform(x, m_invLevels, false);
}

double* CFourierTransform::workArea(std::vector<double>& w) const
{
    if (w.size() < 2 * size_t(m_size))
        w.resize(2 * size_t(m_size));
    return w.data();
}

bool CFourierTransform::calcFFTOfReal(const double* in, int n, int count, double* outRe, double* outIm)
{
    if (n < 1 || !isPowerOfTwo(size_t(n)) || n > m_size || count < 0 || count > n)
        return false;
    auto work = m_scratch.take();
    double* re = workArea(work.obj());
    double* im = re + m_size;
    std::copy(in, in + n, re);
    std::fill(im, im + n, 0.0);

    const int shift = m_log2Size - log2Exact(size_t(n));
    const double scale = 1.0 / n;
    if (count > n / 4) {
        runLevels(re, im, n, m_fwdLevels, 2);
        for (int k = 0; k < count; ++k) {
            const int s = m_bitRev[size_t(k)] >> shift;
            outRe[k] = re[s] * scale;
            outIm[k] = im[s] * scale;
        }
        return true;
    }
    // Coefficient k < n/4 lies at the start of a group of four after the levels of span 8 and
    // up; the levels of span 4 and 2 only add the group up there: (a0 + a2) + (a1 + a3).
    runLevels(re, im, n, m_fwdLevels, 8);
    for (int k = 0; k < count; ++k) {
        const int g = m_bitRev[size_t(k)] >> shift;
        outRe[k] = ((re[g] + re[g + 2]) + (re[g + 1] + re[g + 3])) * scale;
        outIm[k] = ((im[g] + im[g + 2]) + (im[g + 1] + im[g + 3])) * scale;
    }
    return true;
}

bool CFourierTransform::transform(std::vector<std::complex<double>>& x, const LevelFactors& factors, bool forward)
{
    const size_t len = x.size();
    if (!isPowerOfTwo(len) || len > size_t(m_size)) {
        for (auto& v : x)
            v = 0.0;
        return false;
    }
    const int n = int(len);
    if (n == 1)
        return true;

    auto work = m_scratch.take();
    double* re = workArea(work.obj());
    double* im = re + m_size;
    for (int j = 0; j < n; ++j) {
        re[j] = x[size_t(j)].real();
        im[j] = x[size_t(j)].imag();
    }

    const int logN = log2Exact(len);
    runLevels(re, im, n, factors, 2);

    // Undo the bit reversal while copying back; the forward scaling by 1/n is exact
    // as a product because n is a power of two.
    const int shift = m_log2Size - logN;
    const double scale = forward ? 1.0 / n : 1.0;
    for (int j = 0; j < n; ++j) {
        const int s = m_bitRev[size_t(j)] >> shift;
        x[size_t(j)] = forward ? std::complex<double>(re[s] * scale, im[s] * scale)
                               : std::complex<double>(re[s], im[s]);
    }
    return true;
}
