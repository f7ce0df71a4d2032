// The voice step of the tone assignment: the best pitch path of one voice through the onset
// intervals of its chain, cut into tones.
#include "wave/NeuroRecog.h"

#include "wave/OnsetValues.h"
#include "wave/ToneRecog.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The outer voices of small chains favour the outer quarter of the sounding amplitude. Taken of
// the whole chain's amplitude, a loud bass puts every pitch of the upper voice into the top
// quarter, and the upper voice takes the loudest of them, often a partial of the bass (a melody's
// D5 over a G2 came out as the bass's D4). Taken of the amplitude in the voice's own range, the
// quarter is the top or the bottom of what the voice hears; false takes it of the chain's.
const bool EDGE_QUARTER_OF_OWN_RANGE = true;

// Whether the highest voice's weight for the top quarter passes over a pitch whose octave below
// sounds louder in the interval: such a pitch is mostly that tone's second partial (an oboe's D5
// heard as D6). Not where the octave below is itself the second, third or fourth partial of a
// louder pitch further down: then the pitch is a melody note over a bass. False weighs every
// pitch of the top quarter alike.
const bool TOP_WEIGHT_SKIPS_OCTAVES = true;
const int PARTIAL_DISTANCES[] = {12, 19, 24};

// Such a second partial also counts only this share of its amplitude in the highest voice. A
// bass note struck again brings its octave along as a new pitch, as loud as a melody note with
// faint partials struck with it: an A5 over a D3 with one SoundFont's piano, whose D3 has a second
// partial far stronger than its fundamental, came out as the D4. At a half, a melody note an
// octave above the bass still stands against the bass's other partials; 1 counts it whole.
const double SECOND_PARTIAL_WEIGHT = 0.5;

// Whether the outer quarter's weight passes over a pitch that cannot become a tone (it does not
// sound, segmentAmplOnOrOff 1, from the interval up to its next event) when another pitch of the
// voice starts there, sounds, and is no partial (PARTIAL_DISTANCES) of a louder pitch below. A
// chord's faint top note over a loud bass otherwise wins the voice's path and is then left out, so
// the voice writes nothing though the chord's other notes sounded (C4-E4-G4 over a loud C3 lost all
// three). Where only the bass's partials sound beside the faint note, it keeps the weight: a
// rest in the melody rather than the bass's octave. False weighs every pitch of the quarter alike.
const bool EDGE_WEIGHT_NEEDS_A_TONE = true;

} // namespace

int NeuroRecog::segmentAmplOnOrOff(const OnsetValues& values, const NeuroRecogParams& params,
                                   const QVector<NeuroRecogVoice>& voices, int voice, int level,
                                   const std::vector<int>& instruments, int pitchIndex, int firstSegment,
                                   int lastSegment, double frq) const
{
    double F = voices[voice].volThreshF;
    if (!(F >= 0))
        F = params.volThreshF;
    const std::vector<int>& border = values.segmentBorder(level);
    const int b0 = border[size_t(firstSegment)], b1 = border[size_t(lastSegment) + 1];
    const double r = values.segmentAmplArea(level, instruments, pitchIndex, firstSegment, lastSegment, frq) / float(b1 - b0);
    const double s = values.sampleAmplSumSm((b0 + b1) / 2);
    if (r > (0.066 * F) * s)
        return 1;
    if (r < (0.033 * F) * s)
        return -1;
    return 0;
}

void NeuroRecog::recogVoice(const OnsetValues& values, const NeuroRecogParams& params,
                            const QVector<NeuroRecogVoice>& voices, int originFrame, int keyFifths,
                            const NeuroRecogVoicesGrouper& grouper, int cluster, const QVector<int>& chain,
                            const std::vector<int>& S, const std::vector<std::vector<int>>& M, int position,
                            QVector<NeuroRecogTone>& tones, QVector<int>* research) const
{
    const Chain c = chainOf(params, grouper, cluster, chain);
    const int L = c.level;
    const int w = chain[position];
    const int vMin = grouper.voiceMinPitch[w];
    const int vLo = vMin - c.minPitch;
    const int N = grouper.voiceMaxPitch[w] - vMin + 1;
    const int K = int(S.size()) - 1;
    tones.resize(0);
    if (N <= 0 || K <= 0)
        return;

    // Scores and back-pointers, state-major: entry j * K + k.
    std::vector<float> score(size_t(N) * size_t(K));
    std::vector<std::uint16_t> back(score.size());
    auto at = [K](int j, int k) { return size_t(j) * size_t(K) + size_t(k); };
    // The outer voices of small chains favour the outer quarter of the sounding amplitude.
    const bool edgeWeighting = (c.n == 2 || c.n == 3) && (position == 0 || position == c.n - 1);

    // Per state: whether the pitch sounds in the interval or later before its next event.
    std::vector<char> soundsOnward;
    if (edgeWeighting && EDGE_WEIGHT_NEEDS_A_TONE) {
        soundsOnward.assign(score.size(), 0);
        for (int j = 0; j < N; ++j) {
            const int p = vLo + j;
            if (p < c.lo)
                continue;
            for (int k = K - 1; k >= 0; --k) {
                const bool carries = k + 1 < K && soundsOnward[at(j, k + 1)]
                                     && values.segmentEvent(L, p, S[k + 1], c.frq).kind == ToneSegmEvent::NoEvent;
                soundsOnward[at(j, k)] =
                    carries
                    || segmentAmplOnOrOff(values, params, voices, w, L, c.instruments, p, S[k], S[k + 1] - 1, c.frq) == 1;
            }
        }
    }

    for (int k = 0; k < K; ++k) {
        const int s0 = S[k], s1 = S[k + 1] - 1;
        double c0 = 0, c1 = 0;
        if (edgeWeighting) {
            c0 = values.segmentAmplSumArea(L, c.instruments, EDGE_QUARTER_OF_OWN_RANGE ? vLo : c.lo, s0, s1, c.frq);
            c1 = values.segmentAmplSumArea(L, c.instruments, EDGE_QUARTER_OF_OWN_RANGE ? vLo + N : c.hi + 1, s0, s1,
                                           c.frq);
        }
        const double total = c1 - c0;
        auto amplAt = [&](int q) {
            return q >= c.lo ? double(values.segmentAmplArea(L, c.instruments, q, s0, s1, c.frq)) : 0.0;
        };
        // Whether a pitch of amplitude a may be a partial (PARTIAL_DISTANCES) of a louder pitch below.
        auto partialOfLouderBelow = [&](int q, double a) {
            return std::any_of(std::begin(PARTIAL_DISTANCES), std::end(PARTIAL_DISTANCES),
                               [&](int d) { return amplAt(q - d) > a; });
        };
        // The pitch is the second partial of the louder pitch an octave below, not a melody note
        // over a bass whose partial that lower pitch is.
        auto isSecondPartial = [&](int q, double a) {
            const double below = amplAt(q - 12);
            return below > a && !partialOfLouderBelow(q - 12, below);
        };
        // A pitch of the voice that starts here, can become a tone and is more than a partial of
        // a louder pitch below.
        bool otherToneStarts = false;
        for (int j = 0; j < N && !soundsOnward.empty() && !otherToneStarts; ++j) {
            const int p = vLo + j;
            if (M[size_t(p - c.lo)][size_t(k)] != position || !soundsOnward[at(j, k)])
                continue;
            const ToneSegmEvent& e = values.segmentEvent(L, p, s0, c.frq);
            if (!c.isClusterOnset(e.kind, e.instrSet))
                continue;
            otherToneStarts = !partialOfLouderBelow(p, amplAt(p));
        }
        for (int j = 0; j < N; ++j) {
            const int p = vLo + j;
            const size_t here = at(j, k);
            if (M[size_t(p - c.lo)][size_t(k)] != position) {
                // The path may rest on a pitch that is not the voice's, gaining nothing.
                score[here] = k == 0 ? 0.f : score[at(j, k - 1)];
                back[here] = std::uint16_t(j);
                continue;
            }
            double a = values.segmentAmplArea(L, c.instruments, p, s0, s1, c.frq);
            if (edgeWeighting && total > 0) {
                // The amplitude below p (lowest voice) or above p (highest voice), within the range
                // the quarter is taken of (EDGE_QUARTER_OF_OWN_RANGE).
                const double x = position == 0
                    ? (double(values.segmentAmplSumArea(L, c.instruments, p, s0, s1, c.frq)) - c0) / total
                    : (c1 - double(values.segmentAmplSumArea(L, c.instruments, p + 1, s0, s1, c.frq))) / total;
                const bool second = TOP_WEIGHT_SKIPS_OCTAVES && position > 0 && isSecondPartial(p, a);
                if (x <= 0.25 && !second && (soundsOnward.empty() || soundsOnward[here] || !otherToneStarts))
                    a *= 3;
                if (second)
                    a *= SECOND_PARTIAL_WEIGHT;
            }
            const ToneSegmEvent& e = values.segmentEvent(L, p, s0, c.frq);
            if (c.isClusterOnset(e.kind, e.instrSet)) {
                // A new pitch can only begin at an onset.
                if (k == 0) {
                    score[here] = float(a);
                    back[here] = std::uint16_t(j);
                } else {
                    int best = 0;
                    double bestScore = double(score[at(0, k - 1)]) + a;
                    for (int i = 1; i < N; ++i) {
                        const double sc = double(score[at(i, k - 1)]) + a;
                        if (sc > bestScore) {
                            bestScore = sc;
                            best = i;
                        }
                    }
                    score[here] = float(bestScore);
                    back[here] = std::uint16_t(best);
                }
            } else {
                // Sounding on without an onset counts a quarter.
                score[here] = k == 0 ? float(0.25 * a) : float(double(score[at(j, k - 1)]) + 0.25 * a);
                back[here] = std::uint16_t(j);
            }
        }
    }

    std::vector<int> path(static_cast<size_t>(K));
    int last = 0;
    for (int j = 1; j < N; ++j)
        if (score[at(j, K - 1)] > score[at(last, K - 1)])
            last = j;
    path[size_t(K - 1)] = last;
    for (int k = K - 1; k >= 1; --k)
        path[size_t(k - 1)] = back[at(path[size_t(k)], k)];
    if (research) {
        research->resize(K);
        for (int k = 0; k < K; ++k)
            (*research)[k] = vMin + path[size_t(k)];
    }

    std::vector<int> onOff(static_cast<size_t>(K));
    std::vector<char> isOnset(static_cast<size_t>(K)), hasEvent(static_cast<size_t>(K));
    for (int k = 0; k < K; ++k) {
        const int p = vLo + path[size_t(k)];
        onOff[size_t(k)] = segmentAmplOnOrOff(values, params, voices, w, L, c.instruments, p, S[k], S[k + 1] - 1, c.frq);
        const ToneSegmEvent& e = values.segmentEvent(L, p, S[k], c.frq);
        isOnset[size_t(k)] = c.isClusterOnset(e.kind, e.instrSet) && M[size_t(p - c.lo)][size_t(k)] == position;
        hasEvent[size_t(k)] = e.kind != ToneSegmEvent::NoEvent;
    }

    const std::vector<int>& border = values.segmentBorder(L);
    for (int k = 0; k < K;) {
        if (!isOnset[size_t(k)]) {
            ++k;
            continue;
        }
        // The candidate runs while the path stays on its pitch and no new event begins.
        int e = k;
        while (e < K - 1 && path[size_t(e + 1)] == path[size_t(k)] && !hasEvent[size_t(e + 1)])
            ++e;
        int m = k;
        while (m <= e && onOff[size_t(m)] != 1)
            ++m;
        if (m <= e) {
            // It ends before the first silent interval after it sounded.
            int z = m;
            while (z < e && onOff[size_t(z + 1)] != -1)
                ++z;
            const int p = vLo + path[size_t(k)];
            const int startFrame = border[size_t(S[k])];
            const int endFrame = border[size_t(S[z + 1])];
            if ((startFrame + endFrame) / 2 > originFrame)
                tones.append(NeuroRecogTone(vMin + path[size_t(k)], values.segmentAlter(L, keyFifths, p, S[k], c.frq),
                                            startFrame, endFrame));
        }
        k = e + 1;
    }
}
