#pragma once
// Radix-2 FFT of complex double vectors whose length is a power of two: forward scaled
// by 1/n, inverse unscaled. One engine serves every power-of-two length up to its size
// and may be used from several threads at once.
#include <complex>
#include <vector>

#include "wave/CThreadObjCache.h"

class CFourierTransform {
public:
    explicit CFourierTransform(int n);
    virtual ~CFourierTransform() = default;

    int getSize() const { return m_size; }

    // Fills the factor tables again for the engine size.
    void calcAlphas();

    // Forward transform in place. A length that is not a power of two or exceeds the
    // engine size zeroes the vector and returns false.
    bool calcFFT(std::vector<std::complex<double>>& x);
    // Inverse transform in place; same conditions.
    bool calcInvFFT(std::vector<std::complex<double>>& x);

    // Forward transform of the n real values in (n a power of two up to the engine size):
    // coefficients 0..count-1 (count <= n) into re and im, bit for bit those of calcFFT on
    // the values with imaginary parts 0. Below a quarter of n the last two levels compute
    // only the sums that reach the wanted coefficients. False, writing nothing, for a
    // length or count out of range.
    bool calcFFTOfReal(const double* in, int n, int count, double* re, double* im);

    // Forward factors e^(-2 pi i k / N), k = 0..N/2-1, and the inverse ones e^(+2 pi i k / N).
    const std::vector<std::complex<double>>& getAlphas() const { return m_alphas; }
    const std::vector<std::complex<double>>& getInvAlphas() const { return m_invAlphas; }

private:
    // Per-level factor tables in split form: for a butterfly span m the m/2 factors
    // alphas[k * N / m] lie contiguously, so no level reads the table with a stride.
    struct LevelFactors {
        std::vector<double> re;
        std::vector<double> im;
        std::vector<int> offset; // start of level m = N >> l at offset[l]
    };

    bool transform(std::vector<std::complex<double>>& x, const LevelFactors& factors, bool forward);
    void runLevels(double* re, double* im, int n, const LevelFactors& factors, int lowest) const;
    // The thread's work area w grown to 2 N doubles: the real parts first, the imaginary ones from N on.
    double* workArea(std::vector<double>& w) const;
    static void fillLevels(const std::vector<std::complex<double>>& table, int size, LevelFactors& out);

    int m_size;
    int m_log2Size;
    std::vector<std::complex<double>> m_alphas;
    std::vector<std::complex<double>> m_invAlphas;
    LevelFactors m_fwdLevels;
    LevelFactors m_invLevels;
    std::vector<int> m_bitRev; // bit reversal of log2(N) bits
    // Work area per thread: the real parts in the first N doubles, the imaginary parts after them.
    CThreadObjCache<std::vector<double>> m_scratch{60};
};
