/*
 * Fills the snapshot with copies of the selected markers or tones, skipping indices outside the
 * beat table and tone references that fail isValid.
 */
#include "kernel/recogDoc/RecogSelContent.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogSel.h"

void RecogSelContent::set(const RecogSel& sel, const RecogDoc* doc)
{
    // Both lists are cleared first, so a selection of nothing gives an empty snapshot.
    markers.clear();
    tones.clear();
    if (sel.isBeatMarkers()) {
        const QVector<BeatMarker>& all = doc->beatTable.markers;
        for (int m : sel.markers)
            if (m >= 0 && m < all.size())
                markers.append(all[m]);
    } else if (sel.isTones()) {
        for (const RecogSelTone& ref : sel.tones)
            if (ref.isValid(doc))
                tones.append(doc->toneTable.tones[ref.voice][ref.index]);
    }
}
