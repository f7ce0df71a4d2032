// Phase continuation across frames and the amplitude groups it rests on.
#include "wave/spectrumPhases.h"

#include "ERR.h"
#include "wave/CThreadObjCache.h"

#include <cmath>

namespace {

// Per-thread scratch of the group split.
struct GroupScratch {
    // Line indices of the strict local maxima found by splitAmplInGroups, in ascending order;
    // cleared at the start of each split.
    std::vector<int> peaks;
    // Group borders: start, one lowest line between each pair of neighbouring peaks, then the last
    // line, so there is always one entry more than there are peaks.
    std::vector<int> bounds;
};
// Source of the GroupScratch that each call of splitAmplInGroups takes; its vectors are cleared or
// reassigned before use, so leftovers of an earlier call never matter.
CThreadObjCache<GroupScratch> groupScratchCache(60);

// phi, off and ampl each read one value of one line of one frame through getSample.
double phi(CWaveSpectrum& s, int frame, int line)
{
    return s.getSample(frame)[line].getPhase();
}

double off(CWaveSpectrum& s, int frame, int line)
{
    return s.getSample(frame)[line].getFrqOffset();
}

double ampl(CWaveSpectrum& s, int frame, int line)
{
    return s.getSample(frame)[line].getAmpl();
}

void setPhase(CWaveSpectrum& s, int frame, int line, double phase)
{
    s.getSample(frame)[line].setPhase(phase);
}

// The frames form a cycle: frame 0 continues the last one.
int prevFrame(int frame, int frameCount)
{
    // Example with 10 frames: frame 0 gets 9, frame 4 gets 3.
    return frame == 0 ? frameCount - 1 : frame - 1;
}

// Time from the frame before to this frame; across the end of the cycle the whole
// duration of cycleFrames frames is added.
double frameStep(CWaveSpectrum& s, int frame, int cycleFrames)
{
    // At frame 0 the earlier time belongs to the last frame, so dt is not positive. Example: frame
    // rate 100, 10 frames, times 0 and 0.09 give dt = -0.09 + 10 / 100 = 0.01, one ordinary step.
    double dt = s.getSampleTime(frame) - s.getSampleTime(prevFrame(frame, cycleFrames));
    if (dt <= 0)
        dt += cycleFrames / s.getSampleRate();
    return dt;
}

// Phase of the peak line g in the frame before, advanced by its real frequency to
// this frame, minus its phase in this frame: the turn that continues the group.
double groupDelta(CWaveSpectrum& s, int frame, int g, double dt, int prev)
{
    // Subtracting 2 pi (frequency + offset) dt advances the previous phase, so the result is the
    // expected phase minus the current one. Adding this delta to every line of the group brings
    // the peak to its expected phase and keeps each other line's phase distance to the peak.
    return (s.getFrq(g) + off(s, prev, g)) * (-2 * M_PI) * dt + phi(s, prev, g) - phi(s, frame, g);
}

bool admits(const std::vector<unsigned char>* mask, int line)
{
    // A null mask admits every line; otherwise the mask needs an entry for each line index passed,
    // and a zero entry excludes that line.
    return !mask || (*mask)[line] != 0;
}

void silenceTopLine(CWaveSpectrum& s, int first, int last, int topLine)
{
    // Only the raw ampl field is written, in every frame first..last.
    for (int i = first; i <= last; ++i)
        s.getSample(i)[topLine].ampl = CFrqPhase::AMPL_ZERO;
}

}

// Frames run upward and each one reads its predecessor after that predecessor was corrected, so
// corrections chain through the range; a range starting at frame 0 reads the last frame as it was
// before any correction in this call.
void CWaveSpectrum::correctPhasesArea(int first, int last, int type, int width, const std::vector<unsigned char>* mask)
{
    const int frames = getNumSamples();
    const int lines = getNumFrqs();
    // Type 1 continues each line on its own: new phase = previous phase - 2 pi (frequency +
    // previous offset) dt; the current phase of the line is discarded.
    if (type == 1) {
        for (int i = first; i <= last; ++i) {
            const int prev = prevFrame(i, frames);
            const double dt = frameStep(*this, i, frames);
            for (int j = 0; j < lines; ++j) {
                const double f = getFrq(j);
                // Lines at 0 Hz have nothing to continue and keep their phase.
                if (f == 0 || !admits(mask, j))
                    continue;
                setPhase(*this, i, j, phi(*this, prev, j) - (f + off(*this, prev, j)) * 2 * M_PI * dt);
            }
        }
    } else if (type == 2) {
        // A 0 Hz first line stays outside every group and keeps its phase.
        const int start = getFrq(0) == 0 ? 1 : 0;
        std::vector<double> smoothed;
        std::vector<int> groupOf;
        for (int i = first; i <= last; ++i) {
            const int prev = prevFrame(i, frames);
            const double dt = frameStep(*this, i, frames);
            // The groups come from the predecessor's amplitudes, not from those of frame i.
            getSmoothedAmpl(getSample(prev), width, smoothed, nullptr);
            splitAmplInGroups(smoothed, groupOf, nullptr, nullptr);
            double delta = 0;
            for (int j = start; j < lines; ++j) {
                const int g = groupOf[j];
                // Group ids are peak lines and each group is one contiguous run, so delta is
                // computed once, at the first line of each run.
                if (j == start || g != groupOf[j - 1])
                    delta = groupDelta(*this, i, g, dt, prev);
                // The mask only chooses which lines are written; delta still comes from the
                // group's peak line even when the mask excludes that line.
                if (admits(mask, j))
                    setPhase(*this, i, j, phi(*this, i, j) + delta);
            }
        }
    } else {
        // Unknown types return before the top line is touched.
        return;
    }
    // The top line of an FFT spectrum is not resynthesised.
    if (isFFTMode() && lines > 0 && admits(mask, lines - 1))
        silenceTopLine(*this, first, last, lines - 1);
}

void CWaveSpectrum::correctPhases(int type, int width)
{
    // Frame 0 is the reference and is left as it is; for frames 1..N-1 prevFrame never wraps.
    if (getNumSamples() != 1)
        correctPhasesArea(1, getNumSamples() - 1, type, width, nullptr);
}

// Averages the two channels line by line when s2 is given, then smooths with a triangular window;
// a 0 Hz first line is copied unsmoothed.
void CWaveSpectrum::getSmoothedAmpl(const CSpecSample& s, int width, std::vector<double>& out,
                                    const CSpecSample* s2) const
{
    const int lines = getNumFrqs();
    if (s.getSize() != lines)
        ERR("CWaveSpectrum::getSmoothedAmpl - Invalid sample size");
    if (s2 && s2->getSize() != lines)
        ERR("CWaveSpectrum::getSmoothedAmpl - Invalid chan1-sample size");
    out.resize(lines);
    auto a = [&](int k) {
        double v = s[k].getAmpl();
        return s2 ? (v + (*s2)[k].getAmpl()) * 0.5 : v;
    };
    int start = 0;
    if (lines > 0 && getFrq(0) == 0) {
        out[0] = a(0);
        start = 1;
    }
    // A width of 0 or less copies the amplitudes without smoothing.
    if (width <= 0) {
        for (int k = start; k < lines; ++k)
            out[k] = a(k);
    } else if (2 * width + 1 > lines - start) {
        // The window does not fit: nothing can be smoothed.
        for (int k = start; k < lines; ++k)
            out[k] = 0;
        return;
    } else {
        std::vector<double> weights(2 * width + 1);
        double sum = 0;
        for (int m = -width; m <= width; ++m) {
            // Triangular weights 1 - |m| / (width + 1). Example width 2: 1/3, 2/3, 1, 2/3, 1/3,
            // summing to 3 and normalised to 1/9, 2/9, 3/9, 2/9, 1/9.
            weights[m + width] = 1.0 - std::fabs(double(m) / (width + 1));
            sum += weights[m + width];
        }
        for (double& w : weights)
            w /= sum;
        // Lines closer than width to either end of the analysed range have no full window and stay
        // 0.
        for (int k = start; k < lines; ++k)
            out[k] = 0;
        for (int k = start + width; k < lines - width; ++k) {
            double v = 0;
            for (int m = -width; m <= width; ++m)
                v += a(k + m) * weights[m + width];
            out[k] = v;
        }
    }
    // Equal neighbours would hide a peak from the group split: a plateau alternates
    // v, v + 1e-9, v, ... so that it gains strict local maxima.
    for (int k = start + 1; k < lines; ++k) {
        // The comparison sees the already raised neighbour, so equal runs alternate instead of all
        // rising; zero lines are never raised.
        if (out[k] != 0 && out[k] == out[k - 1])
            out[k] += 1e-9;
    }
}

// Each line receives the id of its group, which is the line index of the group's peak; groupFirst
// and groupLast, when given, receive that group's border lines for every line.
void CWaveSpectrum::splitAmplInGroups(const std::vector<double>& a, std::vector<int>& groupOf,
                                      std::vector<int>* groupFirst, std::vector<int>* groupLast) const
{
    const int lines = getNumFrqs();
    if (int(a.size()) != lines)
        ERR("CWaveSpectrum::splitAmplInGroups - Invalid vector length");
    groupOf.resize(lines);
    if (groupFirst)
        groupFirst->resize(lines);
    if (groupLast)
        groupLast->resize(lines);
    auto assign = [&](int from, int to, int group, int first, int last) {
        for (int k = from; k <= to; ++k) {
            groupOf[k] = group;
            if (groupFirst)
                (*groupFirst)[k] = first;
            if (groupLast)
                (*groupLast)[k] = last;
        }
    };
    int start = 0;
    // A 0 Hz first line forms group 0 on its own.
    if (lines > 0 && getFrq(0) == 0) {
        assign(0, 0, 0, 0, 0);
        start = 1;
    }
    if (start >= lines)
        return;

    auto scratch = groupScratchCache.take();
    std::vector<int>& peaks = scratch->peaks;
    std::vector<int>& bounds = scratch->bounds;
    peaks.clear();
    // Only strict local maxima count, and the outermost lines of the range can never be peaks.
    for (int k = start + 1; k < lines - 1; ++k) {
        if (a[k] > a[k - 1] && a[k] > a[k + 1])
            peaks.push_back(k);
    }
    if (peaks.empty()) {
        // Without any peak the whole range is one group whose id is its middle line; for example
        // start 1 and 10 lines give id 5.
        assign(start, lines - 1, (start + lines - 1) / 2, start, lines - 1);
        return;
    }
    // Between two peaks the group boundary is the lowest line (the first of equal ones).
    bounds.assign(1, start);
    for (size_t j = 1; j < peaks.size(); ++j) {
        // The search starts after the lower peak and uses strict <, so the first of equal minima
        // wins.
        int low = peaks[j - 1] + 1;
        for (int k = low + 1; k < peaks[j]; ++k) {
            if (a[k] < a[low])
                low = k;
        }
        bounds.push_back(low);
    }
    bounds.push_back(lines - 1);
    // A shared boundary line is written twice and ends in the upper group.
    for (size_t j = 0; j < peaks.size(); ++j)
        assign(bounds[j], bounds[j + 1], peaks[j], bounds[j], bounds[j + 1]);
}

// Uses the same types as the mono form on both spectra at once; the frame count, line count and
// frequencies come from the left spectrum, and both spectra must hold frames first..last.
void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type, int width,
                             const std::vector<unsigned char>* mask)
{
    CWaveSpectrum& left = *pair[0];
    CWaveSpectrum& right = *pair[1];
    const int frames = left.getNumSamples();
    const int lines = left.getNumFrqs();
    if (type == 1) {
        for (int i = first; i <= last; ++i) {
            const int prev = prevFrame(i, frames);
            for (int j = 0; j < lines; ++j) {
                if (left.getFrq(j) == 0 || !admits(mask, j))
                    continue;
                // The louder channel continues by its real frequency, the other one keeps
                // its phase distance to it.
                const bool leftDominates = ampl(left, i, j) >= ampl(right, i, j);
                CWaveSpectrum& dom = leftDominates ? left : right;
                CWaveSpectrum& other = leftDominates ? right : left;
                // diff is read before either phase is overwritten; read afterwards, it would
                // already reflect the continued values.
                const double diff = phi(dom, i, j) - phi(other, i, j);
                // The step uses the dominant spectrum's frame times.
                const double dt = frameStep(dom, i, frames);
                const double p = phi(dom, prev, j) - (dom.getFrq(j) + off(dom, prev, j)) * 2 * M_PI * dt;
                setPhase(dom, i, j, p);
                setPhase(other, i, j, p - diff);
            }
        }
    } else if (type == 2) {
        const int start = left.getFrq(0) == 0 ? 1 : 0;
        std::vector<double> smoothed;
        std::vector<int> groupOf;
        for (int i = first; i <= last; ++i) {
            const int prev = prevFrame(i, frames);
            // The smoothed curve averages both channels of the predecessor, so one grouping serves
            // both channels.
            left.getSmoothedAmpl(left.getSample(prev), width, smoothed, &right.getSample(prev));
            left.splitAmplInGroups(smoothed, groupOf, nullptr, nullptr);
            double delta = 0;
            for (int j = start; j < lines; ++j) {
                const int g = groupOf[j];
                if (j == start || g != groupOf[j - 1]) {
                    // Here dominance is judged at the group's peak line in the predecessor; ties
                    // go to the left channel.
                    CWaveSpectrum& dom = ampl(left, prev, g) >= ampl(right, prev, g) ? left : right;
                    delta = groupDelta(dom, i, g, frameStep(dom, i, frames), prev);
                }
                if (admits(mask, j)) {
                    // Both channels get the same delta, so their phase distance on each line is
                    // unchanged.
                    setPhase(left, i, j, phi(left, i, j) + delta);
                    setPhase(right, i, j, phi(right, i, j) + delta);
                }
            }
        }
    } else {
        return;
    }
    // The top line of an FFT spectrum is not resynthesised, whatever the mask.
    for (CWaveSpectrum* s : {&left, &right}) {
        // Unlike the mono form, the mask does not protect the top line here, and each spectrum is
        // checked for FFT mode on its own.
        if (s->isFFTMode() && lines > 0)
            silenceTopLine(*s, first, last, lines - 1);
    }
}

void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type)
{
    // Runs with no mask and smoothing half width 0; the overload below keeps the width and uses no
    // mask.
    correctPhasesAreaStereo(pair, first, last, type, 0, nullptr);
}

void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type, int width)
{
    correctPhasesAreaStereo(pair, first, last, type, width, nullptr);
}

void correctPhasesStereo(CWaveSpectrum** pair, int type, int width)
{
    // Only the frame counts are compared; the line count is taken from the left spectrum as it is.
    if (pair[0]->getNumSamples() != pair[1]->getNumSamples())
        ERR("correctPhasesStereo - Invalid spectrum sizes");
    const int frames = pair[0]->getNumSamples();
    if (frames != 1)
        correctPhasesAreaStereo(pair, 1, frames - 1, type, width, nullptr);
}

void correctPhasesStereo(CWaveSpectrum** pair, int type)
{
    // Smoothing half width 0, so type 2 groups the averaged amplitudes unsmoothed.
    correctPhasesStereo(pair, type, 0);
}
