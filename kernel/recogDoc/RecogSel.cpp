#include "kernel/recogDoc/RecogSel.h"

#include "CArchive.h"

#include <algorithm>

namespace {
const int RECOG_SEL_VERSION = 1;
// A stored tone reference takes a version byte and two int32.
const qint64 STORED_TONE_BYTES = 9;
} // namespace

void RecogSel::setBeatMarkers(const QVector<int>& markerIndices)
{
    if (markerIndices.isEmpty()) {
        kind = KindNone;
        return;
    }
    kind = KindBeatMarkers;
    markers = markerIndices;
}

void RecogSel::setTones(const QVector<RecogSelTone>& selTones)
{
    if (selTones.isEmpty()) {
        kind = KindNone;
        return;
    }
    kind = KindTones;
    tones = selTones;
}

void RecogSel::serialize(CArchive& ar)
{
    int version = RECOG_SEL_VERSION;
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        serInt32O(ar, kind);
        if (kind == KindBeatMarkers)
            serializeVecInt32(ar, markers);
        if (kind == KindTones) {
            serInt32O(ar, tones.size());
            for (RecogSelTone tone : qAsConst(tones))
                tone.serialize(ar);
        }
        serInt32O(ar, cursorVoice);
        cursorTime.serialize(ar);
        return;
    }

    RecogSel s;
    serInt32(ar, s.kind);
    if (s.kind == KindBeatMarkers)
        serializeVecInt32(ar, s.markers);
    if (s.kind == KindTones) {
        int count = 0;
        serInt32(ar, count);
        if (ar.acceptLoadCount(count, STORED_TONE_BYTES)) {
            for (int i = 0; i < count && ar.isOk(); ++i) {
                RecogSelTone tone;
                tone.serialize(ar);
                s.tones.append(tone);
            }
        }
    }
    serInt32(ar, s.cursorVoice);
    s.cursorTime.serialize(ar);
    if (!ar.isOk() || !s.isPlausible()) {
        ar.setCorrupt();
        return;
    }
    *this = s;
}

bool RecogSel::isPlausible() const
{
    if (cursorTime.getQ() <= 0)
        return false;
    switch (kind) {
    case KindNone:
        return true;
    case KindBeatMarkers:
        return !markers.isEmpty() && markers.first() >= 0 &&
               std::adjacent_find(markers.begin(), markers.end(), [](int a, int b) { return !(a < b); }) ==
                   markers.end();
    case KindTones:
        return !tones.isEmpty() && tones.first().voice >= 0 &&
               std::all_of(tones.begin(), tones.end(), [](const RecogSelTone& t) { return t.index >= 0; }) &&
               std::adjacent_find(tones.begin(), tones.end(),
                                  [](const RecogSelTone& a, const RecogSelTone& b) { return !(a < b); }) == tones.end();
    default:
        return false;
    }
}

bool RecogSel::operator==(const RecogSel& o) const
{
    if (kind != o.kind || cursorVoice != o.cursorVoice || cursorTime != o.cursorTime || userData != o.userData)
        return false;
    if (kind == KindBeatMarkers)
        return markers == o.markers;
    if (kind == KindTones)
        return tones == o.tones;
    return true;
}
