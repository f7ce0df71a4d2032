// Filling frames from the Fourier transform and back, real frequency offsets from the
// phase advance between frames, and exact frame times.
#include <algorithm>
#include <cmath>

#include "ERR.h"
#include "numTools.h"
#include "parallelLoop.h"
#include "valueCodes.h"
#include "wave/CThreadObjCache.h"
#include "wave/CWaveSpectrum.h"
#include "wave/coefficientCodes.h"
#include "wave/phaseTurn.h"

namespace {

// The frame steps of a spectrum in whole source samples: each pair of neighbouring
// frames points into the list of distinct steps.
struct FrameStepTable {
    int count = 0;
    std::vector<double> dts;
    std::vector<int> stepIdx;
    std::vector<unsigned short> codes; // offset codes per line, step and phase difference
};

CThreadObjCache<FrameStepTable> g_frameStepCache(60);

// Offset code of a line of grid frequency f whose phase turned by p (in (-pi, pi])
// more than a steady partial at f would in dt seconds. The measured deviation d is
// taken from the alias that keeps the real frequency above 0; the offset is -d.
unsigned short offsetCodeOfPhaseTurn(double f, double p, double dt)
{
    double d = p / (2 * M_PI) / dt;
    if (d >= f)
        d = (p - 2 * M_PI) / (2 * M_PI) / dt;
    return encodeReal16(1, -d);
}

// Offset code of a line of grid frequency f from its phases in two frames dt seconds apart.
unsigned short offsetCodeBetween(const CFrqPhase& a, const CFrqPhase& b, double f, double dt)
{
    const double pa = a.getPhase();
    const double pb = b.getPhase();
    return offsetCodeOfPhaseTurn(f, normPhaseQuick(pb - (pa - 2 * M_PI * f * dt)), dt);
}

// The first of the two frames, step apart, whose phases give frame i's frequency offsets: i
// itself, or where no frame follows at that distance the one before; -1 where neither exists.
int firstOfPair(int i, int step, int numFrames)
{
    if (i + step < numFrames)
        return i;
    return i >= step ? i - step : -1;
}

// Steps between neighbouring frames in whole source samples (exact times where set).
void buildFrameStepTable(const CWaveSpectrum& spec, FrameStepTable& tab)
{
    const int n = spec.getNumSamples();
    const double sampleTick = 1.0 / spec.getWaveRate();
    std::vector<int> steps(size_t(n - 1));
    for (int j = 0; j + 1 < n; ++j)
        steps[size_t(j)] = RND((spec.getSampleTime(j + 1) - spec.getSampleTime(j)) / sampleTick);
    const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    tab.count = *hi - *lo + 1;
    tab.dts.resize(size_t(tab.count));
    for (int c = 0; c < tab.count; ++c)
        tab.dts[size_t(c)] = (*lo + c) * sampleTick;
    tab.stepIdx.resize(steps.size());
    for (size_t j = 0; j < steps.size(); ++j)
        tab.stepIdx[j] = steps[j] - *lo;
}

unsigned char phaseDiff(unsigned char a, unsigned char b)
{
    return REAL8_OP2_VALUE[2][CODE_OP_DIFF][a][b];
}

} // namespace

void CWaveSpectrum::fillFromFFT(CSpecSample& s, const std::vector<std::complex<double>>& X, int n) const
{
    if (n < 0)
        n = int(X.size());
    // Values the transform lacks read as 0.
    const size_t used = size_t(std::max(n / 2 + 1, 1));
    std::vector<double> re(used), im(used);
    for (size_t k = 0; k < std::min(used, X.size()); ++k) {
        re[k] = X[k].real();
        im[k] = X[k].imag();
    }
    fillFromFFT(s, re.data(), im.data(), n, n == int(X.size()));
}

void CWaveSpectrum::fillFromFFT(CSpecSample& s, const double* re, const double* im, int n, bool whole) const
{
    const int h = n / 2;
    if (s.getSize() != h + 1)
        ERR("CWaveSpectrum::fillFromFFT - Invalid sample size");

    CFrqPhase& dc = s[0];
    dc.ampl = encodeRealc8(re[0]);
    dc.phase = CFrqPhase::PHASE_ZERO;
    if (h > 1) {
        encodeCoefficients(re + 1, im + 1, h - 1, &s[1].ampl, &s[1].phase, sizeof(CFrqPhase));
        for (int k = 1; k < h; ++k)
            s[k].phase = phaseDiff(s[k].phase, m_ph0Shifts[size_t(k)]);
    }
    if (h < 1)
        return;
    CFrqPhase& top = s[h];
    double psi = RAD(-90);
    if (whole) {
        top.ampl = encodeRealc8(std::abs(re[h]));
        if (!(re[h] > 0))
            psi = RAD(90);
    } else {
        top.ampl = CFrqPhase::AMPL_ZERO;
    }
    top.phase = phaseDiff(encodeReal8(2, psi), m_ph0Shifts[size_t(h)]);
}

void CWaveSpectrum::fillValuesForIFFT(const CSpecSample& s, std::vector<std::complex<double>>& out) const
{
    const int m = s.getSize();
    const int n = 2 * (m - 1);
    out.resize(size_t(std::max(n, 0)));
    if (m < 2)
        return;
    auto phaseAtStart = [&](int k) { return REAL8_VALUE[2][getPhase0(s, k)]; };
    out[0] = {s[0].getAmpl(), 0.0};
    for (int k = 1; k <= m - 2; ++k) {
        const double d = s[k].getAmpl() / 2;
        const double theta = phaseAtStart(k);
        out[size_t(k)] = {-d * std::sin(theta), -d * std::cos(theta)};
        out[size_t(n - k)] = std::conj(out[size_t(k)]);
    }
    const double a = s[m - 1].getAmpl();
    out[size_t(m - 1)] = {phaseAtStart(m - 1) < 0 ? a : -a, 0.0};
}

void CWaveSpectrum::calcRealFrqOffset(int i, int k, int step)
{
    CFrqPhase& target = m_samples[size_t(i)][k];
    const double f = m_frqs[size_t(k)];
    const int a = firstOfPair(i, step, m_numSamples);
    const int b = a + step;
    if (a < 0 || f == 0.0) {
        target.frqOffset = CFrqPhase::OFFSET_ZERO;
        return;
    }
    const double dt = getSampleTime(b) - getSampleTime(a);
    target.frqOffset = offsetCodeBetween(m_samples[size_t(a)][k], m_samples[size_t(b)][k], f, dt);
}

void CWaveSpectrum::calcRealFrqOffsets(int i)
{
    // calcRealFrqOffset for every line, with the partner frame and time step found once.
    CSpecSample& frame = m_samples[size_t(i)];
    const int a = firstOfPair(i, 1, m_numSamples);
    if (a < 0) {
        for (int k = 0; k < m_numFrqs; ++k)
            frame[k].frqOffset = CFrqPhase::OFFSET_ZERO;
        return;
    }
    const CSpecSample& first = m_samples[size_t(a)];
    const CSpecSample& second = m_samples[size_t(a + 1)];
    const double dt = getSampleTime(a + 1) - getSampleTime(a);
    for (int k = 0; k < m_numFrqs; ++k) {
        const double f = m_frqs[size_t(k)];
        frame[k].frqOffset = f == 0.0 ? CFrqPhase::OFFSET_ZERO : offsetCodeBetween(first[k], second[k], f, dt);
    }
}

void CWaveSpectrum::calcRealFrqOffsetsLine(int k, bool rebuild)
{
    calcRealFrqOffsetsBand(k, k, rebuild);
}

void CWaveSpectrum::calcAllRealFrqOffsets()
{
    // Bands of neighbouring lines share the cache lines of each frame (128 lines: eight cache
    // lines per frame, and the band's code table, 128 x 3 x 256 codes, stays in the second-level
    // cache); bands are independent, so they run in parallel, each starting its thread's step
    // table anew.
    const int bandWidth = 128;
    // The parallel loop hands memory running out in a band to the caller as std::bad_alloc.
    const int numBands = (m_numFrqs + bandWidth - 1) / bandWidth;
    parallelLoop(0, numBands - 1, [this](int band) {
        const int k0 = band * bandWidth;
        calcRealFrqOffsetsBand(k0, std::min(k0 + bandWidth, m_numFrqs) - 1, true);
    });
}

void CWaveSpectrum::calcRealFrqOffsetsBand(int k0, int k1, bool rebuild)
{
    if (m_numSamples == 0 || k1 < k0)
        return;
    if (m_numSamples == 1) {
        for (int k = k0; k <= k1; ++k)
            m_samples[0][k].frqOffset = CFrqPhase::OFFSET_ZERO;
        return;
    }
    auto scratch = g_frameStepCache.take();
    FrameStepTable& tab = scratch.obj();
    if (scratch.isNew() || rebuild)
        buildFrameStepTable(*this, tab);

    // Per line and frame step: the offset code of every phase difference code.
    const int lines = k1 - k0 + 1;
    const size_t perLine = size_t(tab.count) * 256;
    tab.codes.resize(perLine * size_t(lines));
    for (int k = k0; k <= k1; ++k) {
        unsigned short* codes = &tab.codes[perLine * size_t(k - k0)];
        const double f = m_frqs[size_t(k)];
        for (int c = 0; c < tab.count; ++c) {
            const double dt = tab.dts[size_t(c)];
            for (int q = 0; q < 256; ++q) {
                // A line at 0 Hz has no phase advance to measure.
                codes[c * 256 + q] =
                    f == 0.0 ? CFrqPhase::OFFSET_ZERO
                             : offsetCodeOfPhaseTurn(f, normPhaseQuick(2 * M_PI * f * dt + REAL8_VALUE[2][q]), dt);
            }
        }
    }
    // Every frame is a block of its own, too far from the one before for the processor to
    // fetch it ahead by itself: the band's part of a frame a few frames on is asked for early.
    const int ahead = 6;
    const size_t bandBytes = size_t(k1 - k0 + 1) * sizeof(CFrqPhase);
    for (int j = 0; j + 1 < m_numSamples; ++j) {
        if (j + ahead < m_numSamples) {
            const char* later = reinterpret_cast<const char*>(&m_samples[size_t(j + ahead)][k0]);
            for (size_t o = 0; o < bandBytes; o += 64)
                __builtin_prefetch(later + o, 1);
        }
        CSpecSample& a = m_samples[size_t(j)];
        const CSpecSample& b = m_samples[size_t(j + 1)];
        const unsigned short* codes = &tab.codes[size_t(tab.stepIdx[size_t(j)]) * 256];
        for (int k = k0; k <= k1; ++k, codes += perLine)
            a[k].frqOffset = codes[phaseDiff(b[k].phase, a[k].phase)];
    }
    CSpecSample& lastFrame = m_samples[size_t(m_numSamples - 1)];
    const CSpecSample& beforeLast = m_samples[size_t(m_numSamples - 2)];
    for (int k = k0; k <= k1; ++k)
        lastFrame[k].frqOffset = beforeLast[k].frqOffset;
}

void CWaveSpectrum::calcRealFrqOffsetsMultLine(int k)
{
    if (m_numSamples == 0)
        return;
    const int m = std::max(m_effFrqLineMults[size_t(k)], 1);
    for (int b = 0;; b += m) {
        calcRealFrqOffset(b, k, m);
        const unsigned short code = m_samples[size_t(b)][k].frqOffset;
        for (int j = b + 1; j < std::min(b + m, m_numSamples); ++j)
            m_samples[size_t(j)][k].frqOffset = code;
        if (b + m >= m_numSamples)
            break;
    }
}

double CWaveSpectrum::getRealFrq(int i, int k) const
{
    return m_frqs[size_t(k)] + m_samples[size_t(i)][k].getFrqOffset();
}

double CWaveSpectrum::calcExactSampleTime(int i) const
{
    return double(RND(m_waveRate * (i * (1.0 / m_sampleRate)))) / m_waveRate;
}

void CWaveSpectrum::adaptExactSampleTimes(int first, int last)
{
    if (last < 0)
        last = m_numSamples - 1;
    for (int i = first; i <= last; ++i)
        m_samples[size_t(i)].setExactTime(calcExactSampleTime(i));
}
