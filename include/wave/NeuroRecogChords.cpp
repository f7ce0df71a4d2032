// The chord step of the tone assignment: where main tones of a chain begin, other pitches
// with an onset there join the chord of the voice they fit best.
#include "wave/NeuroRecog.h"

#include "music/CMusicChord.h"
#include "music/CTempoMap.h"
#include "wave/OnsetValues.h"
#include "wave/ToneRecog.h"

#include <algorithm>

namespace {

// pitchIndex counts from the chain's minPitch; strength is the highest per-frame amplitude over
// the intervals the pitch lasts before the chords end or a new event comes.
struct Candidate {
    int pitchIndex;
    double strength;
};

using Chord = QVector<NeuroRecogTone>; // ascending pitch; all tones share the frames

// Before the first tone of a higher pitch.
void insertByPitch(Chord& chord, const NeuroRecogTone& tone)
{
    // upper_bound puts a tone after any of equal pitch, so the chord stays ascending and front and
    // back stay its lowest and highest pitch.
    auto pos = std::upper_bound(chord.begin(), chord.end(), tone.pitch,
                                [](int pitch, const NeuroRecogTone& t) { return pitch < t.pitch; });
    chord.insert(pos, tone);
}

} // namespace

// Each main tone starts as a one-tone chord. At each interval where main tones begin, the other
// pitches with an onset there are tried strongest first, and each joins the voice whose chord it
// widens least; at the end each voice's chords are flattened back into its tone list.
void NeuroRecog::addChords(const OnsetValues& values, const NeuroRecogParams& params,
                           const QVector<NeuroRecogVoice>& voices, int originFrame, const CTempoMap& tempoMap,
                           int keyFifths, const NeuroRecogVoicesGrouper& grouper, int cluster,
                           const QVector<int>& chain, const std::vector<int>& S,
                           QVector<QVector<NeuroRecogTone>>& tones) const
{
    const Chain c = chainOf(params, grouper, cluster, chain);
    const int L = c.level;
    // S holds K + 1 segment indices; interval k covers segments S[k] to S[k + 1] - 1.
    const int K = int(S.size()) - 1;
    const std::vector<int>& border = values.segmentBorder(L);

    std::vector<std::vector<Chord>> chords(size_t(c.n));
    for (int v = 0; v < c.n; ++v)
        for (const NeuroRecogTone& t : tones[chain[v]])
            chords[size_t(v)].push_back(Chord{t});
    // Per voice, the index of its first main tone not starting before the current frame; it also
    // indexes that tone's chord, since chords[v] holds one chord per main tone.
    std::vector<int> cursor(size_t(c.n), 0);

    // Whether the candidate answers "sounds" before the chord ends and before its pitch
    // gets a new event.
    auto soundsWithin = [&](int v, int p, int k, int endFrame) {
        for (int kk = k; kk < K; ++kk) {
            if (border[size_t(S[kk + 1])] > endFrame)
                return false;
            // A new event on the pitch after the first interval begins another note, which this
            // chord tone may not take over.
            if (kk > k && values.segmentEvent(L, p, S[kk], c.frq).kind != ToneSegmEvent::NoEvent)
                return false;
            if (segmentAmplOnOrOff(values, params, voices, chain[v], L, c.instruments, p, S[kk], S[kk + 1] - 1,
                                   c.frq) == 1)
                return true;
        }
        return false;
    };
    auto longEnough = [&](const NeuroRecogVoice& voice, const Chord& chord) {
        if (!voice.chordsOnlyLongDur)
            return true;
        const double d0 = toneRecog->samplesToDuration(chord.front().startFrame - originFrame);
        const double d1 = toneRecog->samplesToDuration(chord.front().endFrame - originFrame);
        return CMusicChord::nearestRhythmDur(tempoMap.time2RhythmT(d1) - tempoMap.time2RhythmT(d0))
            <= voice.chordsOnlyDurMin;
    };

    std::vector<char> starts(size_t(c.n));
    std::vector<int> mainPitches;
    std::vector<Candidate> candidates;
    for (int k = 0; k < K; ++k) {
        const int s = S[k];
        const int frame = border[size_t(s)];
        mainPitches.clear();
        // The latest end among the main tones starting here bounds the intervals a candidate's
        // strength is taken from.
        int maxEnd = 0;
        for (int v = 0; v < c.n; ++v) {
            const QVector<NeuroRecogTone>& main = tones[chain[v]];
            int& cv = cursor[size_t(v)];
            while (cv < main.size() && main[cv].startFrame < frame)
                ++cv;
            starts[size_t(v)] = cv < main.size() && main[cv].startFrame == frame;
            if (starts[size_t(v)]) {
                mainPitches.push_back(main[cv].pitch);
                maxEnd = std::max(maxEnd, main[cv].endFrame);
            }
        }
        if (mainPitches.empty())
            continue;

        candidates.clear();
        for (int p = c.lo; p <= c.hi; ++p) {
            const ToneSegmEvent& e = values.segmentEvent(L, p, s, c.frq);
            // p + c.minPitch is the MIDI pitch, so a pitch already sounding as a main tone here is
            // not added again.
            if (!c.isClusterOnset(e.kind, e.instrSet)
                || std::find(mainPitches.begin(), mainPitches.end(), p + c.minPitch) != mainPitches.end())
                continue;
            double strength = 0;
            for (int kk = k; kk < K; ++kk) {
                const int b0 = border[size_t(S[kk])], b1 = border[size_t(S[kk + 1])];
                if (b1 > maxEnd || (kk > k && values.segmentEvent(L, p, S[kk], c.frq).kind != ToneSegmEvent::NoEvent))
                    break;
                // Per frame, so intervals of different length compare: an area of 600 over 200
                // frames gives 3.
                const float perFrame = values.segmentAmplArea(L, c.instruments, p, S[kk], S[kk + 1] - 1, c.frq) / float(b1 - b0);
                strength = std::max(strength, double(perFrame));
            }
            if (strength > 0)
                candidates.push_back({p, strength});
        }
        // Strongest first; equal strengths keep ascending pitch, so runs agree with each other.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.strength > b.strength; });

        for (const Candidate& cand : candidates) {
            const int q = cand.pitchIndex + c.minPitch;
            int best = -1, bestDist = 0;
            for (int v = 0; v < c.n; ++v) {
                const int w = chain[v];
                const NeuroRecogVoice& voice = voices[w];
                // Only a voice with a main tone starting here, chords enabled and q inside its
                // clipped range can take the candidate.
                if (!starts[size_t(v)] || !voice.chords || q < grouper.voiceMinPitch[w] || q > grouper.voiceMaxPitch[w])
                    continue;
                const Chord& chord = chords[size_t(v)][size_t(cursor[size_t(v)])];
                if (chord.size() >= voice.chordsMaxTones)
                    continue;
                const int low = chord.front().pitch, high = chord.back().pitch;
                // For chord 60-64, q 67 gives span 7 and q 62 gives span 4.
                const int span = std::max(high, q) - std::min(low, q);
                if (span > voice.chordsMaxInterval || !longEnough(voice, chord)
                    || !soundsWithin(v, cand.pitchIndex, k, chord.front().endFrame))
                    continue;
                // A pitch inside the chord costs nothing and one outside costs the whole new span;
                // the strict < keeps the earlier chain voice on ties.
                const int dist = (low <= q && q <= high) ? 0 : span;
                if (best < 0 || dist < bestDist) {
                    best = v;
                    bestDist = dist;
                }
            }
            if (best < 0)
                continue;
            // The added tone takes the chord's frames, not its own length.
            Chord& chord = chords[size_t(best)][size_t(cursor[size_t(best)])];
            insertByPitch(chord, NeuroRecogTone(q, values.segmentAlter(L, keyFifths, cand.pitchIndex, s, c.frq),
                                                chord.front().startFrame, chord.front().endFrame));
        }
    }

    for (int v = 0; v < c.n; ++v) {
        QVector<NeuroRecogTone>& list = tones[chain[v]];
        // Chords follow the order of the main tones, and each lists its tones by ascending pitch.
        list.resize(0);
        for (const Chord& chord : chords[size_t(v)])
            list += chord;
    }
}
