#pragma once

#include <QMetaType>
#include <QVector>

class StaffCoreDoc;
class StaffCoreDrawObj;

// A position in a score document. Within a system, every voice of a staff is a row of objects:
// first the signature objects (clef, key, and in the first system the time signature), then
// the chords and rests that start in the system; the object index numNoteObjs is the end.
// System -1 addresses the score as a whole (page text objects live there).
struct TPos
{
    int system = 0;
    int staff = 0;        // -1: no particular staff
    int voice = 0;        // voice within the staff
    int obj = 0;
    int headMask = 0;     // note heads of a chord, one bit each; -1 or 0 every head
    int sysTime = 0;      // time within the system in ticks, for positions that name no staff
    int context = 0;      // set while a context menu marks the position

    TPos() = default;
    TPos(int system, int staff, int voice, int obj, int headMask, int sysTime, int context);

    // Sets the position of the object that sounds at time ticks into the system (or the next
    // one when a voice is silent there; the end of the voice when nothing follows).
    void SetFromSysTime(const StaffCoreDoc* doc, int system, int timeInSys, int staff, int voice);
    // Brings every index into the document's range; a document without systems gives system -1.
    void MakeValid(const StaffCoreDoc* doc);
    // Start of the addressed object in ticks from the start of its system.
    int GetSysTime(const StaffCoreDoc* doc) const;
    // Page text objects anchored at this position's system (-1: the whole score).
    QVector<StaffCoreDrawObj*> DrawObjs(const StaffCoreDoc* doc) const;

    bool operator==(const TPos& o) const;
    bool operator!=(const TPos& o) const { return !(*this == o); }
    bool operator<(const TPos& o) const;
};

bool isEqualWithoutHeadMask(const TPos& a, const TPos& b);

Q_DECLARE_METATYPE(TPos)
