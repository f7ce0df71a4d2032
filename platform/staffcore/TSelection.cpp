/*
 * Maintains a selection in place: Reset collapses it to a cursor at pos, AddChord inserts into the
 * sorted chord list unless isEqualWithoutHeadMask matches an entry, and RemoveContext zeroes every
 * context mark.
 */
#include "TSelection.h"
#include "StaffCoreDoc.h"

#include <algorithm>

void TSelection::Reset()
{
    other = pos;
    chords.clear();
    head = -1;
}

bool TSelection::IsChordCursor(const StaffCoreDoc* doc) const
{
    return IsCursor() && doc->eventAt(pos) != nullptr;
}

void TSelection::AddChord(const TPos& p)
{
    for (const TPos& c : chords) {
        if (isEqualWithoutHeadMask(c, p))
            return;
    }
    chords.insert(std::upper_bound(chords.begin(), chords.end(), p), p);
}

void TSelection::RemoveContext()
{
    pos.context = 0;
    other.context = 0;
    for (TPos& c : chords)
        c.context = 0;
}
