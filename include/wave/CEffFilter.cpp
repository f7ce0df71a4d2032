#include "wave/CEffFilter.h"

#include "ERR.h"

void CEffFilter::init(int vecSize, int halfWidth, double base, bool excludeCentre)
{
    if (vecSize <= 1)
        ERR("CEffFilter::init - Vector size must be >= 2");
    if (halfWidth <= 0)
        ERR("CEffFilter::init - Filter size must be >= 1");
    if (base <= 0)
        ERR("CEffFilter::init - Filter exp must be > 0.0");
    m_vecSize = vecSize;
    m_halfWidth = halfWidth;
    m_base = base;
    m_excludeCentre = excludeCentre;

    const int h = halfWidth;
    m_kernel.init(2 * h + 1, CFilterWindow::Exponential, base);
    // Neighbours at distance 1 weigh exactly 1.
    m_kernel.scale(1.0 / m_kernel[h - 1]);
    m_centreWeight = m_kernel[h];
    m_edgeWeight = m_kernel[0];

    const std::vector<double> ones(size_t(vecSize), 1.0);
    m_norm.assign(size_t(vecSize), 0.0);
    runningSums(ones.data(), m_norm.data());
    m_initialised = true;
}

void CEffFilter::filter(const std::vector<double>& in, std::vector<double>& out) const
{
    if (!m_initialised)
        ERR("CEffFilter::filter - Not init");
    out.resize(size_t(m_vecSize));
    runningSums(in.data(), out.data());
    for (int i = 0; i < m_vecSize; ++i)
        out[size_t(i)] /= m_norm[size_t(i)];
}

// out[i] = L(i) + R(i): the weighted sums of the neighbours left of i (with the centre
// unless excluded) and right of i. Each sum moves one position on by dividing or
// multiplying by the base and adding or removing the term at the edge of the reach.
void CEffFilter::runningSums(const double* x, double* out) const
{
    const int n = m_vecSize;
    const int h = m_halfWidth;
    double right = 0.0;
    for (int k = 1; k <= h && k < n; ++k)
        right += m_kernel[h + k] * x[k];
    double left = m_excludeCentre ? 0.0 : m_centreWeight * x[0];
    for (int i = 0;; ++i) {
        out[i] = left + right;
        if (i + 1 >= n)
            break;
        right = (right - x[i + 1]) * m_base;
        if (i + h + 1 < n)
            right += m_edgeWeight * x[i + h + 1];
        if (i - h >= 0)
            left -= m_edgeWeight * x[i - h];
        left /= m_base;
        left += m_excludeCentre ? x[i] : m_centreWeight * x[i + 1];
    }
}
