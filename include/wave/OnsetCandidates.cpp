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
const int NUM_SHARP_PASSES = 4;

// Semitone distances of the harmonics 1..8.
const int PARTIAL_OFFSETS[] = {0, 12, 19, 24, 28, 31, 34, 36};

// Runs find(pitch, areas, infos) for every pitch on the parallel loop and appends the
// candidates in pitch order, just as one loop over the pitches would.
template <class F>
void appendPerPitch(int numPitches, QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos, F find)
{
    std::vector<QVector<FuzzyArea>> pitchAreas(static_cast<size_t>(std::max(0, numPitches)));
    std::vector<QVector<OnsetInfo>> pitchInfos(pitchAreas.size());
    parallelLoop(0, numPitches - 1, [&](int p) { find(p, pitchAreas[size_t(p)], pitchInfos[size_t(p)]); });
    for (size_t p = 0; p < pitchAreas.size(); ++p) {
        areas += pitchAreas[p];
        infos += pitchInfos[p];
    }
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
    if (pass < 0 || pass > NUM_SHARP_PASSES)
        ERR("OnsetDetector::findSharpOnsets - Invalid pass");
    const SharpPass& set = SHARP_PASSES[pass - 1];
    const int N = m_numSamples;
    // The forward and the backward window have the same width, dur(0.05).
    const int wF = std::max(1, dur(0.05));
    const int wC = std::max(1, dur(set.backgrWindow));
    const int wA = std::max(1, dur(set.areaHalfWidth));
    const int wSep = std::max(1, dur(0.2));
    makeRiseRoots(wF);

    appendPerPitch(m_numPitches, areas, infos,
                   [&](int p, QVector<FuzzyArea>& pitchAreas, QVector<OnsetInfo>& pitchInfos) {
        // Per-thread buffers: every pitch of every pass needs them at full length.
        thread_local std::vector<double> A, B, level;
        thread_local std::vector<float> curve;
        A.assign(size_t(N), 0.0);
        B.assign(size_t(N), 0.0);
        level.resize(size_t(N));
        curve.resize(size_t(N));
        // Rise of the pitch together with its partials: coming energy against the past one.
        // The partials' roots are added in partial order, sample by sample alike.
        for (int o : PARTIAL_OFFSETS) {
            if (p + o >= m_numExtPitches)
                break;
            const float* before = m_riseRoots[size_t(p + o)].data();
            const float* from = before + wF;
            double* a = A.data();
            double* b = B.data();
            for (int i = 0; i < N; ++i) {
                a[i] += from[i];
                b[i] += before[i];
            }
        }
        for (int i = 0; i < N; ++i) {
            const double a = A[size_t(i)], b = B[size_t(i)];
            curve[size_t(i)] = float(std::max(a * a - set.pastWeight * b * b, 0.0) / wF);
            level[size_t(i)] = a * a / wF;
        }
        makeNoPlateau(curve, 0.f, true);

        // After a peak the pitch re-arms only after wSep or once its level has dropped.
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
            pitchAreas.append(area);
            pitchInfos.append({p, curve[size_t(i)]});
            lastPeak = i;
            lastLevel = level[size_t(i)];
            armed = false;
        }
    });
}

void OnsetDetector::makeRiseRoots(int width)
{
    if (!m_riseRoots.empty() && m_riseWidth == width)
        return;
    const int N = m_numSamples;
    m_riseWidth = width;
    m_riseRoots.assign(size_t(m_numExtPitches), std::vector<float>(size_t(N + width)));
    parallelLoop(0, m_numExtPitches - 1, [&](int r) {
        float* roots = m_riseRoots[size_t(r)].data();
        for (int k = 0; k < N + width; ++k)
            roots[k] = std::sqrt(float(profileWindow(r, std::max(0, k - width), std::min(k, N))));
    });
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
    const int N = m_numSamples;
    const int h = std::max(1, dur(0.1) / 2);
    const double ratio = level == 0 ? 10.0 : level == 1 ? 7.5 : 5.0;
    const int wA = std::max(1, dur(0.2));
    const double minAmpl = m_values->fullAmpl() * 0.001;
    const float strength = float(m_values->fullAmpl() * 1e-9);

    appendPerPitch(m_numPitches, areas, infos,
                   [&](int p, QVector<FuzzyArea>& pitchAreas, QVector<OnsetInfo>& pitchInfos) {
        thread_local std::vector<double> mean, low, high;
        // The two-sample means of the background, m_k = G[p][k..k + 2) / 2, k = 0..N - 2.
        mean.resize(size_t(std::max(0, N - 1)));
        for (int k = 0; k + 1 < N; ++k)
            mean[size_t(k)] = double(float(backgrWindow(p, k, k + 2)) * 0.5f);
        // Smallest and largest two-sample mean of the background around every sample: of
        // k = lo, lo + 2, ... below hi. The means are never negative, so the order in which
        // they are compared does not matter.
        low.resize(size_t(N));
        high.resize(size_t(N));
        auto extremes = [&](int i) {
            int lo = std::max(0, i - 2 * h);
            int hi = std::min(i + 2 * h, N - 1);
            double mn = DBL_MAX, mx = 0;
            for (int k = lo; k < hi; k += 2) {
                mn = std::min(mn, mean[size_t(k)]);
                mx = std::max(mx, mean[size_t(k)]);
            }
            low[size_t(i)] = mn;
            high[size_t(i)] = mx;
        };
        // Inside, where the window is whole, mean by mean over all samples at once.
        const int inFirst = 2 * h, inLast = N - 1 - 2 * h;
        for (int i = 0; i < std::min(inFirst, N); ++i)
            extremes(i);
        if (inFirst <= inLast) {
            std::fill(low.begin() + inFirst, low.begin() + inLast + 1, DBL_MAX);
            std::fill(high.begin() + inFirst, high.begin() + inLast + 1, 0.0);
            const int count = inLast - inFirst + 1;
            double* lw = low.data() + inFirst;
            double* hg = high.data() + inFirst;
            for (int k = 0; k < 4 * h; k += 2) { // k = i - 2h, i - 2h + 2, ..., i + 2h - 2
                const double* m = mean.data() + k;
                for (int j = 0; j < count; ++j) {
                    lw[j] = std::min(lw[j], m[j]);
                    hg[j] = std::max(hg[j], m[j]);
                }
            }
        }
        for (int i = std::max(inFirst, inLast + 1); i < N; ++i)
            extremes(i);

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
            pitchAreas.append(area);
            pitchInfos.append({p, strength});
            last = i;
            run = high[size_t(i)];
        }
    });
}
