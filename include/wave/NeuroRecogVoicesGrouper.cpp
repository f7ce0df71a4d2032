/*
 * Splits the voices into clusters, one per instrument group in use, then gives each cluster its
 * instruments and each voice a pitch range clipped against its cluster neighbours. init keeps this
 * order: clusters, then instruments, which read each cluster's group, then the sort by mean pitch,
 * then the clipping, which needs sorted clusters and the per-voice limits.
 */
#include "wave/NeuroRecogVoicesGrouper.h"

#include "wave/RecogInstr.h"

#include <algorithm>

namespace {

bool isInstrumentGroup(int code)
{
    return code == RecogInstr::Piano || code == RecogInstr::Wind;
}

} // namespace

void NeuroRecogVoicesGrouper::init(const QVector<NeuroRecogVoice>& voices)
{
    std::vector<std::vector<int>> byGroup(NeuroRecogVoice::NumInstrGroups);
    for (int v = 0; v < voices.size(); ++v) {
        int code = voices[v].instrGroup;
        if (code < 0 || code >= NeuroRecogVoice::NumInstrGroups)
            code = NeuroRecogVoice::DefaultInstrGroup;
        byGroup[size_t(code)].push_back(v);
    }
    for (int code = 0; code < NeuroRecogVoice::NumInstrGroups; ++code) {
        // Only groups with voices become clusters, in ascending code order, so no cluster is
        // empty.
        if (byGroup[size_t(code)].empty())
            continue;
        clusterVoices.push_back(byGroup[size_t(code)]);
        clusterInstrGroup.append(code);
    }
    numClusters = int(clusterVoices.size());
    assignInstruments();
    sortByMeanPitch(voices);
    for (const NeuroRecogVoice& v : voices) {
        voiceMinPitch.append(v.minPitch);
        voiceMaxPitch.append(v.maxPitch);
    }
    clipRanges();
}

void NeuroRecogVoicesGrouper::assignInstruments()
{
    bool taken[RecogInstr::NumInstrs] = {false, false};
    for (int i = 0; i < numClusters; ++i) {
        const int g = clusterInstrGroup[i];
        if (isInstrumentGroup(g)) {
            clusterInstrs.push_back({g});
            taken[g] = true;
        } else {
            clusterInstrs.push_back({RecogInstr::Piano, RecogInstr::Wind});
        }
    }
    // An instrument no voice chose goes to the cluster of the first similar instrument that
    // has one; without such a cluster the neutral clusters alone take it.
    for (int k = 0; k < RecogInstr::NumInstrs; ++k) {
        if (taken[k])
            continue;
        std::vector<int> similar;
        RecogInstr::getSimilarInstrs(k, similar);
        bool placed = false;
        for (int s : similar) {
            for (int i = 0; i < numClusters && !placed; ++i) {
                std::vector<int>& instrs = clusterInstrs[size_t(i)];
                // For example, with wind voices only, piano joins the wind cluster if
                // getSimilarInstrs lists wind for piano.
                if (isInstrumentGroup(clusterInstrGroup[i]) && !instrs.empty() && instrs.front() == s) {
                    instrs.push_back(k);
                    placed = true;
                }
            }
            if (placed)
                break;
        }
    }
}

void NeuroRecogVoicesGrouper::sortByMeanPitch(const QVector<NeuroRecogVoice>& voices)
{
    // Highest mean first; equal means keep the lower voice index first.
    auto before = [&voices](int a, int b) {
        // Sums give the same order as means without halving; 64-bit sums cannot overflow.
        const qint64 sa = qint64(voices[a].minPitch) + voices[a].maxPitch;
        const qint64 sb = qint64(voices[b].minPitch) + voices[b].maxPitch;
        return sa != sb ? sa > sb : a < b;
    };
    for (std::vector<int>& list : clusterVoices)
        std::sort(list.begin(), list.end(), before);
}

void NeuroRecogVoicesGrouper::clipRanges()
{
    for (const std::vector<int>& h : clusterVoices) {
        const size_t n = h.size();
        // Down the order, each voice's top is capped at the top of the voice before it; back up,
        // each bottom is raised to the next voice's bottom. With A 60..84 sorted before B 64..70,
        // A's bottom rises to 64.
        for (size_t i = 1; i < n; ++i)
            voiceMaxPitch[h[i]] = std::min(voiceMaxPitch[h[i]], voiceMaxPitch[h[i - 1]]);
        // Each cluster holds at least one voice, so n - 1 does not wrap.
        for (size_t i = n - 1; i >= 1; --i)
            voiceMinPitch[h[i - 1]] = std::max(voiceMinPitch[h[i - 1]], voiceMinPitch[h[i]]);
    }
}
