/*
 * Encodes and decodes spectral line values through the value code tables and applies per-frame
 * operations over every line: clearing, scaling, copying amplitudes in and out, normalization and
 * the Euclidean norm.
 */
#include "wave/CSpecSample.h"

#include <cmath>

#include "ERR.h"
#include "valueCodes.h"

void CFrqPhase::setAmpl(double a) { ampl = encodeRealc8(a); }
void CFrqPhase::setPhase(double p) { phase = encodeReal8(2, p); }
void CFrqPhase::setFrqOffset(double hz) { frqOffset = encodeReal16(1, hz); }

void CFrqPhase::clear(bool clearAmpl, bool clearPhase, bool clearOffset)
{
    if (clearAmpl)
        ampl = AMPL_ZERO;
    if (clearPhase)
        phase = PHASE_ZERO;
    if (clearOffset)
        frqOffset = OFFSET_ZERO;
}

void CSpecSample::clear(bool ampl, bool phase, bool offset)
{
    for (CFrqPhase& l : m_lines)
        l.clear(ampl, phase, offset);
}

void CSpecSample::scaleAmpl(double f)
{
    for (CFrqPhase& l : m_lines)
        l.setAmpl(l.getAmpl() * f);
}

void CSpecSample::setAmpl(const std::vector<double>& a)
{
    if (a.size() != m_lines.size())
        ERR("CSpecSample::setAmpl - Invalid vector size");
    for (size_t k = 0; k < a.size(); ++k)
        m_lines[k].setAmpl(a[k]);
}

void CSpecSample::getAmpl(std::vector<double>& a) const
{
    a.resize(m_lines.size());
    for (size_t k = 0; k < a.size(); ++k)
        a[k] = m_lines[k].getAmpl();
}

void CSpecSample::normalize()
{
    const int n = getSize();
    if (n == 0)
        return;
    double norm = ::abs(*this);
    if (norm < 1e-9) {
        for (int k = 0; k < n; ++k) {
            // For n = 1 the single line is 1; n = 2 gives 0, 1; n = 3 gives 0, 1, 0; n = 4 gives
            // 0, 1, 1, 0. So at least one line is 1 and the norm is no longer near zero.
            const bool edge = n >= 2 && (k == 0 || (n >= 3 && k == n - 1));
            m_lines[size_t(k)].setAmpl(edge ? 0.0 : 1.0);
        }
        norm = ::abs(*this);
    }
    scaleAmpl(1.0 / norm);
}

void CSpecSample::copyFrom(const CSpecSample& src)
{
    if (src.m_lines.size() != m_lines.size())
        ERR("CSpecSample::copyFrom - Invalid sizes");
    // The whole line vector is copied once sizes match; m_exactTime stays unchanged.
    m_lines = src.m_lines;
}

void CSpecSample::copyAmplFrom(const CSpecSample& src)
{
    if (src.m_lines.size() != m_lines.size())
        ERR("CSpecSample::copyAmplFrom - Invalid sizes");
    // Copies the raw amplitude code, with no decode and re-encode.
    for (size_t k = 0; k < m_lines.size(); ++k)
        m_lines[k].ampl = src.m_lines[k].ampl;
}

double abs(const CSpecSample& s)
{
    double sum = 0.0;
    for (const CFrqPhase& l : s.lines()) {
        const double a = l.getAmpl();
        sum += a * a;
    }
    return std::sqrt(sum);
}
