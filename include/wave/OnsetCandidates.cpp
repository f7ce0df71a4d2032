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
    std::vector<float> f(size_t(N), 0.f);
    for (int i = 0; i < N; ++i) {
        int fwd = std::min(i + a, N);
        int back = std::max(0, i - b);
        for (int r = 0; r < m_numExtPitches; ++r)
            f[size_t(i)] += float(std::max(profileWindow(r, i, fwd) - 2.0 * profileWindow(r, back, i), 0.0));
        f[size_t(i)] /= float(a);
    }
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
    const int wF = std::max(1, dur(0.05));
    const int wB = std::max(1, dur(0.05));
    const int wC = std::max(1, dur(set.backgrWindow));
    const int wA = std::max(1, dur(set.areaHalfWidth));
    const int wSep = std::max(1, dur(0.2));

    appendPerPitch(m_numPitches, areas, infos,
                   [&](int p, QVector<FuzzyArea>& pitchAreas, QVector<OnsetInfo>& pitchInfos) {
        std::vector<float> curve(static_cast<size_t>(N));
        std::vector<double> level(static_cast<size_t>(N));
        // Rise of the pitch together with its partials: coming energy against the past one.
        for (int i = 0; i < N; ++i) {
            int fwd = std::min(i + wF, N);
            int back = std::max(0, i - wB);
            double A = 0, B = 0;
            for (int o : PARTIAL_OFFSETS) {
                if (p + o >= m_numExtPitches)
                    break;
                A += std::sqrt(float(profileWindow(p + o, i, fwd)));
                B += std::sqrt(float(profileWindow(p + o, back, i)));
            }
            curve[size_t(i)] = float(std::max(A * A - set.pastWeight * B * B, 0.0) / wF);
            level[size_t(i)] = A * A / wF;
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
        std::vector<double> low(static_cast<size_t>(N)), high(static_cast<size_t>(N));
        // Smallest and largest two-sample mean of the background around every sample.
        for (int i = 0; i < N; ++i) {
            int lo = std::max(0, i - 2 * h);
            int hi = std::min(i + 2 * h, N - 1);
            double mn = DBL_MAX, mx = 0;
            for (int k = lo; k < hi; k += 2) {
                double m = double(float(backgrWindow(p, k, k + 2)) * 0.5f);
                mn = std::min(mn, m);
                mx = std::max(mx, m);
            }
            low[size_t(i)] = mn;
            high[size_t(i)] = mx;
        }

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
