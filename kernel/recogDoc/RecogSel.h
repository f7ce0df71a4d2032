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
#include <QMetaType>

class CArchive;
class RecogDoc;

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
    bool isToneSelected(const RecogDoc* doc, int voice, int index) const;

    // Bounds of the selected tones; -1 (or the rational -1) unless tones are selected.
    int minToneVoice(const RecogDoc* doc) const;
    int maxToneVoice(const RecogDoc* doc) const;
    int minTonePitch(const RecogDoc* doc) const;
    int maxTonePitch(const RecogDoc* doc) const;
    int minToneSample0(const RecogDoc* doc) const;
    int maxToneSample0(const RecogDoc* doc) const;
    int minToneSample1(const RecogDoc* doc) const;
    int maxToneSample1(const RecogDoc* doc) const;
    rational minToneRhythmT0(const RecogDoc* doc) const;
    rational maxToneRhythmT0(const RecogDoc* doc) const;
    rational minToneRhythmT1(const RecogDoc* doc) const;
    rational maxToneRhythmT1(const RecogDoc* doc) const;
    rational minToneScoreT0(const RecogDoc* doc) const;
    rational maxToneScoreT0(const RecogDoc* doc) const;
    rational minToneScoreT1(const RecogDoc* doc) const;
    rational maxToneScoreT1(const RecogDoc* doc) const;

    // Puts the cursor on the corner of the selected block nearest to it (tones only).
    void normalizeToneCursor(const RecogDoc* doc);
    void selectSingleTone(const RecogDoc* doc, int voice, int index);
    // Control-click: adds or removes the tone; the cursor follows the side that changed.
    void toggleTone(const RecogDoc* doc, int voice, int index);
    // Every tone of the voices voiceA..voiceB lying wholly inside the notation times timeA..timeB.
    void selectTonesInScoreArea(const RecogDoc* doc, int voiceA, int voiceB, rational timeA, rational timeB);
    // The cursor moved with Shift held: the block from the far corner to (voice, time).
    void expandTonesShift(const RecogDoc* doc, int voice, rational time);
    // Shift-click on a tone.
    void expandTonesShift2(const RecogDoc* doc, int voice, int index);
    // Drops the tones of voices whose recognition is on: the finishing replaces them.
    void removeActiveTones(const RecogDoc* doc);
    // Drops references the document no longer has and clamps the cursor.
    void makeValid(const RecogDoc* doc);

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

Q_DECLARE_METATYPE(RecogSel)
