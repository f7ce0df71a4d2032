// In-place filters on the amplitudes of a spectrum: stability of real frequencies,
// backgrounds, thresholds, harmonic/noise separation, mask filters and morphology.
#include <algorithm>
#include <cmath>
#include <map>

#include "ERR.h"
#include "numTools.h"
#include "wave/CFilterWindow.h"
#include "wave/CWaveFilterMask.h"
#include "wave/spectrumPitch.h"

namespace {

// Only the amplitude is cleared; the line's offset and phase remain.
void silence(CFrqPhase& line) { line.ampl = CFrqPhase::AMPL_ZERO; }

// The decoded amplitude of one line of one frame, as every filter here reads it.
double ampl(const CWaveSpectrum& sp, int frame, int line) { return sp.getSample(frame)[line].getAmpl(); }

// What a background filter leaves of amplitude a over background b.
double backgroundResult(double a, double b, bool subtract) { return subtract ? std::max(a - b, 0.0) : b; }

// Window-weighted mean of line k around frame j, renormalised where the window leaves
// the range first..last.
double smoothBackground(const CWaveSpectrum& sp, int k, int j, int first, int last, const CFilterWindow& w,
                        int halfWidth)
{
    // Tap i - j + halfWidth belongs to frame i, so the window's centre lies on j. Example,
    // halfWidth 2 and j = first: only taps 2..4 fall inside, and dividing by their sum gives a
    // full-weight mean at the edge.
    double sum = 0, weightSum = 0;
    for (int i = std::max(first, j - halfWidth); i <= std::min(last, j + halfWidth); ++i) {
        const double weight = w[i - j + halfWidth];
        sum += weight * ampl(sp, i, k);
        weightSum += weight;
    }
    return weightSum > 0 ? sum / weightSum : sum;
}

// Mean of line k over the `length` frames before j that lie at or after first; 0 when
// there are none.
double backgroundBefore(const CWaveSpectrum& sp, int k, int j, int first, int length)
{
    // Example, length 3: j = first + 1 averages the single frame first, and j = first returns 0
    // because from exceeds j - 1.
    const int from = std::max(first, j - length);
    if (from > j - 1)
        return 0;
    double sum = 0;
    for (int i = from; i <= j - 1; ++i)
        sum += ampl(sp, i, k);
    return sum / (j - from);
}

CFilterWindow sumOneWindow(int halfWidth, int type, double param)
{
    // The window has 2 halfWidth + 1 taps with its centre at index halfWidth, the indexing that
    // smoothBackground uses.
    CFilterWindow w(2 * halfWidth + 1, type, param);
    w.normSum1();
    return w;
}

// A random phase, and a random offset up to the distance to the next grid line (the
// top line uses the distance below it): noise should not sound like steady partials.
void randomiseLine(const CWaveSpectrum& sp, CFrqPhase& line, int k)
{
    const int n = sp.getNumFrqs();
    line.setPhase((1 - 2 * zufDZahl()) * M_PI);
    // In a one-line spectrum neither neighbour exists, so the distance stays 0 and the offset is
    // 0.
    double distance = 0;
    if (k + 1 < n)
        distance = sp.getFrq(k + 1) - sp.getFrq(k);
    else if (k > 0)
        distance = sp.getFrq(k) - sp.getFrq(k - 1);
    line.setFrqOffset(zufDZahl() * distance);
}

// The peak shapes of the half widths asked for, each built once.
class PeakShapes {
public:
    const std::vector<double>& get(int halfWidth)
    {
        // Each shape is built by makePeakShape on its first request. The returned reference stays
        // valid, since later insertions into a std::map move no element.
        auto it = shapes.find(halfWidth);
        if (it == shapes.end()) {
            it = shapes.emplace(halfWidth, std::vector<double>()).first;
            makePeakShape(halfWidth, it->second);
        }
        return it->second;
    }

private:
    std::map<int, std::vector<double>> shapes;
};

// Per line from the first analysis line: whether the line belongs to the wanted part
// (harmonic: its peak measure exceeds threshold).
void harmonicNoiseKeep(const CWaveSpectrum& sp, const CSpecSample& s, const std::vector<int>& halfWidths,
                       PeakShapes& shapes, double threshold, bool harmonic, std::vector<char>& keep)
{
    std::vector<double> a;
    s.getAmpl(a);
    const int start = firstAnalysisLine(sp);
    // Lines below the first analysis line stay marked as kept, so the callers never clear them.
    keep.assign(a.size(), 1);
    for (int k = start; k < int(a.size()); ++k) {
        // halfWidths is indexed by line, so it needs an entry for every line of the frame.
        const double measure = calcPeakShapeMeasure(a, start, k, shapes.get(halfWidths[size_t(k)]));
        // The harmonic part keeps measures above threshold and the noise part keeps those at or
        // below it; a measure equal to threshold goes to the noise part.
        keep[size_t(k)] = (threshold < measure) == harmonic;
    }
}

void harmonicNoiseFilter(CWaveSpectrum& sp, int first, int last, const std::vector<int>& halfWidths,
                         double threshold, bool harmonic)
{
    // One cache serves all frames, so each half width's shape is built once per call.
    PeakShapes shapes;
    std::vector<char> keep;
    const int start = firstAnalysisLine(sp);
    for (int i = first; i <= last; ++i) {
        CSpecSample& s = sp.getSample(i);
        harmonicNoiseKeep(sp, s, halfWidths, shapes, threshold, harmonic, keep);
        for (int k = start; k < s.getSize(); ++k) {
            if (!keep[size_t(k)])
                silence(s[k]);
            // In the noise part every line from the first analysis line gets a new phase and
            // offset, cleared lines as well.
            if (!harmonic)
                randomiseLine(sp, s[k], k);
        }
    }
}

void checkMaskArgs(const CWaveSpectrum& sp, int mode, const std::vector<double>* weights, const char* method)
{
    // Mode 0 takes the mask value, mode 1 the larger and mode 2 the smaller of it and the
    // amplitude; weights need one entry per line.
    if (mode < 0 || mode > 2)
        ERR(QString("CWaveSpectrum::%1 - Invalid mode").arg(method));
    if (weights && int(weights->size()) != sp.getNumFrqs())
        ERR(QString("CWaveSpectrum::%1 - Invalid weight tab size").arg(method));
}

// Calls f(frame, line, weight) for the non-zero cells of the mask around (i, k) that lie
// inside frames f0..f1 and lines l0..l1.
template <typename F>
void forEachMaskCell(const CWaveFilterMask& mask, int i, int k, int f0, int f1, int l0, int l1, F f)
{
    for (int r = 0; r < mask.rowCount(); ++r) {
        // Row r lies r - centerT frames from i, and column c lies c - centerF lines from k. With
        // centerT 1 and three rows, frame 10 visits frames 9..11.
        const int frame = i + r - mask.centerT;
        if (frame < f0 || frame > f1)
            continue;
        const std::vector<double>& row = mask.values[size_t(r)];
        for (int c = 0; c < int(row.size()); ++c) {
            const int line = k + c - mask.centerF;
            // Zero cells are skipped, so they neither add to a sum nor take part in a maximum or
            // minimum.
            if (line >= l0 && line <= l1 && row[size_t(c)] != 0)
                f(frame, line, row[size_t(c)]);
        }
    }
}

// max(0, weighted sum / norm) over the mask cells around (frame, line) whose frame lies
// in first..last and whose line is at least firstLine (and, with skipZeroFrq, of
// non-zero frequency). A mask norm of 0 would divide by zero: the plain sum is used.
double maskValue(const CWaveSpectrum& sp, int first, int last, int frame, int line, const CWaveFilterMask& mask,
                 int firstLine, bool skipZeroFrq)
{
    double sum = 0;
    forEachMaskCell(mask, frame, line, first, last, firstLine, sp.getNumFrqs() - 1, [&](int f, int l, double w) {
        if (!skipZeroFrq || sp.getFrq(l) != 0)
            sum += w * ampl(sp, f, l);
    });
    const double norm = mask.norm != 0 ? mask.norm : 1.0;
    return std::max(0.0, sum / norm);
}

// The new amplitudes of frame i under filterMask (lines below the first analysis line
// keep theirs).
void maskedFrame(const CWaveSpectrum& sp, int first, int last, int i, const CWaveFilterMask& mask, int mode,
                 const std::vector<double>* weights, std::vector<double>& out)
{
    sp.getSample(i).getAmpl(out);
    for (int k = firstAnalysisLine(sp); k < int(out.size()); ++k) {
        const double a = out[size_t(k)];
        // The mask reads the spectrum and not out, so every value comes from unfiltered
        // neighbours, in this frame and in the others.
        const double m = maskValue(sp, first, last, i, k, mask, firstAnalysisLine(sp), false);
        const double v = mode == 0 ? m : mode == 1 ? std::max(a, m) : std::min(a, m);
        // A weight blends old and new: amplitude 2, mask value 4, mode 1 and weight 0.25 give 0.75
        // x 2 + 0.25 x 4 = 2.5.
        out[size_t(k)] = weights ? (1 - (*weights)[size_t(k)]) * a + (*weights)[size_t(k)] * v : v;
    }
}

// Calls f(frame, line) for the lines of non-zero frequency in the block.
template <typename F>
void forEachBlockLine(const CWaveSpectrum& sp, int firstFrame, int lastFrame, int firstLine, int lastLine, F f)
{
    // Frames form the outer loop and lines the inner one; doErosion relies on its two passes
    // visiting lines in the same order.
    for (int i = firstFrame; i <= lastFrame; ++i) {
        for (int k = firstLine; k <= lastLine; ++k) {
            if (sp.getFrq(k) != 0)
                f(i, k);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- real-frequency stability

void CWaveSpectrum::filterConsistRealFrqs(int first, int last, int before, int after, double maxDev)
{
    const int start = firstAnalysisLine(*this);
    before = std::max(before, 0);
    after = std::max(after, 0);
    auto silenceFrames = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            for (int k = start; k < m_numFrqs; ++k)
                silence(m_samples[size_t(i)][k]);
        }
    };
    // In a range shorter than the window no frame has a full window, so every line from the first
    // analysis line is cleared.
    if (last - first + 1 < before + after + 1) {
        silenceFrames(first, last);
        return;
    }
    // Silencing leaves the offsets alone, so the test can run in place.
    for (int j = first + before; j <= last - after; ++j) {
        for (int k = start; k < m_numFrqs; ++k) {
            const double own = m_samples[size_t(j)][k].getFrqOffset();
            // The window includes j itself, whose deviation is 0. A single line in the window
            // lying further than maxDev from j's offset clears j.
            for (int m = j - before; m <= j + after; ++m) {
                if (std::fabs(m_samples[size_t(m)][k].getFrqOffset() - own) > maxDev) {
                    silence(m_samples[size_t(j)][k]);
                    break;
                }
            }
        }
    }
    // The edge frames lack a full window and are cleared. Example, before 1, after 2 and frames
    // 0..9: frames 1..7 are tested, while 0, 8 and 9 are cleared.
    silenceFrames(first, first + before - 1);
    silenceFrames(last - after + 1, last);
}

void CWaveSpectrum::filterConsistRealPitches(int first, int last, int count, double maxDev, double maxSpread,
                                             bool correct, bool useMults)
{
    const int frames = last - first + 1;
    if (frames <= 0)
        return;
    std::vector<double> dev(static_cast<size_t>(frames));
    std::vector<unsigned char> saved(static_cast<size_t>(frames));
    std::vector<double> run;
    for (int k = firstAnalysisLine(*this); k < m_numFrqs; ++k) {
        const double grid = m_frqs[size_t(k)];
        // Deviations are in semitones from the grid line's pitch; a 0 Hz grid line gives NaN, and
        // so no accepted run.
        const double gridPitch = grid > 0 ? frqToPitch(440.0, grid) : NAN;
        for (int j = first; j <= last; ++j) {
            CFrqPhase& line = m_samples[size_t(j)][k];
            const double real = grid + line.getFrqOffset();
            // A line at or below 0 Hz has no pitch: no run through it is stable.
            dev[size_t(j - first)] = real > 0 ? frqToPitch(440.0, real) - gridPitch : NAN;
            // Every line is cleared first and its raw amplitude code kept. Only lines in an
            // accepted run get it back, so a count below 1 leaves the whole range cleared.
            saved[size_t(j - first)] = line.ampl;
            silence(line);
        }
        if (count < 1)
            continue;
        // A run takes count frames v apart: count 3 and v 2 from i take frames i, i + 2 and i + 4.
        // The last start leaves room for the last frame of its run.
        const int v = useMults ? std::max(m_effFrqLineMults[size_t(k)], 1) : 1;
        for (int i = first; i <= last - v * (count - 1); ++i) {
            run.clear();
            for (int c = 0; c < count; ++c)
                run.push_back(dev[size_t(i + c * v - first)]);
            bool accepted = std::all_of(run.begin(), run.end(), [](double d) { return std::isfinite(d); });
            // A maxDev of 0 switches off the deviation test, and a maxSpread of 0 switches off the
            // spread test.
            if (accepted && maxDev != 0)
                accepted = std::all_of(run.begin(), run.end(), [&](double d) { return std::fabs(d) <= maxDev; });
            double mean = 0;
            if (accepted && (correct || maxSpread != 0)) {
                for (double d : run)
                    mean += d;
                mean /= count;
            }
            if (accepted && maxSpread != 0)
                accepted = std::all_of(run.begin(), run.end(),
                                       [&](double d) { return std::fabs(d - mean) <= maxSpread; });
            if (!accepted)
                continue;
            // A frame in several accepted runs is restored by each of them. With correct, the run
            // that starts last sets the frame's offset, which moves its pitch to that run's mean
            // deviation from the grid.
            for (int c = 0; c < count; ++c) {
                const int j = i + c * v;
                CFrqPhase& line = m_samples[size_t(j)][k];
                line.ampl = saved[size_t(j - first)];
                if (correct)
                    line.setFrqOffset(pitchToFrq(440.0, mean + gridPitch) - grid);
            }
        }
    }
}

// ---------------------------------------------------------------- backgrounds

void CWaveSpectrum::filterBackgroundMin(int first, int last, int halfWidth, bool subtract)
{
    halfWidth = std::max(halfWidth, 0);
    std::vector<double> result(size_t(std::max(last - first + 1, 0)));
    for (int k = 0; k < m_numFrqs; ++k) {
        // Lines of 0 Hz keep their amplitudes, here and in the other background filters.
        if (m_frqs[size_t(k)] == 0)
            continue;
        for (int j = first; j <= last; ++j) {
            double m = ampl(*this, j, k);
            // The window includes j itself. With subtract the result is therefore never negative,
            // and without it the result is never above the amplitude.
            for (int i = std::max(first, j - halfWidth); i <= std::min(last, j + halfWidth); ++i)
                m = std::min(m, ampl(*this, i, k));
            result[size_t(j - first)] = backgroundResult(ampl(*this, j, k), m, subtract);
        }
        // Results are written only after the whole line is done, so every window reads unfiltered
        // amplitudes.
        for (int j = first; j <= last; ++j)
            m_samples[size_t(j)][k].setAmpl(result[size_t(j - first)]);
    }
}

void CWaveSpectrum::filterBackgroundSmooth(int first, int last, int halfWidth, int windowType, double windowParam,
                                           bool subtract)
{
    halfWidth = std::max(halfWidth, 0);
    const CFilterWindow w = sumOneWindow(halfWidth, windowType, windowParam);
    std::vector<double> result(size_t(std::max(last - first + 1, 0)));
    for (int k = 0; k < m_numFrqs; ++k) {
        if (m_frqs[size_t(k)] == 0)
            continue;
        for (int j = first; j <= last; ++j) {
            const double b = smoothBackground(*this, k, j, first, last, w, halfWidth);
            result[size_t(j - first)] = backgroundResult(ampl(*this, j, k), b, subtract);
        }
        for (int j = first; j <= last; ++j)
            m_samples[size_t(j)][k].setAmpl(result[size_t(j - first)]);
    }
}

void CWaveSpectrum::getBackgroundSmoothSample(int first, int last, int frame, int halfWidth, int windowType,
                                              double windowParam, bool subtract, CSpecSample& out) const
{
    out.setSize(m_numFrqs);
    // The copy keeps phases, offsets and the 0 Hz lines. The result equals what
    // filterBackgroundSmooth writes for this frame, since both read unfiltered neighbours.
    out.copyFrom(m_samples[size_t(frame)]);
    halfWidth = std::max(halfWidth, 0);
    const CFilterWindow w = sumOneWindow(halfWidth, windowType, windowParam);
    for (int k = 0; k < m_numFrqs; ++k) {
        if (m_frqs[size_t(k)] != 0) {
            const double b = smoothBackground(*this, k, frame, first, last, w, halfWidth);
            out[k].setAmpl(backgroundResult(ampl(*this, frame, k), b, subtract));
        }
    }
}

void CWaveSpectrum::filterBackgroundSmooth2(int first, int last, int length, bool subtract)
{
    // Downwards, so that every background is taken from frames not yet filtered.
    for (int j = last; j >= first; --j) {
        for (int k = 0; k < m_numFrqs; ++k) {
            if (m_frqs[size_t(k)] != 0) {
                // Example, length 2: frame j's background is the mean of frames j - 2 and j - 1 as
                // they were before this call, which the downward order guarantees.
                const double b = backgroundBefore(*this, k, j, first, length);
                m_samples[size_t(j)][k].setAmpl(backgroundResult(ampl(*this, j, k), b, subtract));
            }
        }
    }
}

void CWaveSpectrum::getBackgroundSmooth2Sample(int first, int frame, int length, bool subtract,
                                               CSpecSample& out) const
{
    out.setSize(m_numFrqs);
    out.copyFrom(m_samples[size_t(frame)]);
    for (int k = 0; k < m_numFrqs; ++k) {
        if (m_frqs[size_t(k)] != 0) {
            // This gives the same value that filterBackgroundSmooth2 writes for frame, and it
            // leaves the spectrum unchanged.
            const double b = backgroundBefore(*this, k, frame, first, length);
            out[k].setAmpl(backgroundResult(ampl(*this, frame, k), b, subtract));
        }
    }
}

void CWaveSpectrum::filterThreshold(int first, int last, double threshold)
{
    for (int i = first; i <= last; ++i) {
        for (int k = 0; k < m_numFrqs; ++k) {
            // The test uses the decoded amplitude; lines exactly at threshold stay.
            if (m_frqs[size_t(k)] != 0 && ampl(*this, i, k) < threshold)
                silence(m_samples[size_t(i)][k]);
        }
    }
}

void CWaveSpectrum::filterPitchSmooth(int first, int last, double semitones, int windowType, double windowParam)
{
    std::vector<double> smoothed;
    for (int i = first; i <= last; ++i) {
        getSmoothedPitchAmpl(i, semitones, windowType, windowParam, smoothed);
        // Lines below the first analysis line keep their amplitudes; smoothed needs an entry for
        // every line.
        for (int k = firstAnalysisLine(*this); k < m_numFrqs; ++k)
            m_samples[size_t(i)][k].setAmpl(smoothed[size_t(k)]);
    }
}

// ---------------------------------------------------------------- harmonic and noise parts

void CWaveSpectrum::filterHarmonicNoise(int first, int last, double semitones, int windowType, double windowParam,
                                        double peakFactor, bool harmonic, bool randomise)
{
    const int start = firstAnalysisLine(*this);
    std::vector<double> s;
    std::vector<int> groupOf, lo, hi;
    for (int i = first; i <= last; ++i) {
        CSpecSample& frame = m_samples[size_t(i)];
        getSmoothedPitchAmpl(i, semitones, windowType, windowParam, s);
        // These vectors hold one entry per line. A line is a group's peak when groupOf names the
        // line itself, and lo and hi give the group's border lines.
        splitAmplInGroups(s, groupOf, &lo, &hi);
        for (int j = start; j < m_numFrqs; ++j) {
            const int l = lo[size_t(j)], h = hi[size_t(j)];
            if (harmonic) {
                // Example, peakFactor 2 and borders 1 and 2: a peak of 5 stays, since 5 > 4, while
                // a peak of 3 is cleared. randomise does not apply to the harmonic part.
                const bool peak = groupOf[size_t(j)] == j && s[size_t(j)] > std::max(s[size_t(l)], s[size_t(h)]) * peakFactor;
                if (!peak)
                    silence(frame[j]);
                continue;
            }
            // The floor under the peaks: the straight line between the group's borders.
            const double floor =
                (j == l || j == h) ? s[size_t(j)] : (s[size_t(l)] * (h - j) + s[size_t(h)] * (j - l)) / (h - l);
            // Example, l = 10, h = 14 and j = 11: the floor is (3 s[10] + s[14]) / 4. A line
            // strictly between the borders has h > l, so the division is defined.
            frame[j].setAmpl(floor);
            if (randomise)
                randomiseLine(*this, frame[j], j);
        }
    }
}

void CWaveSpectrum::filterHarmonicNoise2(int first, int last, double semitones, double threshold, bool harmonic)
{
    std::vector<int> halfWidths;
    getPitchAreaSizes(semitones, halfWidths);
    // Half widths below 3 are raised to 3.
    for (int& h : halfWidths)
        h = std::max(h, 3);
    harmonicNoiseFilter(*this, first, last, halfWidths, threshold, harmonic);
}

void CWaveSpectrum::getHarmonicNoiseAmpl2(int frame, double semitones, double threshold, bool harmonic,
                                          std::vector<double>& out) const
{
    std::vector<int> halfWidths;
    getPitchAreaSizes(semitones, halfWidths);
    for (int& h : halfWidths)
        h = std::max(h, 3);
    PeakShapes shapes;
    std::vector<char> keep;
    const CSpecSample& s = m_samples[size_t(frame)];
    harmonicNoiseKeep(*this, s, halfWidths, shapes, threshold, harmonic, keep);
    // Only the amplitudes are returned and the spectrum is unchanged. Lines below the first
    // analysis line keep theirs, since keep marks them as kept.
    s.getAmpl(out);
    for (size_t k = 0; k < out.size(); ++k) {
        if (!keep[k])
            out[k] = 0;
    }
}

void CWaveSpectrum::filterHarmonicNoise3(int first, int last, int halfWidth, bool harmonic, double threshold)
{
    // One half width serves every line, and a negative one becomes 0; unlike the other two forms,
    // there is no floor of 3.
    const std::vector<int> halfWidths(size_t(m_numFrqs), std::max(halfWidth, 0));
    harmonicNoiseFilter(*this, first, last, halfWidths, threshold, harmonic);
}

// ---------------------------------------------------------------- mask filters

void CWaveSpectrum::filterMask(int first, int last, const CWaveFilterMask& mask, int mode,
                               const std::vector<double>* weights)
{
    checkMaskArgs(*this, mode, weights, "filterMask");
    // Every new value reads the old neighbours, so all are computed before any is written.
    std::vector<std::vector<double>> result(size_t(std::max(last - first + 1, 0)));
    for (int i = first; i <= last; ++i)
        maskedFrame(*this, first, last, i, mask, mode, weights, result[size_t(i - first)]);
    for (int i = first; i <= last; ++i) {
        const std::vector<double>& a = result[size_t(i - first)];
        // Lines below the first analysis line keep their amplitudes.
        for (int k = firstAnalysisLine(*this); k < m_numFrqs; ++k)
            m_samples[size_t(i)][k].setAmpl(a[size_t(k)]);
    }
}

void CWaveSpectrum::getFilterMaskSample(int first, int last, int frame, const CWaveFilterMask& mask, int mode,
                                        const std::vector<double>* weights, CSpecSample& out) const
{
    checkMaskArgs(*this, mode, weights, "getFilterMaskSample");
    out.setSize(m_numFrqs);
    // This is filterMask for a single frame, and the spectrum is left as it is; phases and offsets
    // come from the copy.
    out.copyFrom(m_samples[size_t(frame)]);
    std::vector<double> a;
    maskedFrame(*this, first, last, frame, mask, mode, weights, a);
    for (int k = firstAnalysisLine(*this); k < m_numFrqs; ++k)
        out[k].setAmpl(a[size_t(k)]);
}

double CWaveSpectrum::getFilterMaskValue(int first, int last, int frame, int line, const CWaveFilterMask& mask) const
{
    // A 0 Hz line returns its own amplitude. Otherwise the mask covers every line from 0 but skips
    // 0 Hz lines, and neither a mode nor weights apply.
    if (m_frqs[size_t(line)] == 0)
        return ampl(*this, frame, line);
    return maskValue(*this, first, last, frame, line, mask, 0, true);
}

// ---------------------------------------------------------------- morphology

void CWaveSpectrum::doDilation(int firstFrame, int lastFrame, int firstLine, int lastLine,
                               const CWaveFilterMask& mask)
{
    struct Result {
        int frame, line;
        double ampl;
        uint16_t offset;
    };
    std::vector<Result> results;
    forEachBlockLine(*this, firstFrame, lastFrame, firstLine, lastLine, [&](int i, int k) {
        // Each line starts at amplitude 0 with its own offset: where no weighted neighbour exceeds
        // 0, the line becomes 0 and keeps its offset.
        Result r{i, k, 0.0, m_samples[size_t(i)][k].frqOffset};
        forEachMaskCell(mask, i, k, firstFrame, lastFrame, firstLine, lastLine, [&](int f, int l, double w) {
            const double p = w * ampl(*this, f, l);
            // The strictly largest weighted amplitude wins, and the line takes that cell's offset;
            // on a tie the cell visited first stays.
            if (p > r.ampl) {
                r.ampl = p;
                r.offset = m_samples[size_t(f)][l].frqOffset;
            }
        });
        results.push_back(r);
    });
    // Writing starts only after the whole block has been read, so every maximum comes from
    // unfiltered values. Cells outside the block are never read.
    for (const Result& r : results) {
        CFrqPhase& line = m_samples[size_t(r.frame)][r.line];
        line.setAmpl(r.ampl);
        line.frqOffset = r.offset;
    }
}

void CWaveSpectrum::doErosion(int firstFrame, int lastFrame, int firstLine, int lastLine,
                              const CWaveFilterMask& mask)
{
    const int start = firstAnalysisLine(*this);
    std::vector<double> results;
    forEachBlockLine(*this, firstFrame, lastFrame, firstLine, lastLine, [&](int i, int k) {
        bool any = false;
        double m = 0;
        // Unlike dilation, erosion also reads neighbours outside the block: any frame of the
        // spectrum and any line from the first analysis line.
        forEachMaskCell(mask, i, k, 0, m_numSamples - 1, start, m_numFrqs - 1, [&](int f, int l, double) {
            m = any ? std::max(m, ampl(*this, f, l)) : ampl(*this, f, l);
            any = true;
        });
        if (!any) {
            results.push_back(ampl(*this, i, k)); // no cell inside the spectrum: nothing to erode
            return;
        }
        double v = m;
        // Each cell pulls the result from the neighbours' maximum m towards its own amplitude, by
        // its weight. Example, amplitudes 2 and 6 with weights 1 and 0.5: m = 6, the cells give 6
        // - 4 = 2 and 6 - 0 = 6, so the line becomes 2.
        forEachMaskCell(mask, i, k, 0, m_numSamples - 1, start, m_numFrqs - 1,
                        [&](int f, int l, double w) { v = std::min(v, m - w * (m - ampl(*this, f, l))); });
        results.push_back(v);
    });
    size_t next = 0;
    // The second pass visits lines in the order of the first, so the results line up one to one,
    // and every write comes after all reads.
    forEachBlockLine(*this, firstFrame, lastFrame, firstLine, lastLine,
                     [&](int i, int k) { m_samples[size_t(i)][k].setAmpl(results[next++]); });
}

void CWaveSpectrum::doOpening(int firstFrame, int lastFrame, int firstLine, int lastLine,
                              const CWaveFilterMask& mask, int count)
{
    // First count erosions, then count dilations; doClosing runs them in the other order.
    for (int c = 0; c < count; ++c)
        doErosion(firstFrame, lastFrame, firstLine, lastLine, mask);
    for (int c = 0; c < count; ++c)
        doDilation(firstFrame, lastFrame, firstLine, lastLine, mask);
}

void CWaveSpectrum::doClosing(int firstFrame, int lastFrame, int firstLine, int lastLine,
                              const CWaveFilterMask& mask, int count)
{
    for (int c = 0; c < count; ++c)
        doDilation(firstFrame, lastFrame, firstLine, lastLine, mask);
    for (int c = 0; c < count; ++c)
        doErosion(firstFrame, lastFrame, firstLine, lastLine, mask);
}
