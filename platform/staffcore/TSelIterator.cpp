#include "TSelIterator.h"
#include "StaffCoreDoc.h"

TSelIterator::TSelIterator(const StaffCoreDoc* doc, const TSelection& sel)
{
    if (!sel.chords.isEmpty()) {
        m_items = sel.chords;
        return;
    }
    if (sel.IsCursor()) {
        m_items.append(sel.pos);
        return;
    }
    // A range: every object from the start up to, not including, the end, in the voice of the
    // current position.
    const TPos start = sel.StartPos();
    const TPos end = sel.EndPos();
    for (int system = qMax(0, start.system); system <= end.system && system < doc->numSystems(); ++system) {
        TPos p(system, sel.pos.staff, sel.pos.voice, 0, 0, 0, 0);
        const int n = doc->numNoteObjs(p);
        const int from = system == start.system ? start.obj : 0;
        const int to = system == end.system ? qMin(end.obj, n) : n;
        for (int obj = qMax(0, from); obj < to; ++obj) {
            p.obj = obj;
            m_items.append(p);
        }
    }
}

TSelection TSelIterator::itemSel() const
{
    return TSelection(m_items.value(m_index));
}
