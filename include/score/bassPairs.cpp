#include "score/bassPairs.h"

#include "wave/OnsetValues.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The finest segmentation: its segments start at the onsets of single notes.
const int Level = OnsetValues::NumLevels - 1;
// The bass lies this many semitones or more below the chord's lowest note (in the median).
const int BassBelowChord = 10;
// Share of neighbouring beats in which the bass beat is the lower one.
const double SteadyShare = 0.8;
// Beats of each parity needed for a judgement.
const int MinBeats = 4;

// An onset this share of the segment's strongest one or more counts as a struck note: the
// onsets of a chord also show weak low partials and leakage at pitches nobody plays.
const double StrongShare = 0.3;

// The lowest pitch index of a strong onset in the segment, or -1.
int lowestStrongOnset(const OnsetValues& onsets, int segment, double frq)
{
    std::vector<float> ampl(size_t(onsets.numPitches()), 0.f);
    float strongest = 0;
    for (int p = 0; p < onsets.numPitches(); ++p) {
        if (onsets.segmentEvent(Level, p, segment, frq).kind != ToneSegmEvent::Onset)
            continue;
        ampl[size_t(p)] = onsets.segmentAmplAllInstrs(Level, p, segment, frq);
        strongest = std::max(strongest, ampl[size_t(p)]);
    }
    for (int p = 0; p < onsets.numPitches(); ++p)
        if (strongest > 0 && ampl[size_t(p)] >= StrongShare * strongest)
            return p;
    return -1;
}

int median(std::vector<int> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

} // namespace

namespace bassPairs {

std::vector<int> lowestStruckPitches(const OnsetValues& onsets, const std::vector<int>& beats, int window)
{
    std::vector<int> lowest(beats.size(), -1);
    const std::vector<int>& border = onsets.segmentBorder(Level);
    const int segments = std::min(onsets.numSegments(Level), int(border.size()));
    const double frq = onsets.stdPitchFrq();
    for (size_t i = 0; i < beats.size(); ++i) {
        auto seg = std::lower_bound(border.begin(), border.begin() + segments, beats[i] - window);
        for (; seg != border.begin() + segments && *seg <= beats[i] + window; ++seg) {
            const int s = int(seg - border.begin());
            const int p = lowestStrongOnset(onsets, s, frq);
            if (p >= 0 && (lowest[i] < 0 || p < lowest[i]))
                lowest[i] = p;
        }
    }
    return lowest;
}

int bassParity(const std::vector<int>& lowest)
{
    std::vector<int> byParity[2];
    for (size_t i = 0; i < lowest.size(); ++i)
        if (lowest[i] >= 0)
            byParity[i % 2].push_back(lowest[i]);
    if (int(byParity[0].size()) < MinBeats || int(byParity[1].size()) < MinBeats)
        return -1;
    const int m0 = median(byParity[0]), m1 = median(byParity[1]);
    const int bass = m0 < m1 ? 0 : 1;
    if (std::abs(m0 - m1) < BassBelowChord)
        return -1;
    int pairs = 0, steady = 0;
    for (size_t i = 0; i + 1 < lowest.size(); ++i) {
        if (lowest[i] < 0 || lowest[i + 1] < 0)
            continue;
        ++pairs;
        const bool bassFirst = int(i % 2) == bass;
        if (bassFirst ? lowest[i] < lowest[i + 1] : lowest[i + 1] < lowest[i])
            ++steady;
    }
    return steady >= SteadyShare * pairs ? bass : -1;
}

} // namespace bassPairs
