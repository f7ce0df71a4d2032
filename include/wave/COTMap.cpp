/*
 * Builds the overtone map. init walks every extended index of grid1 and every partial, keeping the
 * pairs whose fundamental is a base index in both grids. It also records where each index's
 * entries begin. buildRuns then groups consecutive indices with identical partial sets and grid2
 * weight slots into shared runs.
 */
#include "wave/COTMap.h"

#include "numTools.h"
#include "wave/COTProfileFormat.h"

#include <algorithm>

void COTMap::init(const COTProfileFormat& grid1, const COTProfileFormat& grid2)
{
    m_numBase1 = grid1.numBasePitches;
    m_numBase2 = grid2.numBasePitches;
    std::copy(grid1.otShift, grid1.otShift + COTStruct::NUM_OT, m_otShift);
    m_entries.clear();
    // The leading 0 plus one push per index gives size() + 1 bounds.
    m_first.assign(1, 0);
    for (int j = 0; j < grid1.numExtPitches; ++j) {
        int b = RND((grid1.getMidPitch(j) - grid2.lowPitchEdge) / grid2.pitchStep - 0.5);
        for (int h = 0; h < COTStruct::NUM_OT; ++h) {
            int b1 = j - grid1.otShift[h];
            if (b1 < 0 || b1 >= grid1.numBasePitches)
                continue;
            int b2 = b - grid2.otShift[h];
            if (b2 >= 0 && b2 < grid2.numBasePitches)
                m_entries.push_back({h, b1, b2});
        }
        m_first.push_back(int(m_entries.size()));
    }
    buildRuns();
}

void COTMap::buildRuns()
{
    const int N = COTStruct::NUM_OT;
    const int n = size();
    m_runOf.assign(n, -1);
    m_runPartials.clear();
    m_runWeightSlots.clear();
    for (int j = 0; j < n; ++j) {
        const Entries entries = (*this)[j];
        if (entries.empty())
            continue;
        unsigned short partials = 0;
        int weightSlots[N] = {};
        for (const COTMapEntry& x : entries) {
            partials |= 1u << x.otInd;
            // Example: mapPitchInd 2 and partial 3 give slot 16 * 2 + 3 = 35. Partials without an
            // entry keep slot 0.
            weightSlots[x.otInd] = N * x.mapPitchInd + x.otInd;
        }
        const int last = int(m_runPartials.size()) - 1;
        // A new run starts when no run exists yet, when index j - 1 is not in the last run (for
        // example because it had no entries), or when the partials or slots differ.
        if (last < 0 || m_runOf[j - 1] != last || m_runPartials[last] != partials
            || !std::equal(weightSlots, weightSlots + N, m_runWeightSlots.end() - N)) {
            m_runPartials.push_back(partials);
            m_runWeightSlots.insert(m_runWeightSlots.end(), weightSlots, weightSlots + N);
        }
        m_runOf[j] = int(m_runPartials.size()) - 1;
    }
}
