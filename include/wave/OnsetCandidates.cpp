// The three onset candidate finders of OnsetDetector. Every window sum is two reads of a
// running-sum table, so each finder costs samples x pitches regardless of window lengths.
#include "wave/OnsetDetector.h"

#include "wave/CFilterWindow.h"
#include "wave/OnsetValues.h"

#include "ERR.h"
#include "parallelLoop.h"
#include "statTools.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Settings of one sharp-onset pass; windows in seconds.
struct SharpPass {
    double pastWeight;
    double backgrWindow;
    double backgrRatio;
    int searchRange;
    double areaHalfWidth;
};

const SharpPass SHARP_PASSES[] = {
    {1.6, 0.1, 5.0, 0, 0.1},
    {1.6, 0.1, 0.0, 0, 0.1},
    {1.35, 0.07, 0.0, 2, 0.1},
    {1.25, 0.05, 0.0, 3, 0.07},
};

// Semitone distances of the harmonics 1..8.
const int PARTIAL_OFFSETS[] = {0, 12, 19, 24, 28, 31, 34, 36};

// The square roots of the window sums of one running sum (N + 1 columns) over w samples, as
// profileWindow gives them: roots[k] for the samples max(0, k - w)..min(k, N) - 1, k = 0..N + w - 1.
// So roots[i] is the window before sample i and roots[i + w] the window from sample i on.
void windowRoots(const float* sums, int N, int w, float* roots)
{
    auto root = [&](int k) {
        const double sum = std::max(0.0, double(sums[std::min(k, N)]) - double(sums[std::max(0, k - w)]));
        roots[k] = std::sqrt(float(sum));
    };
    int k = 0;
    for (; k < std::min(w, N + w); ++k)
        root(k);
#if defined(__SSE2__)
    // Four at a time where both ends lie inside: the same conversions, subtraction, maximum
    // (MAXPD takes the second operand, 0, for a NaN or equal operands, as std::max(0.0, d) does)
    // and correctly rounded square root, so the same floats.
    const __m128d zero = _mm_setzero_pd();
    for (; k + 3 <= N; k += 4) {
        const __m128 to = _mm_loadu_ps(sums + k), from = _mm_loadu_ps(sums + k - w);
        const __m128d low = _mm_max_pd(_mm_sub_pd(_mm_cvtps_pd(to), _mm_cvtps_pd(from)), zero);
        const __m128d high =
            _mm_max_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(to, to)), _mm_cvtps_pd(_mm_movehl_ps(from, from))), zero);
        _mm_storeu_ps(roots + k, _mm_sqrt_ps(_mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high))));
    }
#endif
    for (; k < N + w; ++k)
        root(k);
}

// Several samples at a time with the compiler's vector types (the plain loops stay scalar at this
// optimisation level): element-wise conversions and arithmetic round as the scalar ones do.
// Only local variables have vector type, so no call passes one.
typedef float Floats2 __attribute__((vector_size(8)));
typedef float Floats4 __attribute__((vector_size(16)));
typedef double Doubles2 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));

// A[i] += roots[i + w] (from sample i on), B[i] += roots[i] (before it).
void addRoots(const float* roots, int N, int w, double* A, double* B)
{
    int i = 0;
    for (; i + 4 <= N; i += 4) {
        Floats4 from, before;
        Doubles4 a, b;
        std::memcpy(&from, roots + i + w, sizeof from);
        std::memcpy(&before, roots + i, sizeof before);
        std::memcpy(&a, A + i, sizeof a);
        std::memcpy(&b, B + i, sizeof b);
        a += __builtin_convertvector(from, Doubles4);
        b += __builtin_convertvector(before, Doubles4);
        std::memcpy(A + i, &a, sizeof a);
        std::memcpy(B + i, &b, sizeof b);
    }
    for (; i < N; ++i) {
        A[i] += double(roots[i + w]);
        B[i] += double(roots[i]);
    }
}

// The sharp onsets' rise curve and level from the root sums A (coming) and B (past).
void riseCurve(const double* A, const double* B, int N, double pastWeight, int w, float* curve, double* level)
{
    int i = 0;
    const Doubles2 zero = {0.0, 0.0};
    for (; i + 2 <= N; i += 2) {
        Doubles2 a, b;
        std::memcpy(&a, A + i, sizeof a);
        std::memcpy(&b, B + i, sizeof b);
        const Doubles2 rise = a * a - pastWeight * b * b;
        // std::max(rise, 0.0): 0 only where rise < 0, so -0.0 and NaN stay.
        const Floats2 c = __builtin_convertvector((rise < zero ? zero : rise) / w, Floats2);
        const Doubles2 l = a * a / w;
        std::memcpy(curve + i, &c, sizeof c);
        std::memcpy(level + i, &l, sizeof l);
    }
    for (; i < N; ++i) {
        const double a = A[i], b = B[i];
        curve[i] = float(std::max(a * a - pastWeight * b * b, 0.0) / w);
        level[i] = a * a / w;
    }
}

// Smallest and largest two-sample mean around every sample i: of mean[k] for k = lo, lo + 2, ...
// below hi, lo = max(0, i - 2h), hi = min(i + 2h, N - 1); the largest double and 0 when there is
// none. The means are never negative nor NaN, so the order of the comparisons does not matter.
void windowExtremes(const double* mean, int N, int h, double* low, double* high)
{
    auto extremes = [&](int i) {
        const int lo = std::max(0, i - 2 * h);
        const int hi = std::min(i + 2 * h, N - 1);
        double mn = DBL_MAX, mx = 0;
        for (int k = lo; k < hi; k += 2) {
            mn = std::min(mn, mean[k]);
            mx = std::max(mx, mean[k]);
        }
        low[i] = mn;
        high[i] = mx;
    };
    // Inside, where the window is whole (k = i - 2h, i - 2h + 2, ..., i + 2h - 2), two samples
    // at a time.
    const int inFirst = 2 * h, inLast = N - 1 - 2 * h;
    int i = 0;
    for (; i < std::min(inFirst, N); ++i)
        extremes(i);
    for (; i + 1 <= inLast; i += 2) {
        Doubles2 mn, mx;
        std::memcpy(&mn, mean + i - 2 * h, sizeof mn);
        mx = mn;
        for (int k = i - 2 * h + 2; k < i + 2 * h; k += 2) {
            Doubles2 m;
            std::memcpy(&m, mean + k, sizeof m);
            mn = m < mn ? m : mn;
            mx = mx < m ? m : mx;
        }
        std::memcpy(low + i, &mn, sizeof mn);
        std::memcpy(high + i, &mx, sizeof mx);
    }
    for (; i < N; ++i)
        extremes(i);
}

// Runs perPitch(p, buffers) for the pitches 0..numPitches - 1 on the parallel loop, a few
// pitches per task: a task makes the working buffers (a sample count long each) once for its
// pitches and frees them when it ends.
template <class Buffers, class F>
void forEachPitch(int numPitches, F perPitch)
{
    const int perTask = 4;
    parallelLoop(0, (numPitches + perTask - 1) / perTask - 1, [&](int task) {
        Buffers buffers;
        for (int p = task * perTask; p < std::min(numPitches, (task + 1) * perTask); ++p)
            perPitch(p, buffers);
    });
}

// Which of the peaks at `at` (ascending samples) belong to a run of at least `minCount` peaks
// that follow each other at one spacing between minPeriod and maxPeriod samples, give or take
// a tenth of it (at least a sample): the loudness ripple of a held tone, whose loop or vibrato
// swells it at a steady rate. A run may begin at every peak.
std::vector<bool> regularRuns(const std::vector<int>& at, int minPeriod, int maxPeriod, int minCount)
{
    std::vector<bool> inRun(at.size(), false);
    for (size_t first = 0; first + 1 < at.size(); ++first) {
        const int period = at[first + 1] - at[first];
        if (period < minPeriod || period > maxPeriod)
            continue;
        const int tolerance = std::max(1, period / 10);
        size_t last = first + 1;
        while (last + 1 < at.size() && std::abs(at[last + 1] - at[last] - period) <= tolerance)
            ++last;
        if (int(last - first) + 1 >= minCount)
            std::fill(inRun.begin() + long(first), inRun.begin() + long(last) + 1, true);
    }
    return inRun;
}

} // namespace

void OnsetDetector::findSmoothOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos)
{
    const int N = m_numSamples;
    const int a = std::max(1, dur(0.2));
    const int b = std::max(1, dur(0.2));
    const int c = std::max(1, dur(0.1));
    const int d = std::max(1, dur(0.1));

    // Energy of the coming 0.2 s minus twice that of the past 0.2 s, over all pitches.
    // Pitch by pitch, so that each running sum is walked along in memory; every f[i] still adds
    // the pitches in pitch order.
    std::vector<float> f(size_t(N), 0.f);
    for (int r = 0; r < m_numExtPitches; ++r)
        for (int i = 0; i < N; ++i) {
            int fwd = std::min(i + a, N);
            int back = std::max(0, i - b);
            f[size_t(i)] += float(std::max(profileWindow(r, i, fwd) - 2.0 * profileWindow(r, back, i), 0.0));
        }
    for (float& v : f)
        v /= float(a);
    filterVector(CFilterWindow(oddSize(dur(0.3)), CFilterWindow::Gauss, 2.0), f, false);
    makeNoPlateau(f, 0.f, true);

    const double minAmpl = m_values->fullAmpl() * 0.001;
    for (int i = 1; i < N - 1; ++i) {
        if (!(f[size_t(i)] > f[size_t(i - 1)] && f[size_t(i)] > f[size_t(i + 1)]))
            continue;
        for (int p = 0; p < m_numPitches; ++p) {
            double after = backgrWindow(p, i, std::min(i + c, N)) / c;
            double before = backgrWindow(p, std::max(0, i - c), i) / c;
            if (after > minAmpl && after > 3.0 * before) {
                float strength = f[size_t(i)] * 0.01f;
                FuzzyArea area;
                area.setFuzzyPi(i - d, i, i, i + d, strength);
                areas.append(area);
                infos.append({p, strength});
            }
        }
    }
}

void OnsetDetector::findSharpOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos, int pass)
{
    if (pass == 0)
        return;
    if (pass < 0 || pass > NumSharpPasses)
        ERR("OnsetDetector::findSharpOnsets - Invalid pass");
    Candidates found;
    findSharpOnsetPasses(pass, pass, &found);
    areas += found.areas;
    infos += found.infos;
}

void OnsetDetector::findSharpOnsetPasses(int firstPass, int lastPass, Candidates* out)
{
    static_assert(sizeof SHARP_PASSES / sizeof SHARP_PASSES[0] == NumSharpPasses, "one setting per pass");
    const int N = m_numSamples;
    const int P = m_numPitches;
    const int numPasses = lastPass - firstPass + 1;
    // The forward and the backward window have the same width, dur(0.05).
    const int wF = std::max(1, dur(0.05));
    const int wSep = std::max(1, dur(0.2));
    std::vector<Candidates> found(size_t(std::max(0, P)) * size_t(numPasses)); // [pitch][pass]

    struct Buffers
    {
        std::vector<double> A, B, level;
        std::vector<float> curve, roots;
    };
    forEachPitch<Buffers>(P, [&](int p, Buffers& buffers) {
        std::vector<double>& A = buffers.A;
        std::vector<double>& B = buffers.B;
        std::vector<double>& level = buffers.level;
        std::vector<float>& curve = buffers.curve;
        std::vector<float>& roots = buffers.roots;
        A.assign(size_t(N), 0.0);
        B.assign(size_t(N), 0.0);
        level.resize(size_t(N));
        curve.resize(size_t(N));
        roots.resize(size_t(N + wF));
        // Rise of the pitch together with its partials: coming energy against the past one.
        // The partials' roots are added in partial order, sample by sample alike.
        for (int o : PARTIAL_OFFSETS) {
            if (p + o >= m_numExtPitches)
                break;
            windowRoots(m_profileSum[size_t(p + o)].data(), N, wF, roots.data());
            addRoots(roots.data(), N, wF, A.data(), B.data());
        }
        for (int pass = firstPass; pass <= lastPass; ++pass) {
            const SharpPass& set = SHARP_PASSES[pass - 1];
            const int wC = std::max(1, dur(set.backgrWindow));
            const int wA = std::max(1, dur(set.areaHalfWidth));
            riseCurve(A.data(), B.data(), N, set.pastWeight, wF, curve.data(), level.data());
            makeNoPlateau(curve, 0.f, true);

            // After a peak the pitch re-arms only after wSep or once its level has dropped.
            Candidates& c = found[size_t(p) * size_t(numPasses) + size_t(pass - firstPass)];
            std::vector<int> at;
            int lastPeak = 0;
            double lastLevel = 0;
            bool armed = true;
            for (int i = 1; i < N - 1; ++i) {
                if (i > lastPeak + wSep || 0.75 * lastLevel > level[size_t(i)])
                    armed = true;
                if (!(curve[size_t(i)] > curve[size_t(i - 1)] && curve[size_t(i)] > curve[size_t(i + 1)]))
                    continue;
                if (!confirmOnset(p, i, set.searchRange, wC, set.backgrRatio) || !armed)
                    continue;
                FuzzyArea area;
                area.setFuzzyPi(i - wA, i, i, i + wA, curve[size_t(i)]);
                c.areas.append(area);
                c.infos.append({p, curve[size_t(i)]});
                at.push_back(i);
                lastPeak = i;
                lastLevel = level[size_t(i)];
                armed = false;
            }
            if (set.backgrRatio == 0 && RippleRunLength > 0) {
                c.inRun = regularRuns(at, dur(RippleMinPeriod), dur(RippleMaxPeriod), RippleRunLength);
                std::vector<bool> ripple(at.size());
                for (size_t k = 0; k < at.size(); ++k)
                    ripple[k] = c.inRun[k] && !struckAgain(p, at[k]);
                dropRipple(c, ripple);
            }
        }
    });
    // In pitch order, just as one loop over the pitches would append them.
    for (int pass = 0; pass < numPasses; ++pass)
        for (int p = 0; p < P; ++p)
            out[pass].append(found[size_t(p) * size_t(numPasses) + size_t(pass)]);
}

void OnsetDetector::Candidates::append(const Candidates& more)
{
    inRun.resize(size_t(areas.size()), false);
    areas += more.areas;
    infos += more.infos;
    if (more.inRun.empty())
        inRun.resize(size_t(areas.size()), false);
    else
        inRun.insert(inRun.end(), more.inRun.begin(), more.inRun.end());
}

void OnsetDetector::dropRipple(Candidates& c, const std::vector<bool>& ripple)
{
    Candidates kept;
    for (int k = 0; k < c.areas.size(); ++k) {
        if (!ripple[size_t(k)]) {
            kept.areas.append(c.areas[k]);
            kept.infos.append(c.infos[k]);
            kept.inRun.push_back(k < int(c.inRun.size()) && c.inRun[size_t(k)]);
        }
    }
    c = kept;
}

double OnsetDetector::ownLoudness(int pitch, int sample) const
{
    const int N = m_numSamples;
    const int before = std::max(1, dur(0.1)), after = std::max(1, dur(0.05));
    double own = 0;
    for (int i = sample - before; i <= sample + after; ++i) {
        const int at = std::clamp(i, 0, N - 1);
        own = std::max(own, profileWindow(pitch, at, at + 1));
    }
    return own;
}

double OnsetDetector::rowRise(int row, int sample) const
{
    if (row < 0 || row >= m_numExtPitches)
        return 0;
    const int N = m_numSamples;
    auto at = [this, N, row](int i) {
        i = std::clamp(i, 0, N - 1);
        return profileWindow(row, i, i + 1);
    };
    const int before = std::max(1, dur(0.1)), near = std::max(1, dur(0.03));
    double quiet = DBL_MAX, high = 0;
    for (int i = sample - before; i < sample - near; ++i)
        quiet = std::min(quiet, at(i));
    for (int i = sample - near; i <= sample + near; ++i)
        high = std::max(high, at(i));
    return std::max(0.0, high - quiet);
}

double OnsetDetector::neighbourFlash(int pitch, int sample) const
{
    // How far the semitones beside the pitch rise at the peak above their quietest in the 0.1 s
    // before, against the pitch's own loudness around the peak.
    const double own = ownLoudness(pitch, sample);
    double rise = 0;
    for (int row : {pitch - 1, pitch + 1})
        rise += rowRise(row, sample);
    return own > 0 ? rise / own : 0;
}

bool OnsetDetector::attackSpreads(int pitch, int sample, const std::vector<int>& starting) const
{
    const double own = ownLoudness(pitch, sample);
    if (AttackBeside <= 0 || !(own > 0) || !loudestAt(pitch, sample))
        return false;
    const int gap = std::max(1, dur(0.05));
    if (fundamentalLevel(pitch, sample + gap) < AttackSoundsOn * fundamentalLevel(pitch, sample - gap))
        return false;
    if (std::min(rowRise(pitch - 1, sample), rowRise(pitch + 1, sample)) < AttackBeside * own)
        return false;
    int around = 0;
    for (int d = 2; d <= 6; ++d)
        for (int row : {pitch - d, pitch + d})
            around += std::find(starting.begin(), starting.end(), row) == starting.end()
                              && rowRise(row, sample) >= AttackAround * own
                          ? 1
                          : 0;
    return around >= 6;
}

bool OnsetDetector::loudestAt(int pitch, int sample) const
{
    const double own = fundamentalLevel(pitch, sample);
    for (int p = 0; p < m_numPitches; ++p)
        if (AttackLoudest * fundamentalLevel(p, sample) > own)
            return false;
    return true;
}

std::vector<std::vector<int>> OnsetDetector::neighbourAttacks(const std::vector<int>& border,
                                                              const std::vector<std::vector<int>>& found) const
{
    std::vector<std::vector<int>> added(border.size());
    for (size_t s = 0; s < border.size(); ++s) {
        const int b = border[s];
        auto starts = [&](int pitch) {
            return std::find(found[s].begin(), found[s].end(), pitch) != found[s].end()
                   || std::find(added[s].begin(), added[s].end(), pitch) != added[s].end();
        };
        for (int beside : found[s])
            for (int pitch : {beside - 1, beside + 1})
                if (pitch >= 0 && pitch < m_numPitches && !starts(pitch)
                    && fundamentalLevel(pitch, b) > fundamentalLevel(beside, b) && attackSpreads(pitch, b, found[s]))
                    added[s].push_back(pitch);
    }
    return added;
}

bool OnsetDetector::struckAgain(int pitch, int sample) const
{
    return RestrikeFlash > 0 && neighbourFlash(pitch, sample) >= RestrikeFlash;
}

bool OnsetDetector::confirmOnset(int pitch, int sample, int range, int window, double factor) const
{
    const int N = m_numSamples;
    const double minAmpl = m_values->fullAmpl() * 0.001;
    for (int j = sample - range; j <= sample + range; ++j) {
        if (j < 0 || j >= N)
            continue;
        double after = backgrWindow(pitch, j, std::min(j + window, N)) / window;
        double before = backgrWindow(pitch, std::max(0, j - window), j) / window;
        if (after > minAmpl && after > factor * before)
            return true;
    }
    return false;
}

void OnsetDetector::findBasicOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos, int level)
{
    Candidates found;
    findBasicOnsetLevels(level, level, &found);
    areas += found.areas;
    infos += found.infos;
}

void OnsetDetector::findBasicOnsetLevels(int firstLevel, int lastLevel, Candidates* out)
{
    const int N = m_numSamples;
    const int P = m_numPitches;
    const int numLevels = lastLevel - firstLevel + 1;
    const int h = std::max(1, dur(0.1) / 2);
    const int wA = std::max(1, dur(0.2));
    const double minAmpl = m_values->fullAmpl() * 0.001;
    const float strength = float(m_values->fullAmpl() * 1e-9);
    std::vector<Candidates> found(size_t(std::max(0, P)) * size_t(numLevels)); // [pitch][level]

    struct Buffers
    {
        std::vector<double> mean, low, high;
    };
    forEachPitch<Buffers>(P, [&](int p, Buffers& buffers) {
        std::vector<double>& mean = buffers.mean;
        std::vector<double>& low = buffers.low;
        std::vector<double>& high = buffers.high;
        // The two-sample means of the background, m_k = G[p][k..k + 2) / 2, k = 0..N - 2.
        mean.resize(size_t(std::max(0, N - 1)));
        for (int k = 0; k + 1 < N; ++k)
            mean[size_t(k)] = double(float(backgrWindow(p, k, k + 2)) * 0.5f);
        low.resize(size_t(N));
        high.resize(size_t(N));
        windowExtremes(mean.data(), N, h, low.data(), high.data());

        for (int level = firstLevel; level <= lastLevel; ++level) {
            const double ratio = level == 0 ? 10.0 : level == 1 ? 7.5 : 5.0;
            Candidates& c = found[size_t(p) * size_t(numLevels) + size_t(level - firstLevel)];
            // A candidate ends a quiet stretch: the coming window lies ratio times above the valley.
            int last = -1;
            double run = DBL_MAX;
            for (int i = 0; i < N; ++i) {
                if (run >= high[size_t(i)])
                    last = i;
                run = std::min(run, high[size_t(i)]);
                if (!(low[size_t(i)] > minAmpl && low[size_t(i)] > ratio * run))
                    continue;
                int u = last + 2 * h;
                int v = i - 2 * h;
                int from, to;
                if (v < u) {
                    from = to = (last + i) / 2;
                } else if (u < v) {
                    to = v;
                    from = v;
                    for (int k = u; k < v; ++k) {
                        int ahead = k + 2 * h;
                        if (ahead < 0 || ahead >= N || low[size_t(ahead)] > 0.5 * low[size_t(i)]) {
                            from = k;
                            break;
                        }
                    }
                } else {
                    from = to = u;
                }
                FuzzyArea area;
                area.setFuzzyPi(from - wA, from, to, to + wA, strength);
                c.areas.append(area);
                c.infos.append({p, strength});
                last = i;
                run = high[size_t(i)];
            }
        }
    });
    // In pitch order, just as one loop over the pitches would append them.
    for (int level = 0; level < numLevels; ++level)
        for (int p = 0; p < P; ++p)
            out[level].append(found[size_t(p) * size_t(numLevels) + size_t(level)]);
}
