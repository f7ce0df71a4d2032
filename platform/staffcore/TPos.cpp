/*
 * Addresses a point in the score by system, staff, voice, object index, head mask, time within the
 * system and context, and converts between object index and system time through StaffCoreDoc
 * queries. Within a voice, the system's signature objects come first, followed by its note events.
 * The ordering compares the fields lexicographically in a fixed order. Equality compares every
 * field, while isEqualWithoutHeadMask leaves out the head mask.
 */
#include "TPos.h"
#include "StaffCoreDoc.h"

#include <tuple>

TPos::TPos(int system, int staff, int voice, int obj, int headMask, int sysTime, int context)
    : system(system), staff(staff), voice(voice), obj(obj), headMask(headMask), sysTime(sysTime), context(context)
{
}

// Scans the events for the first one ending after the time. With events ending at 480 and 960,
// time 480 selects the second (sig + 1). If none qualifies, obj is one past the last event, an
// append position.
void TPos::SetFromSysTime(const StaffCoreDoc* doc, int sys, int timeInSys, int staffIndex, int voiceIndex)
{
    system = sys;
    staff = staffIndex;
    voice = voiceIndex;
    sysTime = timeInSys;
    headMask = 0;
    obj = 0;
    if (doc->voiceIndex(staff, voice) < 0 || system < 0 || system >= doc->numSystems())
        return;
    // The first object of the system that still sounds at the time (or comes after it).
    const int ticks = doc->systemAbsTime0(system) + timeInSys;
    const int sig = doc->numSignatureObjs(system);
    const int count = doc->numNoteObjs(*this) - sig;
    TPos probe = *this;
    int k = 0;
    for (; k < count; ++k) {
        probe.obj = sig + k;
        if (doc->eventAt(probe)->end() > ticks)
            break;
    }
    obj = sig + k;
}

// obj may equal numNoteObjs, one past the last object.
void TPos::MakeValid(const StaffCoreDoc* doc)
{
    if (doc->numSystems() == 0) {
        system = -1;
        return;
    }
    system = qBound(0, system, doc->numSystems() - 1);
    if (staff < 0 || doc->numStaves() == 0) {
        staff = -1;
        voice = 0;
        obj = 0;
        return;
    }
    staff = qBound(0, staff, doc->numStaves() - 1);
    voice = qBound(0, voice, doc->numVoices(staff) - 1);
    obj = qBound(0, obj, doc->numNoteObjs(*this));
}

// A position past the last event reports where the voice ends in this system.
int TPos::GetSysTime(const StaffCoreDoc* doc) const
{
    if (system < 0 || system >= doc->numSystems())
        return 0;
    if (doc->voiceIndex(staff, voice) < 0)
        return sysTime;
    const int sysStart = doc->systemAbsTime0(system);
    if (const ScoreEvent* e = doc->eventAt(*this))
        return e->start - sysStart;
    const int sig = doc->numSignatureObjs(system);
    const int n = doc->numNoteObjs(*this);
    if (obj < sig || n == sig)
        return 0;
    TPos lastObj = *this;
    lastObj.obj = n - 1;
    return doc->eventAt(lastObj)->end() - sysStart; // the end of the voice in this system
}

QVector<StaffCoreDrawObj*> TPos::DrawObjs(const StaffCoreDoc* doc) const
{
    return doc->drawObjs(system < 0 ? -1 : system);
}

bool TPos::operator==(const TPos& o) const
{
    return isEqualWithoutHeadMask(*this, o) && headMask == o.headMask;
}

bool TPos::operator<(const TPos& o) const
{
    return std::tie(system, staff, voice, obj, sysTime, headMask, context)
         < std::tie(o.system, o.staff, o.voice, o.obj, o.sysTime, o.headMask, o.context);
}

bool isEqualWithoutHeadMask(const TPos& a, const TPos& b)
{
    return a.system == b.system && a.staff == b.staff && a.voice == b.voice && a.obj == b.obj
        && a.sysTime == b.sysTime && a.context == b.context;
}
