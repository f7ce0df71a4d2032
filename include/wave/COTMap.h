#pragma once
// The overtone map of a first pitch grid: for every extended index the candidate fundamentals
// that have a partial there, each with its base index in the first grid and in a second one.
// Besides the entry lists it keeps the layout the per-frame sharing runs on, built once with
// the map.
#include <cstddef>
#include <vector>

class COTProfileFormat;

// One candidate fundamental that has a partial on an index of the first grid.
struct COTMapEntry
{
    int otInd;        // partial index 0..15
    int basePitchInd; // the fundamental's base index in the first grid
    int mapPitchInd;  // the same fundamental's base index in the second grid
};

class COTMap
{
public:
    // The entries of one extended index, ordered by partial: a view into the map.
    class Entries
    {
    public:
        Entries(const COTMapEntry* begin, const COTMapEntry* end)
            : m_begin(begin)
            , m_end(end)
        {
        }
        const COTMapEntry* begin() const { return m_begin; }
        const COTMapEntry* end() const { return m_end; }
        std::size_t size() const { return std::size_t(m_end - m_begin); }
        bool empty() const { return m_begin == m_end; }
        const COTMapEntry& operator[](int e) const { return m_begin[e]; }

    private:
        const COTMapEntry* m_begin;
        const COTMapEntry* m_end;
    };

    // For every extended index j of grid1 and every partial h in ascending order: the
    // fundamental b1 = j - otShift[h] of grid1 when it is a base index, and b2, the centre of j
    // in grid2 less grid2's otShift[h], when that is a base index of grid2.
    void init(const COTProfileFormat& grid1, const COTProfileFormat& grid2);

    int size() const { return m_first.empty() ? 0 : int(m_first.size()) - 1; }
    Entries operator[](int j) const
    {
        return Entries(m_entries.data() + m_first[j], m_entries.data() + m_first[j + 1]);
    }

    // The layout of the sharing. Partial h of base index b is slot 16 * b + h of a profile;
    // each slot of grid1's base range has at most one entry, on index b + otShift(h).
    // Consecutive indices whose entries name the same partials and the same fundamentals in
    // grid2 form a run: they share weights, weight sum and quotients, and only the value to
    // share differs.
    int otShift(int h) const { return m_otShift[h]; }
    int numBase1() const { return m_numBase1; }
    int numBase2() const { return m_numBase2; }
    int numRuns() const { return int(m_runPartials.size()); }
    // The run of index j, -1 when j has no entries.
    const std::vector<int>& runOf() const { return m_runOf; }
    // Bit h set when the run's indices have an entry with partial h.
    const std::vector<unsigned short>& runPartials() const { return m_runPartials; }
    // 16 per run, by partial: the weight's slot 16 * mapPitchInd + h in grid2 (0 without entry).
    const std::vector<int>& runWeightSlots() const { return m_runWeightSlots; }

private:
    void buildRuns();

    std::vector<COTMapEntry> m_entries;
    std::vector<int> m_first; // index j's entries: m_first[j] .. m_first[j + 1] - 1
    int m_numBase1 = 0, m_numBase2 = 0;
    int m_otShift[16] = {};
    std::vector<int> m_runOf, m_runWeightSlots;
    std::vector<unsigned short> m_runPartials;
};
