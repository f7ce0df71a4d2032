/*
 * Walks the voices' time maps together, one interval at a time, and gives each tone a slice of its
 * pitch row; a row is the tone's pitch minus the document's lowest pitch. For each row it keeps
 * three lists: the tones sounding now, the open group, and the group members that still sound. A
 * group closes in the first interval in which none of its tones sound, and each member then gets
 * numSlices equal to the highest slice used in the group plus one. calc() runs the same routine
 * once on the sample maps and once on the rhythm maps.
 */
#include "gui/recogView/DoubleToneSplit.h"

#include "gui/recogView/RecogView.h"

#include "kernel/recogDoc/RecogDoc.h"

#include "TimeObjMapMultiIterator.h"

#include <algorithm>
#include <vector>

namespace {

using ToneList = std::vector<SplitTone>;

// Linear search that compares both the voice and the tone index.
bool contains(const ToneList& list, const SplitTone& tone)
{
    return std::find(list.begin(), list.end(), tone) != list.end();
}

// The working state of one pitch row.
struct Row {
    ToneList current;    // sounding in the present interval
    ToneList group;      // every tone of the open group
    ToneList continuing; // the tones of the group that still sound
};

} // namespace

DoubleToneSplit::DoubleToneSplit(RecogView* view)
    : m_doc(view->doc())
    , m_view(view)
{
}

void DoubleToneSplit::calc()
{
    const ToneTable& table = m_doc->toneTable;
    calcOn<int>(table.sampleMaps, m_sample);
    calcOn<double>(table.rhythmMaps, m_rhythm);
}

template <class T, class Maps>
void DoubleToneSplit::calcOn(const Maps& maps, Result& result) const
{
    const QVector<QVector<ToneTableTone>>& tones = m_doc->toneTable.tones;
    const int numVoices = m_doc->voiceTable.voiceCount;
    // Each voice gets one default entry per tone, so a tone the walk never reaches keeps the whole
    // row (numSlices 1, slice 0).
    result = Result(numVoices);
    for (int v = 0; v < numVoices; ++v)
        result[v].resize(tones.value(v).size());

    std::vector<const TimeObjMap<T>*> voiceMaps;
    // A voice takes part only when it has both a time map and a tone list; when no voice does,
    // every result stays at the default.
    for (int v = 0; v < numVoices && v < maps.size() && v < tones.size(); ++v)
        voiceMaps.push_back(&maps[v]);
    if (voiceMaps.empty())
        return;
    TimeObjMapMultiIterator<T> walk(voiceMaps);

    // A negative key count gives no rows, so no tone becomes active and all tones keep the
    // default.
    const int numRows = std::max(0, m_doc->numKeys);
    std::vector<Row> rows(static_cast<size_t>(numRows));
    std::vector<int> filledRows;
    std::vector<int> openRows;
    std::vector<std::pair<SplitTone, int>> active; // tone and its row
    const auto info = [&result](const SplitTone& s) -> DoubleToneSplitInfo& { return result[s.voice][s.tone]; };

    while (!walk.atEnd) {
        active.clear();
        for (int v = 0; v < int(voiceMaps.size()); ++v) {
            for (int t : walk.currObjs(v)) {
                // Object indices that do not fit the voice's tone list are ignored.
                if (t < 0 || t >= tones[v].size())
                    continue;
                // A tone outside the analysed range has no row to share and keeps its whole row.
                const int row = tones[v][t].pitch - m_doc->minPitch;
                if (row >= 0 && row < numRows)
                    active.emplace_back(SplitTone(v, t), row);
            }
        }

        // Only the rows filled in the last interval are cleared, so the cost follows the number of
        // sounding tones and not the number of rows.
        for (int r : filledRows)
            rows[size_t(r)].current.clear();
        filledRows.clear();
        for (const auto& a : active) {
            ToneList& current = rows[size_t(a.second)].current;
            if (current.empty())
                filledRows.push_back(a.second);
            current.push_back(a.first);
        }

        // Computed for every open row before any new tone is placed, so a tone that has stopped
        // frees its slice for this interval.
        for (int r : openRows) {
            Row& row = rows[size_t(r)];
            row.continuing.clear();
            for (const SplitTone& s : row.group)
                if (contains(row.current, s))
                    row.continuing.push_back(s);
        }

        // Groups without a sounding tone have ended: their size is now known.
        for (auto it = openRows.begin(); it != openRows.end();) {
            Row& row = rows[size_t(*it)];
            if (!row.continuing.empty()) {
                ++it;
                continue;
            }
            // Example: a group whose tones took slices 0, 1 and 0 closes with maxSlice 1, so all
            // three get numSlices 2.
            int maxSlice = 0;
            for (const SplitTone& s : row.group)
                maxSlice = std::max(maxSlice, info(s).slice);
            for (const SplitTone& s : row.group)
                info(s).numSlices = maxSlice + 1;
            row.group.clear();
            it = openRows.erase(it);
        }

        // A tone that is already in continuing started earlier and keeps its slice. A new tone
        // takes the lowest slice that no continuing tone holds, e.g. slice 1 while slice 0 is
        // still sounding.
        for (const auto& a : active) {
            Row& row = rows[size_t(a.second)];
            if (contains(row.continuing, a.first))
                continue;
            int slice = 0;
            while (std::any_of(row.continuing.begin(), row.continuing.end(),
                               [&](const SplitTone& s) { return info(s).slice == slice; }))
                ++slice;
            info(a.first).slice = slice;
            // The first tone of a group opens the row. Adding each new tone to continuing at once
            // keeps two tones that start together from getting the same slice.
            if (row.group.empty())
                openRows.push_back(a.second);
            row.group.push_back(a.first);
            row.continuing.push_back(a.first);
        }
        walk.next();
    }
}
