// Frames built from other frames: channel merges, the stereo filter profile, the
// redistribution of another FFT spectrum's lines onto this grid, frames from a
// frequency table; and the pitch conversions.
#include <algorithm>
#include <cmath>

#include "ERR.h"
#include "numTools.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"
#include "wave/CWaveSpectrum.h"

// Both sources must have this spectrum's line count, or ERR is raised with the caller's message.
// The amplitude is the mean of the two, or their absolute difference, re-encoded. Phase and
// frequency offset are taken from the louder channel, and on equal amplitudes the right channel is
// used. A 0 Hz line gets zero phase and zero offset.
void CWaveSpectrum::mergeChannels(const CSpecSample& left, const CSpecSample& right, CSpecSample& out,
                                  bool difference, const char* failMessage) const
{
    if (left.getSize() != m_numFrqs || right.getSize() != m_numFrqs)
        ERR(failMessage);
    out.setSize(m_numFrqs);
    for (int k = 0; k < m_numFrqs; ++k) {
        const double al = left[k].getAmpl();
        const double ar = right[k].getAmpl();
        CFrqPhase& o = out[k];
        // For example, al = 0.4 and ar = 0.2 give about 0.3 for mono and 0.2 for the difference,
        // within the precision of the 8-bit code.
        o.ampl = encodeRealc8(difference ? std::abs(al - ar) : (al + ar) * 0.5);
        if (m_frqs[size_t(k)] == 0.0) {
            o.phase = CFrqPhase::PHASE_ZERO;
            o.frqOffset = CFrqPhase::OFFSET_ZERO;
        } else {
            const CFrqPhase& louder = al > ar ? left[k] : right[k];
            o.phase = louder.phase;
            o.frqOffset = louder.frqOffset;
        }
    }
}

void CWaveSpectrum::getMonoSample(const CSpecSample& left, const CSpecSample& right, CSpecSample& out) const
{
    mergeChannels(left, right, out, false, "CWaveSpectrum::getMonoSample - Invalid src-sample-sizes");
}

void CWaveSpectrum::getMonoDifSample(const CSpecSample& left, const CSpecSample& right, CSpecSample& out) const
{
    mergeChannels(left, right, out, true, "CWaveSpectrum::getMonoDifSample - Invalid src-sample-sizes");
}

// Each line gets 254 to pass or 0 to block, and 0 Hz lines stay blocked. In mode 2, the
// right-to-left amplitude ratio must lie between minV and maxV taken as decibels. In mode 0, minV
// and maxV are path differences in metres turned into phase through 343 m/s. In any other mode
// they are phases in radians.
void CWaveSpectrum::getStereoFilterProfile(const CSpecSample& left, const CSpecSample& right, int mode,
                                           double minV, double maxV, std::vector<unsigned char>& out) const
{
    if (left.getSize() != m_numFrqs || right.getSize() != m_numFrqs)
        ERR("CWaveSpectrum::getStereoFilterProfile - Invalid src-sample-sizes");
    if (maxV < minV)
        ERR("CWaveSpectrum::getStereoFilterProfile - Max filter-value must be >= min value");
    const unsigned char pass = 254;
    const unsigned char block = 0;
    const double smallestAmpl = 4.881899527578583e-07; // value of the smallest positive amplitude code
    const double speedOfSound = 343.0;
    out.assign(size_t(m_numFrqs), block);
    for (int k = 0; k < m_numFrqs; ++k) {
        const double f = m_frqs[size_t(k)];
        if (f == 0.0)
            continue;
        if (mode == 2) {
            const double al = left[k].getAmpl();
            const double ar = right[k].getAmpl();
            const double ratio = ar / al;
            // Requiring both amplitudes above the smallest code also keeps the ratio away from a
            // division by zero.
            const bool passes = al > smallestAmpl && ar > smallestAmpl && dBToR(minV) <= ratio && ratio <= dBToR(maxV);
            out[size_t(k)] = passes ? pass : block;
            continue;
        }
        double start = minV;
        double end = maxV;
        if (mode == 0) {
            // For example, at f = 343 Hz a path difference of 0.5 m gives 2π·343·0.5/343 = π.
            start = 2 * M_PI * f * minV / speedOfSound;
            end = 2 * M_PI * f * maxV / speedOfSound;
        }
        if (end - start >= 2 * M_PI)
            continue;
        const double d = fmodPos(left[k].getPhase() - right[k].getPhase(), 2 * M_PI);
        const double lo = fmodPos(start, 2 * M_PI);
        const double hi = fmodPos(end, 2 * M_PI);
        // When hi < lo the window wraps past a full turn: with lo = 5.78 and hi = 0.5, a
        // difference of 0.2 passes and 3.0 is blocked.
        const bool passes = hi >= lo ? (lo <= d && d <= hi) : (d >= lo || d <= hi);
        out[size_t(k)] = passes ? pass : block;
    }
}

void CWaveSpectrum::regroupRealFrqs(const CWaveSpectrum* src, const CSpecSample& srcSample, CSpecSample& out,
                                    int smooth) const
{
    if (!m_fftMode)
        ERR("CWaveSpectrum::regroupRealFrqs - this-spectrum is no FFT spectrum");
    if (srcSample.getSize() != src->m_numFrqs)
        ERR("CWaveSpectrum::regroupRealFrqs - invalid src-sample size");
    if (smooth < 0)
        ERR("CWaveSpectrum::regroupRealFrqs - invalid smooth size");

    out.setSize(m_numFrqs);
    for (CFrqPhase& l : out.lines())
        l.ampl = CFrqPhase::AMPL_ZERO;
    if (m_numFrqs == 0)
        return;
    out[0].frqOffset = CFrqPhase::OFFSET_ZERO;
    if (src->m_numFrqs > 0 && src->m_frqs[0] == 0.0)
        out[0].ampl = srcSample[0].ampl;
    // Without a second line there is no grid to place lines on.
    if (!hasFFTGrid())
        return;

    CFilterWindow weights(2 * smooth + 1, CFilterWindow::Gauss, 2.0);
    weights.normSum1();
    std::vector<double> offsetSum(size_t(m_numFrqs), 0.0);
    std::vector<double> weightSum(size_t(m_numFrqs), 0.0);
    for (int i = 0; i < src->m_numFrqs; ++i) {
        if (src->m_frqs[size_t(i)] == 0.0)
            continue;
        const double a = srcSample[i].getAmpl();
        const double r = src->m_frqs[size_t(i)] + srcSample[i].getFrqOffset();
        const int c = fftLineOf(r);
        for (int j = -smooth; j <= smooth; ++j) {
            const int t = c + j;
            if (t < 1 || t >= m_numFrqs)
                continue;
            const double w = weights[j + smooth] * a;
            CFrqPhase& o = out[t];
            // The sum is re-encoded after every addition, so it is quantized at each step.
            o.ampl = encodeRealc8(o.getAmpl() + w);
            offsetSum[size_t(t)] += (r - m_frqs[size_t(t)]) * w;
            weightSum[size_t(t)] += w;
        }
    }
    // A line that received no weight keeps a zero offset, which also avoids dividing by zero.
    for (int t = 1; t < m_numFrqs; ++t)
        out[t].frqOffset = weightSum[size_t(t)] > 0 ? encodeReal16(1, offsetSum[size_t(t)] / weightSum[size_t(t)])
                                                    : CFrqPhase::OFFSET_ZERO;
}

// The two vectors are paired by index. Frequencies outside (0, getMaxFrq()], NaN included, are
// skipped. When two entries land on the same line, the later one overwrites the earlier.
void CWaveSpectrum::buildFrqTabSample(const std::vector<double>& frqs, const std::vector<double>& ampls,
                                      CSpecSample& out) const
{
    if (frqs.size() != ampls.size())
        ERR("CWaveSpectrum::buildFrqTabSample - invalid vector sizes");
    out.setSize(m_numFrqs);
    for (CFrqPhase& l : out.lines())
        l = CFrqPhase();
    const double top = getMaxFrq();
    for (size_t e = 0; e < frqs.size(); ++e) {
        const double f = frqs[e];
        if (!(f > 0 && f <= top))
            continue;
        const int c = (m_fftMode && hasFFTGrid()) ? std::clamp(fftLineOf(f), 1, m_numFrqs - 1) : getNearestFrqInd(f);
        out[c].setAmpl(ampls[e]);
        out[c].setFrqOffset(f - m_frqs[size_t(c)]);
    }
}

// Pitch 69 sounds at stdFrq, and 12 steps double the frequency: with stdFrq 440, pitch 81 gives
// 880 Hz and pitch 57 gives 220 Hz.
double pitchToFrq(double stdFrq, double pitch)
{
    return stdFrq * std::pow(2.0, (pitch - 69) / 12);
}

// This is the inverse of pitchToFrq, so 880 Hz at stdFrq 440 gives 81. A frequency of 0 gives
// minus infinity.
double frqToPitch(double stdFrq, double frq)
{
    // As 69 + 12 * logBase(2, frq / stdFrq), with the logarithm of 2 taken once: the profiles
    // call this for every line of every frame.
    static const double ln2 = std::log(2.0);
    return 69 + 12 * (std::log(frq / stdFrq) / ln2);
}

// For example, 12 gives 2, -12 gives 0.5 and 7 gives about 1.498.
double pitchShiftToFrqFact(double semitones)
{
    return std::pow(2.0, semitones / 12);
}
