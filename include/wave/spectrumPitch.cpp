// Pitch measures, per-line weight tables and the pitch shift of spectra.
#include "wave/spectrumPitch.h"

#include <algorithm>
#include <cmath>

#include "ERR.h"
#include "numTools.h"
#include "statTools.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"
#include "wave/CFrqEnvelope.h"

namespace {

// Offsets of shifted lines are coded on +-60 Hz; setFrqOffset clamps to the end codes.
struct ShiftLines {
    // Amplitude per target line; all are 0 after reset, so a line that no shifted line reaches
    // ends silent.
    std::vector<double> ampl;
    // Raw phase codes, initialised from the frame so that an unreached line keeps its old phase.
    std::vector<unsigned char> phase;
    // Frequency offset per target line; after take it is the shifted peak frequency minus the
    // target line's grid frequency.
    std::vector<double> offset;
    // Stereo: the line came from the quieter channel and follows the louder one's phase.
    std::vector<char> marked;
    // For a marked line, the quieter channel's phase minus the louder one's, both taken at the
    // origin line.
    std::vector<double> phaseDiff;

    void reset(const CSpecSample& s)
    {
        const size_t n = size_t(s.getSize());
        ampl.assign(n, 0.0);
        phase.resize(n);
        offset.resize(n);
        for (size_t k = 0; k < n; ++k) {
            phase[k] = s[int(k)].phase;
            offset[k] = s[int(k)].getFrqOffset();
        }
        marked.assign(n, 0);
        phaseDiff.assign(n, 0.0);
    }

    // Line j of s moves to line t carrying the shifted peak frequency u.
    bool take(const CSpecSample& s, int j, int t, double u, double gridFrq)
    {
        // Keeps the loudest line arriving at t; the strict > makes a tie keep the earlier arrival
        // and rejects zero and NaN amplitudes.
        const double a = s[j].getAmpl();
        if (!(a > ampl[size_t(t)]))
            return false;
        ampl[size_t(t)] = a;
        phase[size_t(t)] = s[j].phase;
        offset[size_t(t)] = u - gridFrq;
        // A new winner cancels any stereo marking left by the line it replaces.
        marked[size_t(t)] = 0;
        return true;
    }

    // Writes amplitude, raw phase code and offset back to line k of the frame.
    void write(CSpecSample& s, int k) const
    {
        s[k].setAmpl(ampl[size_t(k)]);
        s[k].phase = phase[size_t(k)];
        s[k].setFrqOffset(offset[size_t(k)]);
    }
};

// Calls f(firstLine, lastLine, peak) for every run of lines from line 1 on that share
// their group's peak.
template <typename F>
void forEachGroupRun(const std::vector<int>& groupOf, F f)
{
    const int n = int(groupOf.size());
    for (int j = 1; j < n;) {
        int e = j;
        while (e + 1 < n && groupOf[size_t(e + 1)] == groupOf[size_t(j)])
            ++e;
        f(j, e, groupOf[size_t(j)]);
        j = e + 1;
    }
}

// The factor that gives a line moved to frequency frq the envelope's amplitude at frq
// instead of that at its origin, and the cap of the result; false where the envelope
// at the origin is too small to divide by.
bool envelopeGain(const CFrqEnvelope& env, double frq, double q, double& factor, double& cap)
{
    // frq / q is where the line came from. Example: q 2 and frq 880 give factor = env(880) /
    // env(440), and the result may not exceed twice env(880).
    const double e0 = env.calcValue(frq / q);
    if (!(e0 > MIN_AMPL))
        return false;
    const double e1 = env.calcValue(frq);
    factor = e1 / e0;
    cap = 2 * e1;
    return true;
}

void applyEnvelope(const CFrqEnvelope& env, double frq, double q, double& a)
{
    double factor = 0, cap = 0;
    // Silent lines are left as they are.
    if (a > 0 && envelopeGain(env, frq, q, factor, cap))
        a = std::min(a * factor, cap);
}

} // namespace

// ---------------------------------------------------------------- peak shape

void makePeakShape(int halfWidth, std::vector<double>& shape)
{
    // A negative halfWidth gives a one-point window.
    CFilterWindow w(2 * std::max(halfWidth, 0) + 1, CFilterWindow::Gauss, 2.0);
    shape = w.values();
    normalizeStatVec(shape);
}

double calcPeakShapeMeasure(const std::vector<double>& a, int firstLine, int line, const std::vector<double>& shape)
{
    // Half width of the shape, which is centred on line.
    const int h = (int(shape.size()) - 1) / 2;
    std::vector<double> x(shape.size());
    for (int t = -h; t <= h; ++t) {
        const int k = line + t;
        // Lines below firstLine or beyond the vector count as amplitude 0.
        x[size_t(t + h)] = (k >= firstLine && k < int(a.size())) ? a[size_t(k)] : 0.0;
    }
    double mean = 0;
    if (!getMean(x, mean))
        return 0;
    // Removing the mean makes a flat stretch measure 0; a stretch whose norm is below MIN_AMPL
    // also returns 0 instead of dividing by almost nothing.
    addVec(x, -mean);
    const double norm = abs(x);
    if (norm < MIN_AMPL)
        return 0;
    return getScalProd(shape, x) / norm;
}

// ---------------------------------------------------------------- pitch measures

void CWaveSpectrum::getPitchAreaSizes(double semitones, std::vector<int>& sizes) const
{
    // For each line from the first analysis line: how many lines above it lie within the shift's
    // frequency factor, held non-decreasing.
    sizes.assign(size_t(m_numFrqs), 0);
    const int start = firstAnalysisLine(*this);
    const double d = pitchShiftToFrqFact(semitones);
    int e = start;
    for (int i = start; i < m_numFrqs; ++i) {
        const double top = m_frqs[size_t(i)] * d;
        while (e + 1 < m_numFrqs && m_frqs[size_t(e + 1)] <= top)
            ++e;
        int size = e - i;
        if (i > 0)
            size = std::max(size, sizes[size_t(i - 1)]);
        sizes[size_t(i)] = size;
    }
}

void CWaveSpectrum::getSmoothedPitchAmpl(int frame, double semitones, int windowType, double windowParam,
                                         std::vector<double>& out) const
{
    // Each line is smoothed over its own pitch area, with half width sizes[i] and a window built
    // from windowType and windowParam.
    const CSpecSample& s = m_samples[size_t(frame)];
    out.assign(size_t(m_numFrqs), 0.0);
    const int start = firstAnalysisLine(*this);
    if (start == 1)
        out[0] = s[0].getAmpl();
    if (start >= m_numFrqs)
        return;
    std::vector<int> sizes;
    getPitchAreaSizes(semitones, sizes);
    // One window per half width; the sizes never decrease, so they span a closed range.
    const int minSize = sizes[size_t(start)];
    // One window for each half width from minSize up to the largest size.
    std::vector<CFilterWindow> windows(size_t(sizes.back() - minSize + 1));
    for (int h = minSize; h <= sizes.back(); ++h) {
        CFilterWindow& w = windows[size_t(h - minSize)];
        w.init(2 * h + 1, windowType, windowParam);
        w.normSum1();
    }
    for (int i = start; i < m_numFrqs; ++i) {
        const int h = sizes[size_t(i)];
        const CFilterWindow& w = windows[size_t(h - minSize)];
        double v = 0;
        // Window points below the first analysis line or above the top line are dropped without
        // renormalising, so sums near the edges use only part of the window's weight.
        for (int j = std::max(-h, start - i); j <= h && i + j < m_numFrqs; ++j)
            v += w[j + h] * s[i + j].getAmpl();
        out[size_t(i)] = v;
    }
    // A plateau alternates by 1e-9 so that the group split still finds its peak.
    for (int k = start + 1; k < m_numFrqs; ++k) {
        if (out[size_t(k)] != 0 && out[size_t(k)] == out[size_t(k - 1)])
            out[size_t(k)] += 1e-9;
    }
}

bool CWaveSpectrum::calcStdPitchFrq(int first, int last, double& stdFrq, double& stdDev,
                                    const CWaveSpectrum* second) const
{
    std::vector<const CWaveSpectrum*> specs{this};
    if (second)
        specs.push_back(second);
    const int start = firstAnalysisLine(*this);
    // mx is the loudest amplitude in frames first..last of both spectra, counted from this
    // spectrum's first analysis line; only lines at least half as loud take part.
    double mx = 0;
    for (const CWaveSpectrum* sp : specs) {
        for (int i = first; i <= last; ++i) {
            for (int k = start; k < sp->m_numFrqs; ++k)
                mx = std::max(mx, sp->m_samples[size_t(i)][k].getAmpl());
        }
    }
    std::vector<double> devs, weights;
    for (const CWaveSpectrum* sp : specs) {
        for (int i = first; i <= last; ++i) {
            for (int k = start; k < sp->m_numFrqs; ++k) {
                const double a = sp->m_samples[size_t(i)][k].getAmpl();
                const double f = sp->getRealFrq(i, k);
                // A line moved to or below 0 Hz by its offset has no pitch.
                if (a < mx * 0.5 || !(f > 0))
                    continue;
                // Each qualifying line adds its pitch's distance p - RND(p), weighted by its
                // amplitude.
                const double p = frqToPitch(440.0, f);
                devs.push_back(p - RND(p));
                weights.push_back(a);
            }
        }
    }
    double mean = 0, sd = 0;
    if (!getWMeanAndStdDev(devs, weights, mean, sd))
        return false;
    // The weighted mean distance is added to pitch 69 at the 440 Hz reference, while stdDev stays
    // in pitch units; on failure both outputs are left untouched.
    stdFrq = pitchToFrq(440.0, 69 + mean);
    stdDev = sd;
    return true;
}

double CWaveSpectrum::calcPitch(int frame, double firstPitch, double step, int count) const
{
    // With no candidate, firstPitch is returned unchecked.
    if (count < 1)
        return firstPitch;
    const CSpecSample& s = m_samples[size_t(frame)];
    double best = firstPitch;
    double bestCost = 0;
    for (int c = 0; c < count; ++c) {
        const double p = firstPitch + c * step;
        const double f0 = pitchToFrq(440.0, p);
        double cost = 0;
        // Each line costs its amplitude times its distance to the multiple n of f0, with n at
        // least 1 and the distance capped at 50 Hz. Example: f0 100 Hz and real 310 Hz, where
        // RND(r / f0) gives 3, add 10 times the amplitude.
        for (int k = 0; k < m_numFrqs; ++k) {
            const double a = s[k].getAmpl();
            // 0 Hz lines and silent lines add nothing.
            if (m_frqs[size_t(k)] == 0 || a == 0)
                continue;
            const double r = getRealFrq(frame, k);
            const int n = std::max(RND(r / f0), 1);
            cost += a * std::min(50.0, std::fabs(n * f0 - r));
        }
        // The first candidate sets the baseline; a later one must be strictly cheaper, so ties
        // keep the lower pitch index.
        if (c == 0 || cost < bestCost) {
            best = p;
            bestCost = cost;
        }
    }
    return best;
}

double CWaveSpectrum::calcPeakMeasure(int frame, double frq, double semitones) const
{
    // Non-positive frequencies, frequencies above the top and empty spectra measure 0.
    if (frq <= 0 || m_numFrqs == 0 || frq > getMaxFrq())
        return 0;
    const int e = getNearestFrqInd(frq);
    const int d = getNearestFrqInd(frq * pitchShiftToFrqFact(semitones));
    std::vector<double> a, shape;
    m_samples[size_t(frame)].getAmpl(a);
    // The shape's half width is the number of lines the shift factor spans at frq, at least 3.
    makePeakShape(std::max(d - e, 3), shape);
    return calcPeakShapeMeasure(a, firstAnalysisLine(*this), e, shape);
}

// ---------------------------------------------------------------- weight tables

void CWaveSpectrum::createFrqWeightTabLin(const std::vector<double>& frqs, const std::vector<double>& weights,
                                          std::vector<double>& out) const
{
    // weights holds one extra value at each end: weights[0] is for the first analysis line,
    // weights[j + 1] for frqs[j], and the last for the top line.
    if (weights.size() != frqs.size() + 2)
        ERR("CWaveSpectrum::createFrqWeightTabLin - Invalid vector sizes");
    for (size_t j = 0; j < frqs.size(); ++j) {
        if (!(frqs[j] > 0))
            ERR("CWaveSpectrum::createFrqWeightTabLin - Invalid frq value (<= 0.0)");
        if (j > 0 && frqs[j] < frqs[j - 1])
            ERR("CWaveSpectrum::createFrqWeightTabLin - Invalid frq value order (must be >=)");
    }
    out.assign(size_t(m_numFrqs), 0.0);
    if (m_numFrqs == 0)
        return;
    // Each anchor at least one line above the one before, so that no ramp is empty.
    std::vector<int> anchors{firstAnalysisLine(*this)};
    // Anchors are forced strictly upward; if they pass the top line, the loop below stops at the
    // last line.
    for (double f : frqs)
        anchors.push_back(std::max(getNearestFrqInd(f), anchors.back() + 1));
    anchors.push_back(std::max(m_numFrqs - 1, anchors.back() + 1));
    for (size_t j = 0; j + 1 < anchors.size(); ++j) {
        const int a0 = anchors[j], a1 = anchors[j + 1];
        for (int i = a0; i <= a1 && i < m_numFrqs; ++i) {
            const double o = double(i - a0) / (a1 - a0);
            out[size_t(i)] = o * weights[j + 1] + (1 - o) * weights[j];
        }
    }
}

void CWaveSpectrum::createFrqCombTab(const std::vector<double>& frqs, double semitones, int windowType,
                                     double windowParam, std::vector<double>& out) const
{
    if (semitones < 0)
        ERR("CWaveSpectrum::createFrqCombTab - Invalid pitch-window-size");
    out.assign(size_t(m_numFrqs), 0.0);
    const int start = firstAnalysisLine(*this);
    for (double f : frqs) {
        if (!(f > 0) || f > getMaxFrq())
            continue;
        // g is the tooth's centre line and h the line of f shifted by semitones; the window spans
        // h - g lines on each side of g, from lo = 2g - h up to h.
        const int g = getNearestFrqInd(f);
        const int h = getNearestFrqInd(f * pitchShiftToFrqFact(semitones));
        CFilterWindow w(2 * (h - g) + 1, windowType, windowParam);
        w.normMax1();
        const int lo = 2 * g - h;
        // Overlapping teeth keep the larger value; lines below the first analysis line stay 0.
        for (int k = std::max(lo, start); k <= h && k < m_numFrqs; ++k)
            out[size_t(k)] = std::max(out[size_t(k)], w[k - lo]);
    }
}

void CWaveSpectrum::createFrqCombPiTab(const std::vector<double>& loFrqs, const std::vector<double>& hiFrqs,
                                       const std::vector<double>& values, double add1Semitones,
                                       double fuzzySemitones, int add1Min, int add1Max, int fuzzyMin, int fuzzyMax,
                                       std::vector<double>& out) const
{
    if (loFrqs.size() != hiFrqs.size() || loFrqs.size() != values.size())
        ERR("CWaveSpectrum::createFrqCombPiTab - Invalid vector sizes");
    for (size_t j = 0; j < loFrqs.size(); ++j) {
        if (!(loFrqs[j] > 0) || !(loFrqs[j] <= hiFrqs[j]))
            ERR("CWaveSpectrum::createFrqCombPiTab - Invalid frq values");
    }
    if (!(add1Semitones >= 0))
        ERR("CWaveSpectrum::createFrqCombPiTab - Invalid add-1-area size");
    if (!(fuzzySemitones >= 0))
        ERR("CWaveSpectrum::createFrqCombPiTab - Invalid fuzzy-area size");
    if (add1Min < 0 || add1Min > add1Max)
        ERR("CWaveSpectrum::createFrqCombPiTab - Invalid add-1-area index limits");
    if (fuzzyMin < 0 || fuzzyMin > fuzzyMax)
        ERR("CWaveSpectrum::createFrqCombPiTab - Invalid fuzzy-area index limits");
    out.assign(size_t(m_numFrqs), 0.0);
    // Without an FFT grid every line stays 0.
    if (!hasFFTGrid())
        return;
    const int start = firstAnalysisLine(*this);
    const double A = pitchShiftToFrqFact(add1Semitones);
    const double F = pitchShiftToFrqFact(fuzzySemitones);
    auto L = [this](double x) { return getNearestFrqIndInv(x); };
    for (size_t j = 0; j < loFrqs.size(); ++j) {
        const double v = values[j];
        // Zero-valued bands are skipped; overlapping bands keep the larger value.
        if (v == 0)
            continue;
        // o and t are the band's border lines. u and b widen the band outward by the add-1 factor,
        // by at least add1Min and at most add1Max lines; D and E widen it again by the fuzzy
        // factor, within fuzzyMin..fuzzyMax lines. Example: o 20, add1Min 1, add1Max 4 and L(lo /
        // A) 14 clamp u to 16.
        const int o = L(loFrqs[j]), t = L(hiFrqs[j]);
        const int u = std::clamp(L(loFrqs[j] / A), o - add1Max, o - add1Min);
        const int b = std::clamp(L(hiFrqs[j] * A), t + add1Min, t + add1Max);
        const int D = std::clamp(L(loFrqs[j] / A / F), u - fuzzyMax, u - fuzzyMin);
        const int E = std::clamp(L(hiFrqs[j] * A * F), b + fuzzyMin, b + fuzzyMax);
        const double corners[4] = {double(D), double(u), double(b), double(E)};
        for (int k = std::max(D, start); k <= E && k < m_numFrqs; ++k)
            out[size_t(k)] = std::max(out[size_t(k)], v * fuzzyPiFunction(corners, k));
    }
}

// ---------------------------------------------------------------- pitch shift

void CWaveSpectrum::shiftPitch(int first, int last, double semitones, int mode, int width, CFrqEnvelope* env)
{
    if (!m_fftMode)
        ERR("CWaveSpectrum::shiftPitch - Spectrum is no FFT spectrum");
    if (!hasFFTGrid())
        return; // a single line has nowhere to move
    // q is the shift's frequency factor; grouping uses smoothed amplitudes only in mode 2, and the
    // raw ones otherwise.
    const double q = pitchShiftToFrqFact(semitones);
    const int smoothWidth = mode == 2 ? width : 0;
    ShiftLines work;
    std::vector<double> smoothed;
    std::vector<int> groupOf;
    for (int i = first; i <= last; ++i) {
        CSpecSample& s = m_samples[size_t(i)];
        work.reset(s);
        getSmoothedAmpl(s, smoothWidth, smoothed);
        splitAmplInGroups(smoothed, groupOf);
        forEachGroupRun(groupOf, [&](int g0, int g1, int m) {
            // u is the group peak's real frequency times q; v is the line nearest to u on the grid
            // spacing m_frqs[1], at least 1.
            const double u = getRealFrq(i, m) * q;
            const int v = std::max(RND(u / m_frqs[1]), 1);
            // A group whose peak would land at or above the top is dropped whole, so its lines
            // fall silent unless another group lands on them.
            if (v >= m_numFrqs)
                return;
            for (int j = g0; j <= g1; ++j) {
                const int t = j + (v - m);
                if (t > 0 && t < m_numFrqs)
                    work.take(s, j, t, u, m_frqs[size_t(t)]);
            }
        });
        for (int t = 1; t < m_numFrqs; ++t) {
            if (env)
                applyEnvelope(*env, m_frqs[size_t(t)], q, work.ampl[size_t(t)]);
            work.write(s, t);
        }
    }
}

void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode, int width,
                      CFrqEnvelope* env)
{
    CWaveSpectrum& left = *pair[0];
    // Both channels must be FFT spectra; the grid is taken from the left one.
    if (!left.isFFTMode() || !pair[1]->isFFTMode())
        ERR("shiftPitchStereo - Spectrums are no FFT spectrums");
    const int n = left.getNumFrqs();
    if (n < 2 || !(left.getFrq(1) > 0))
        return; // a single line has nowhere to move
    const double q = pitchShiftToFrqFact(semitones);
    const int smoothWidth = mode == 2 ? width : 0;
    ShiftLines work[2];
    std::vector<double> smoothed;
    std::vector<int> groupOf;
    for (int i = first; i <= last; ++i) {
        CSpecSample* s[2] = {&left.getSample(i), &pair[1]->getSample(i)};
        work[0].reset(*s[0]);
        work[1].reset(*s[1]);
        // Groups come from the average of both channels, so both channels move line for line
        // alike.
        left.getSmoothedAmpl(*s[0], smoothWidth, smoothed, s[1]);
        left.splitAmplInGroups(smoothed, groupOf);
        forEachGroupRun(groupOf, [&](int g0, int g1, int m) {
            // The channel louder at the peak sets u; ties go to the right channel.
            const int dom = (*s[0])[m].getAmpl() > (*s[1])[m].getAmpl() ? 0 : 1;
            const double u = (left.getFrq(m) + (*s[dom])[m].getFrqOffset()) * q;
            const int v = std::max(RND(u / left.getFrq(1)), 1);
            if (v >= n)
                return;
            for (int j = g0; j <= g1; ++j) {
                const int t = j + (v - m);
                if (t <= 0 || t >= n)
                    continue;
                for (int c = 0; c < 2; ++c) {
                    // Each channel keeps its own loudest arrival; only when the non-dominant
                    // channel wins a line is it marked with its phase distance to the dominant
                    // channel at the origin line.
                    if (!work[c].take(*s[c], j, t, u, left.getFrq(t)) || c == dom)
                        continue;
                    work[c].marked[size_t(t)] = 1;
                    work[c].phaseDiff[size_t(t)] = (*s[c])[j].getPhase() - (*s[dom])[j].getPhase();
                }
            }
        });
        for (int t = 1; t < n; ++t) {
            double factor = 0, cap = 0;
            const bool sounding = work[0].ampl[size_t(t)] > 0 || work[1].ampl[size_t(t)] > 0;
            // One factor for both channels, applied when either sounds, keeps their amplitude
            // ratio until a channel meets the cap.
            if (env && sounding && envelopeGain(*env, left.getFrq(t), q, factor, cap)) {
                for (ShiftLines& w : work)
                    w.ampl[size_t(t)] = std::min(w.ampl[size_t(t)] * factor, cap);
            }
            for (int c = 0; c < 2; ++c) {
                work[c].write(*s[c], t);
                // The phase distance between the channels grows with the frequency.
                if (work[c].marked[size_t(t)]) {
                    // The marked channel's new phase is the other channel's phase code at t,
                    // looked up through REAL8_VALUE, plus normPhase of the origin distance scaled
                    // by q; q 2 doubles that distance.
                    const double other = REAL8_VALUE[2][work[1 - c].phase[size_t(t)]];
                    (*s[c])[t].setPhase(normPhase(work[c].phaseDiff[size_t(t)]) * q + other);
                }
            }
        }
    }
}

void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode, int width)
{
    // Runs with no envelope correction.
    shiftPitchStereo(pair, first, last, semitones, mode, width, nullptr);
}

void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode)
{
    // Runs with no smoothing and no envelope correction; mode 2 then groups the averaged
    // amplitudes unsmoothed.
    shiftPitchStereo(pair, first, last, semitones, mode, 0, nullptr);
}
