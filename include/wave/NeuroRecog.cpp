/*
 * Assigns the onset values of a recording to voices, one pitch chain at a time. doRecog empties
 * the output lists, checks the settings, groups the voices into clusters and cuts each cluster
 * into chains. Per chain, recogCluster takes the onset-interval boundaries S and has
 * partitionInterval fill R0/R1 with each voice's pitch band per interval. It turns the bands into
 * the pitch-by-interval map M, lets assignNotes give each note to one voice, then runs recogVoice
 * and addChords. Progress counts voices across all chains.
 */
#include "wave/NeuroRecog.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "memoryFault.h"
#include "statTools.h"
#include "wave/AreaPartition.h"
#include "wave/OnsetValues.h"
#include "wave/RecogInstr.h"
#include "wave/ToneRecog.h"

#include <algorithm>

void NeuroRecog::init(ToneRecog* engine)
{
    if (!engine)
        ERR("NeuroRecog::init - No tone recog specified");
    toneRecog = engine;
    initialised = true;
}

NeuroRecog::Chain NeuroRecog::chainOf(const NeuroRecogParams& params, const NeuroRecogVoicesGrouper& grouper,
                                      int cluster, const QVector<int>& chain) const
{
    Chain c;
    c.level = params.sharpness;
    c.minPitch = toneRecog->minPitch();
    c.frq = toneRecog->stdPitchFrq();
    c.voices = &chain;
    c.n = chain.size();
    c.pLo = grouper.voiceMinPitch[chain.front()];
    c.pHi = grouper.voiceMaxPitch[chain.back()];
    // lo and hi are MIDI pitches minus the engine's lowest pitch, so minPitch 21 and pLo 48 give
    // lo 27. pLo comes from the lowest voice and pHi from the highest, because the chain is lowest
    // first.
    c.lo = c.pLo - c.minPitch;
    c.hi = c.pHi - c.minPitch;
    c.instruments = grouper.clusterInstrs[size_t(cluster)];
    c.instrSet = makeInstrSet(c.instruments);
    return c;
}

bool NeuroRecog::doRecog(const OnsetValues& values, const NeuroRecogParams& params,
                         const QVector<NeuroRecogVoice>& voices, int originFrame, const CTempoMap& tempoMap,
                         int keyFifths, QVector<QVector<NeuroRecogTone>>& tones, CBackgrWorkProt* prot,
                         NeuroRecogForsch* forsch) const
{
    if (!initialised)
        ERR("NeuroRecog::doRecog - Not init");
    const int n = voices.size();
    memoryFault::pass("finishing tones");
    // Every list is emptied first, so any early return, a false one included, leaves no tones of
    // an earlier run.
    tones.resize(n);
    for (QVector<NeuroRecogTone>& list : tones)
        list.resize(0);
    if (forsch)
        forsch->clusters.clear();
    if (n == 0)
        return true;
    // Settings come from files and the GUI; outside their range the steps below would index
    // past their tables.
    if (!params.isValid() || !std::all_of(voices.begin(), voices.end(), [](const NeuroRecogVoice& v) { return v.isValid(); }))
        return false;
    // No segments at this level means no tones; progress is reported as complete and the run
    // succeeds.
    if (values.numSegments(params.sharpness) == 0) {
        if (prot)
            prot->exchangeInfo(1.0);
        return true;
    }

    NeuroRecogVoicesGrouper grouper;
    grouper.init(voices);
    int counter = 0;
    for (int cluster = 0; cluster < grouper.numClusters; ++cluster) {
        const std::vector<int>& h = grouper.clusterVoices[size_t(cluster)];
        // Cut the cluster, highest voice first, where two neighbours' ranges do not meet.
        std::vector<QVector<int>> chains(1, QVector<int>{h.front()});
        for (size_t j = 1; j < h.size(); ++j) {
            // Ranges that merely touch stay in one chain. Voices at 60-84 and then 40-55 are cut
            // apart because 55 < 60.
            if (grouper.voiceMaxPitch[h[j]] < grouper.voiceMinPitch[h[j - 1]])
                chains.emplace_back();
            chains.back().append(h[j]);
        }
        for (QVector<int>& chain : chains) {
            // Clusters list voices highest first. Each chain is reversed to lowest first, the
            // order Chain and the rows of R0 and R1 expect.
            std::reverse(chain.begin(), chain.end());
            if (!recogCluster(values, params, voices, originFrame, tempoMap, keyFifths, grouper, cluster, tones, chain,
                              counter, prot, forsch))
                return false;
        }
    }
    return true;
}

namespace {

// Replaces chain positions by voice indices (-1 stays).
QVector<QVector<int>> toVoiceIndices(const std::vector<std::vector<int>>& M, const QVector<int>& chain)
{
    QVector<QVector<int>> out;
    out.reserve(int(M.size()));
    for (const std::vector<int>& row : M) {
        QVector<int> r;
        r.reserve(int(row.size()));
        for (int v : row)
            r.append(v >= 0 ? chain[v] : -1);
        out.append(r);
    }
    return out;
}

} // namespace

bool NeuroRecog::recogCluster(const OnsetValues& values, const NeuroRecogParams& params,
                              const QVector<NeuroRecogVoice>& voices, int originFrame, const CTempoMap& tempoMap,
                              int keyFifths, const NeuroRecogVoicesGrouper& grouper, int cluster,
                              QVector<QVector<NeuroRecogTone>>& tones, const QVector<int>& chain, int& counter,
                              CBackgrWorkProt* prot, NeuroRecogForsch* forsch) const
{
    const Chain c = chainOf(params, grouper, cluster, chain);
    const double numVoices = voices.size();
    // When any voice of the chain allows chords, every voice is recognised, inactive ones
    // included, because addChords needs all their tones.
    const bool anyChords = std::any_of(chain.begin(), chain.end(), [&voices](int v) { return voices[v].chords; });

    std::vector<int> S;
    values.getFilteredSegments(c.level, c.instruments, c.lo, c.hi, c.frq, S);
    // K + 1 boundaries give K intervals, interval k covering segments S[k] to S[k+1] - 1. With
    // fewer than two boundaries the chain's voices count as done, without tones and without a
    // research record.
    const int K = int(S.size()) - 1;
    if (K <= 0) {
        counter += c.n;
        if (prot)
            prot->exchangeInfo(counter / numVoices);
        return true;
    }

    NeuroRecogForschCluster* record = nullptr;
    if (forsch) {
        forsch->clusters.append(NeuroRecogForschCluster());
        record = &forsch->clusters.last();
        record->minPitch = c.pLo;
        record->maxPitch = c.pHi;
        record->chainVoices = chain;
        record->numIntervals = K;
        record->intervalSegments = QVector<int>(S.begin(), S.end());
        record->voicePaths.resize(c.n);
    }

    // R0[v][k] and R1[v][k] bound voice v's half-open band of pitch indices in interval k.
    std::vector<std::vector<int>> R0(size_t(c.n), std::vector<int>(size_t(K), 0));
    std::vector<std::vector<int>> R1 = R0;
    for (int k = 0; k < K; ++k) {
        if (!pollProgress(prot))
            return false;
        partitionInterval(values, grouper, c, S, k, R0, R1);
    }

    // Rows are the chain's pitch indices lo..hi, and -1 marks a pitch no voice holds. Where bands
    // overlap, the later, higher voice overwrites the lower one.
    std::vector<std::vector<int>> M(size_t(c.hi - c.lo + 1), std::vector<int>(size_t(K), -1));
    for (int k = 0; k < K; ++k)
        for (int v = 0; v < c.n; ++v)
            for (int i = R0[v][k]; i < R1[v][k]; ++i)
                M[size_t(i - c.lo)][size_t(k)] = v;
    if (record)
        record->partitionVoices = toVoiceIndices(M, chain);
    // assignNotes rewrites M in place, so recogVoice sees whole notes rather than the raw bands
    // recorded just above.
    assignNotes(values, c, S, M);
    if (record)
        record->noteVoices = toVoiceIndices(M, chain);

    for (int v = 0; v < c.n; ++v) {
        const int w = chain[v];
        if (voices[w].active || anyChords)
            recogVoice(values, params, voices, originFrame, keyFifths, grouper, cluster, chain, S, M, v, tones[w],
                       record ? &record->voicePaths[v] : nullptr);
        ++counter;
        if (!reportProgress(prot, counter / numVoices))
            return false;
    }
    if (anyChords)
        addChords(values, params, voices, originFrame, tempoMap, keyFifths, grouper, cluster, chain, S, tones);
    // Inactive voices were recognised only so that the chord step knows their tones.
    for (int w : chain)
        if (!voices[w].active)
            tones[w].resize(0);
    return true;
}

void NeuroRecog::assignNotes(const OnsetValues& values, const Chain& c, const std::vector<int>& S,
                             std::vector<std::vector<int>>& M) const
{
    const int K = int(S.size()) - 1;
    std::vector<double> amp(size_t(c.n));
    for (int i = 0; i <= c.hi - c.lo; ++i) {
        const int p = c.lo + i;
        std::vector<int>& row = M[size_t(i)];
        bool open = false;
        int start = 0;
        // A note opens at an interval whose boundary event is an onset of this cluster, and it
        // runs while the next boundary has no event. Intervals outside notes keep their voice.
        for (int k = 0; k < K; ++k) {
            if (!open) {
                const ToneSegmEvent& e = values.segmentEvent(c.level, p, S[k], c.frq);
                if (!c.isClusterOnset(e.kind, e.instrSet))
                    continue;
                open = true;
                std::fill(amp.begin(), amp.end(), 0.0);
                start = k;
            }
            const int v = row[size_t(k)];
            if (v >= 0)
                amp[size_t(v)] += values.segmentAmplArea(c.level, c.instruments, p, S[k], S[k + 1] - 1, c.frq);
            if (k < K - 1 && values.segmentEvent(c.level, p, S[k + 1], c.frq).kind == ToneSegmEvent::NoEvent)
                continue;
            // The note closes at the last interval or before a boundary with any event. Amplitudes
            // of 2.0 for voice 0 and 5.0 for voice 1 over intervals 3 to 5 give all three
            // intervals to voice 1; with no amplitude at all the row stays as partitioned.
            int best = 0;
            if (getMax(amp, &best) > 0)
                std::fill(row.begin() + start, row.begin() + k + 1, best);
            open = false;
        }
    }
}

void NeuroRecog::partitionInterval(const OnsetValues& values, const NeuroRecogVoicesGrouper& grouper, const Chain& c,
                                   const std::vector<int>& S, int k, std::vector<std::vector<int>>& R0,
                                   std::vector<std::vector<int>>& R1) const
{
    const int n = c.n;
    const int s0 = S[k], s1 = S[k + 1] - 1;
    if (n == 1) {
        R0[0][k] = c.lo;
        R1[0][k] = c.hi + 1;
    } else {
        // cum has one entry more than the chain has pitches. cum[j] is segmentAmplSumArea at lo +
        // j minus its value at lo, so cum[0] is 0 and the last entry is the interval's total.
        const int size = c.hi - c.lo + 2;
        QVector<double> cum(size);
        const double base = values.segmentAmplSumArea(c.level, c.instruments, c.lo, s0, s1, c.frq);
        for (int j = 0; j < size; ++j)
            cum[j] = double(values.segmentAmplSumArea(c.level, c.instruments, c.lo + j, s0, s1, c.frq)) - base;
        const double total = cum[size - 1];
        // The negated test also catches NaN. With nothing sounding, every band is empty at lo, and
        // the clamp below moves it into each voice's range.
        if (!(total > 0)) {
            for (int v = 0; v < n; ++v)
                R0[v][k] = R1[v][k] = c.lo;
        } else {
            // Boundary v lies at least where voice v + 1 begins and at most where voice v ends,
            // both as shares of the amplitude below.
            QVector<double> lower(n - 1), upper(n - 1);
            for (int v = 0; v < n - 1; ++v) {
                // MIDI minus pLo equals pitch index minus lo. With pLo 40, voice 0 at 40-64 and
                // voice 1 at 55-79, lower is cum[15] / total and upper is cum[25] / total.
                lower[v] = cum[grouper.voiceMinPitch[c.voice(v + 1)] - c.pLo] / total;
                upper[v] = cum[grouper.voiceMaxPitch[c.voice(v)] - c.pLo + 1] / total;
            }
            AreaPartition partition;
            partition.init(lower, upper);
            bool settled = false;
            // At most 2 * (n - 1) steps are taken; finish settles the points when iterating has
            // not, and the points then serve as the boundary shares q.
            for (int step = 0; step < 2 * (n - 1) && !settled; ++step)
                settled = partition.iterate();
            if (!settled)
                partition.finish();
            calcQuantilPitches(n, c.lo, c.hi, cum, partition.points, k, R0, R1);
        }
    }
    for (int v = 0; v < n; ++v) {
        const int vlo = grouper.voiceMinPitch[c.voice(v)] - c.minPitch;
        const int vhi = grouper.voiceMaxPitch[c.voice(v)] - c.minPitch + 1;
        // Both ends are clamped into the voice's own range, so a band wholly outside that range
        // collapses to an empty band at one of its edges.
        R0[v][k] = std::max(vlo, std::min(R0[v][k], vhi));
        R1[v][k] = std::max(vlo, std::min(R1[v][k], vhi));
    }
}

void NeuroRecog::calcQuantilPitches(int n, int lo, int hi, const QVector<double>& cum, const QVector<double>& q, int k,
                                    std::vector<std::vector<int>>& R0, std::vector<std::vector<int>>& R1)
{
    if (n < 2) {
        R0[0][k] = lo;
        R1[0][k] = hi + 1;
        return;
    }
    const double total = cum[hi - lo + 1];
    // Lowest voice: up to the pitch where its share is crossed, that pitch included when the
    // voice would otherwise hold less than half its share or when taking it overshoots less
    // than leaving it undershoots.
    int& top0 = R1[0][k];
    R0[0][k] = lo;
    top0 = hi + 1;
    if (lo < hi) {
        const double t = total * q[0];
        for (int p = lo; p < hi; ++p) {
            const double below = cum[p - lo], upto = cum[p - lo + 1];
            if (upto > t) {
                // Example: cum 0, 2, 5, 9, 10 and q[0] 0.4 give t = 4. At p = lo + 1 below is 2,
                // which is not under 2, but overshooting by 1 beats undershooting by 2. So top0 =
                // lo + 2, and pitch lo + 1 goes to the lowest voice.
                top0 = (below < 0.5 * q[0] * total || upto - t < t - below) ? p + 1 : p;
                break;
            }
        }
    }
    // Highest voice: the same from the top.
    int& bottom = R0[n - 1][k];
    R1[n - 1][k] = hi + 1;
    bottom = lo;
    if (lo < hi) {
        const double u = 1 - q[n - 2];
        const double t = total * u;
        for (int p = hi; p > lo; --p) {
            // with is the amount at and above p, without the amount above p; u is the share above
            // the last boundary.
            const double with = total - cum[p - lo], without = total - cum[p - lo + 1];
            if (with > t) {
                bottom = (without < 0.5 * u * total || with - t < t - without) ? p : p + 1;
                break;
            }
        }
    }
    if (top0 > bottom)
        top0 = bottom = (top0 + bottom) / 2;
    if (n < 3)
        return;
    // Middle voices: each boundary at the nearer pitch edge of its share, one per pitch.
    R0[1][k] = top0;
    int v = 1;
    // Pitches from top0 up to bottom - 2 are scanned. v advances at most once per pitch, so no two
    // boundaries set in this loop share a pitch.
    for (int p = top0; p < bottom - 1 && v < n - 1; ++p) {
        const double t = total * q[v], upto = cum[p - lo + 1], below = cum[p - lo];
        if (upto > t) {
            const int b = (t - below > upto - t) ? p + 1 : p;
            R1[v][k] = b;
            // The highest voice's start was already set from bottom and is not overwritten.
            if (v < n - 2)
                R0[v + 1][k] = b;
            ++v;
        }
    }
    // Boundaries that found no pitch leave their voices empty at the highest voice's start.
    for (; v < n - 1; ++v) {
        R1[v][k] = bottom;
        if (v < n - 2)
            R0[v + 1][k] = bottom;
    }
}
