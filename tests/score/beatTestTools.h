#pragma once

#include "wave/OnsetValues.h"

#include <algorithm>

#include <vector>

// Onset measure of a steady pulse: 1 on every beat (every `period` samples from `first`), 0.3 on
// its neighbours, 0 elsewhere; every `accentEvery`-th beat (counted from the first) is `accent`.
inline std::vector<double> pulseMeasure(int n, int first, int period, int accentEvery = 0, double accent = 1.0)
{
    std::vector<double> m(size_t(n), 0.0);
    int index = 0;
    for (int t = first; t < n; t += period, ++index) {
        const double v = accentEvery > 0 && index % accentEvery == 0 ? accent : 1.0;
        m[t] = v;
        if (t > 0)
            m[t - 1] = std::max(m[t - 1], 0.3 * v);
        if (t + 1 < n)
            m[t + 1] = std::max(m[t + 1], 0.3 * v);
    }
    return m;
}

inline std::vector<int> pulseTicks(int n, int first, int period)
{
    std::vector<int> ticks;
    for (int t = first; t < n; t += period)
        ticks.push_back(t);
    return ticks;
}

// Loudness of the synthetic recordings, small beside the onset peaks so that the onsets
// rather than the tempo smoothness decide where the beats lie.
const float quietLoudness = 0.05f;

// Onset values whose onset measure is the given curve, at a constant loudness.
inline void fillOnsets(OnsetValues& onsets, const std::vector<double>& measure)
{
    const int n = int(measure.size());
    onsets.init(21, 108, 440.0, n);
    const std::vector<float> loud(size_t(n), quietLoudness);
    onsets.setAmplCurves(1.0, loud, loud, loud);
    onsets.setOnsetMeasure(std::vector<float>(measure.begin(), measure.end()));
}
