#pragma once

#include "kernel/recogDoc/ToneTableTone.h"
#include "score/BeatMarker.h"

#include <QVector>

class RecogDoc;
class RecogSel;

// Copies of the objects a selection covers. Comparing two snapshots tells a view that the
// selected markers or tones moved or changed although the references stayed the same.
class RecogSelContent
{
public:
    QVector<BeatMarker> markers;
    QVector<ToneTableTone> tones;

    // The selected markers or tones in the selection's order; stale references are left out.
    void set(const RecogSel& sel, const RecogDoc* doc);

    bool operator==(const RecogSelContent& o) const { return markers == o.markers && tones == o.tones; }
    bool operator!=(const RecogSelContent& o) const { return !(*this == o); }
};
