#pragma once

#include "TPos.h"

// A score view's selection: the current position, the other end of a range, a single note head
// (negative when none is meant) and a list of chord positions kept in TPos order.
struct TSelection
{
    TPos pos;
    TPos other;
    int head = -1;
    QVector<TPos> chords;

    TSelection() = default;
    explicit TSelection(const TPos& at) : pos(at), other(at) {}

    // Makes the selection a plain cursor at its current position.
    void Reset();
    bool IsCursor() const { return pos == other && chords.isEmpty(); }
    TPos StartPos() const { return other < pos ? other : pos; }
    TPos EndPos() const { return other < pos ? pos : other; }
    // A plain cursor on a chord or rest (not on a signature object or the end of a voice).
    bool IsChordCursor(const StaffCoreDoc* doc) const;
    // Adds a chord position at its sorted place; an equal position is not added twice.
    void AddChord(const TPos& p);
    void RemoveContext();

    bool operator==(const TSelection& o) const
    {
        return pos == o.pos && other == o.other && head == o.head && chords == o.chords;
    }
};

Q_DECLARE_METATYPE(TSelection)
