#pragma once
// The selection of a recognition view: nothing, a set of beat markers or a set of tones, with
// the tone cursor (a voice and a notation time where keyboard and shift-click extensions start)
// and an opaque value of the view. A plain value type: the view holds the current one, edit
// operations keep copies for undo, and the view state in the project file stores it.
//
// The list of the kind not in force may still hold old entries; they are ignored, neither
// archived nor compared.

#include "kernel/recogDoc/RecogSelTone.h"
#include "rational.h"

#include <QVariant>
#include <QVector>

class CArchive;

class RecogSel
{
public:
    enum Kind { KindNone = 0, KindBeatMarkers = 1, KindTones = 2 };

    RecogSel() = default;

    void setNone() { kind = KindNone; }
    // An empty list selects nothing and keeps the old list; lists are passed sorted.
    void setBeatMarkers(const QVector<int>& markerIndices);
    void setTones(const QVector<RecogSelTone>& selTones);

    bool isNone() const { return kind == KindNone; }
    bool isBeatMarkers() const { return kind == KindBeatMarkers; }
    bool isTones() const { return kind == KindTones; }

    // Version 1, kind, the list in force, cursor voice and time. Reading starts from the
    // defaults; a newer version throws WrongVersionException; damaged data (unknown kind, an
    // empty, unsorted or negative list, a cursor time without denominator) marks the archive
    // corrupt and leaves this selection unchanged.
    void serialize(CArchive& ar);

    bool operator==(const RecogSel& o) const;
    bool operator!=(const RecogSel& o) const { return !(*this == o); }

    int kind = KindNone;
    QVector<int> markers;
    QVector<RecogSelTone> tones;
    int cursorVoice = 0;
    rational cursorTime;
    QVariant userData;

private:
    bool isPlausible() const;
};
