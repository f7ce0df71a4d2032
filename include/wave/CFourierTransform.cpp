#include "wave/CFourierTransform.h"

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

// Two lanes of doubles; the element-wise operations round exactly like scalar ones.
typedef double v2d __attribute__((vector_size(16)));

inline v2d load2(const double* p)
{
    v2d v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store2(double* p, v2d v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// One butterfly: a <- a + b, b <- (a - b) * w, the product written out as
// (dr wr - di wi, dr wi + di wr).
template <typename V>
inline void butterfly(V& ar, V& ai, V& br, V& bi, V wr, V wi)
{
    V dr = ar - br;
    V di = ai - bi;
    ar = ar + br;
    ai = ai + bi;
    br = dr * wr - di * wi;
    bi = dr * wi + di * wr;
}

// One level of span m over n values.
void levelPass(double* re, double* im, int n, int m, const double* wr, const double* wi)
{
    const int h = m / 2;
    for (int b = 0; b < n; b += m) {
        double* r = re + b;
        double* i = im + b;
        for (int k = 0; k < h; ++k)
            butterfly(r[k], i[k], r[k + h], i[k + h], wr[k], wi[k]);
    }
}

// Two levels at once: span m (factors w1) followed by span m/2 (factors w2) in each half.
void doubleLevelPass(double* re, double* im, int n, int m,
                     const double* w1r, const double* w1i, const double* w2r, const double* w2i)
{
    const int q = m / 4;
    for (int b = 0; b < n; b += m) {
        double* r0 = re + b;
        double* i0 = im + b;
        double* r1 = r0 + q;
        double* i1 = i0 + q;
        double* r2 = r1 + q;
        double* i2 = i1 + q;
        double* r3 = r2 + q;
        double* i3 = i2 + q;
        if (q % 2 == 0) {
            for (int k = 0; k < q; k += 2) {
                v2d a0r = load2(r0 + k), a0i = load2(i0 + k);
                v2d a1r = load2(r1 + k), a1i = load2(i1 + k);
                v2d a2r = load2(r2 + k), a2i = load2(i2 + k);
                v2d a3r = load2(r3 + k), a3i = load2(i3 + k);
                butterfly(a0r, a0i, a2r, a2i, load2(w1r + k), load2(w1i + k));
                butterfly(a1r, a1i, a3r, a3i, load2(w1r + k + q), load2(w1i + k + q));
                const v2d vr = load2(w2r + k), vi = load2(w2i + k);
                butterfly(a0r, a0i, a1r, a1i, vr, vi);
                butterfly(a2r, a2i, a3r, a3i, vr, vi);
                store2(r0 + k, a0r); store2(i0 + k, a0i);
                store2(r1 + k, a1r); store2(i1 + k, a1i);
                store2(r2 + k, a2r); store2(i2 + k, a2i);
                store2(r3 + k, a3r); store2(i3 + k, a3i);
            }
        } else {
            for (int k = 0; k < q; ++k) {
                double a0r = r0[k], a0i = i0[k], a1r = r1[k], a1i = i1[k];
                double a2r = r2[k], a2i = i2[k], a3r = r3[k], a3i = i3[k];
                butterfly(a0r, a0i, a2r, a2i, w1r[k], w1i[k]);
                butterfly(a1r, a1i, a3r, a3i, w1r[k + q], w1i[k + q]);
                butterfly(a0r, a0i, a1r, a1i, w2r[k], w2i[k]);
                butterfly(a2r, a2i, a3r, a3i, w2r[k], w2i[k]);
                r0[k] = a0r; i0[k] = a0i; r1[k] = a1r; i1[k] = a1i;
                r2[k] = a2r; i2[k] = a2i; r3[k] = a3r; i3[k] = a3i;
            }
        }
    }
}

} // namespace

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
    std::vector<double>& w = work.obj();
    if (w.size() < 2 * size_t(m_size))
        w.resize(2 * size_t(m_size));
    double* re = w.data();
    double* im = w.data() + m_size;
    for (int j = 0; j < n; ++j) {
        re[j] = x[size_t(j)].real();
        im[j] = x[size_t(j)].imag();
    }

    const int logN = log2Exact(len);
    int level = m_log2Size - logN; // index of the span-n table
    int m = n;
    while (m >= 4) {
        const int o1 = factors.offset[size_t(level)];
        const int o2 = factors.offset[size_t(level + 1)];
        doubleLevelPass(re, im, n, m, &factors.re[size_t(o1)], &factors.im[size_t(o1)],
                        &factors.re[size_t(o2)], &factors.im[size_t(o2)]);
        m /= 4;
        level += 2;
    }
    if (m == 2) {
        const int o = factors.offset[size_t(level)];
        levelPass(re, im, n, 2, &factors.re[size_t(o)], &factors.im[size_t(o)]);
    }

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
