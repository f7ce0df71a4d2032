/*
 * Implements the selection's editing, tone bounds and archiving. Every bound over selected tones
 * goes through toneBound, which skips stale references. The click and shift handlers build the
 * tone list through setTones or selectTonesInScoreArea and then place the cursor; they rely on the
 * list being sorted by voice, then index. serialize reads into a fresh selection and assigns it
 * only when the data passes isPlausible.
 */
#include "kernel/recogDoc/RecogSel.h"

#include "CArchive.h"
#include "kernel/recogDoc/RecogDoc.h"

#include <algorithm>
#include <optional>

namespace {
const int RECOG_SEL_VERSION = 1;
// A stored tone reference takes a version byte and two int32.
const qint64 STORED_TONE_BYTES = 9;
} // namespace

namespace {

// Returned by the rational bounds when no tones are selected.
const rational MinusOne(-1, 1);

// A tone the selection refers to. References that went stale are skipped by the readers
// below: a selection is repaired by makeValid, and reading it before must not crash.
const ToneTableTone* toneOf(const RecogDoc* doc, const RecogSelTone& ref)
{
    return ref.isValid(doc) ? &doc->toneTable.tones[ref.voice][ref.index] : nullptr;
}

// The minimum or maximum of a value over the selected tones, starting from `start`, or from
// the first tone's value when there is none; `none` unless tones are selected.
template <typename T, typename Value>
T toneBound(const RecogSel& sel, const RecogDoc* doc, std::optional<T> start, bool takeMax, T none, Value value)
{
    // Beat markers or nothing selected give none, even if the tone list still holds entries.
    if (!sel.isTones())
        return none;
    // A given start acts as a seed: a minimum never exceeds it and a maximum never falls below it.
    // For example, minTonePitch seeds with doc->maxPitch, so tones of pitch 60 and 64 give 60. If
    // every reference is stale, the seed itself is returned rather than none.
    std::optional<T> result = start;
    for (const RecogSelTone& ref : sel.tones) {
        const ToneTableTone* tone = toneOf(doc, ref);
        if (!tone)
            continue;
        const T v = value(ref, *tone);
        // On equal values the earlier one is kept.
        if (!result || (takeMax ? *result < v : v < *result))
            result = v;
    }
    return result ? *result : none;
}

int intBound(const RecogSel& sel, const RecogDoc* doc, int start, bool takeMax, int ToneTableTone::*field)
{
    return toneBound<int>(sel, doc, start, takeMax, -1,
                          [field](const RecogSelTone&, const ToneTableTone& t) { return t.*field; });
}

int voiceBound(const RecogSel& sel, const RecogDoc* doc, int start, bool takeMax)
{
    return toneBound<int>(sel, doc, start, takeMax, -1,
                          [](const RecogSelTone& ref, const ToneTableTone&) { return ref.voice; });
}

rational rationalBound(const RecogSel& sel, const RecogDoc* doc, std::optional<rational> start, bool takeMax,
                       rational ToneTableTone::*field)
{
    return toneBound<rational>(sel, doc, start, takeMax, MinusOne,
                               [field](const RecogSelTone&, const ToneTableTone& t) { return t.*field; });
}

// Of two candidates the one nearer to the reference; the first on a tie.
template <typename T>
T nearer(T first, T second, T reference)
{
    using std::abs;
    // For example, first 2, second 5 and reference 3 give 2; with reference 3.5 both are 1.5 away,
    // so first wins.
    return abs(second - reference) < abs(first - reference) ? second : first;
}

} // namespace

void RecogSel::setBeatMarkers(const QVector<int>& markerIndices)
{
    if (markerIndices.isEmpty()) {
        kind = KindNone;
        return;
    }
    kind = KindBeatMarkers;
    // Stored as given: isToneSelected, toggleTone and isPlausible depend on the caller passing a
    // sorted list.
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

bool RecogSel::isToneSelected(const RecogDoc*, int voice, int index) const
{
    // binary_search needs tones sorted by RecogSelTone::operator<, voice first.
    return isTones() && std::binary_search(tones.begin(), tones.end(), RecogSelTone(voice, index));
}

int RecogSel::minToneVoice(const RecogDoc* doc) const
{
    // Seeded with the last voice, so the result is at most voiceCount - 1, or exactly that when
    // every reference is stale.
    return voiceBound(*this, doc, doc->voiceTable.voiceCount - 1, false);
}

int RecogSel::maxToneVoice(const RecogDoc* doc) const
{
    return voiceBound(*this, doc, 0, true);
}

int RecogSel::minTonePitch(const RecogDoc* doc) const
{
    return intBound(*this, doc, doc->maxPitch, false, &ToneTableTone::pitch);
}

int RecogSel::maxTonePitch(const RecogDoc* doc) const
{
    return intBound(*this, doc, doc->minPitch, true, &ToneTableTone::pitch);
}

int RecogSel::minToneSample0(const RecogDoc* doc) const
{
    // The sample bounds are seeded with the recording's extent, numSamples for minima and 0 for
    // maxima.
    return intBound(*this, doc, doc->numSamples, false, &ToneTableTone::startSample);
}

int RecogSel::maxToneSample0(const RecogDoc* doc) const
{
    return intBound(*this, doc, 0, true, &ToneTableTone::startSample);
}

int RecogSel::minToneSample1(const RecogDoc* doc) const
{
    return intBound(*this, doc, doc->numSamples, false, &ToneTableTone::endSample);
}

int RecogSel::maxToneSample1(const RecogDoc* doc) const
{
    return intBound(*this, doc, 0, true, &ToneTableTone::endSample);
}

rational RecogSel::minToneRhythmT0(const RecogDoc* doc) const
{
    // No seed: the first valid tone starts the minimum, and if every reference is stale the result
    // is -1.
    return rationalBound(*this, doc, std::nullopt, false, &ToneTableTone::rhythmStart);
}

rational RecogSel::maxToneRhythmT0(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, rational(), true, &ToneTableTone::rhythmStart);
}

rational RecogSel::minToneRhythmT1(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, std::nullopt, false, &ToneTableTone::rhythmEnd);
}

rational RecogSel::maxToneRhythmT1(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, rational(), true, &ToneTableTone::rhythmEnd);
}

rational RecogSel::minToneScoreT0(const RecogDoc* doc) const
{
    // Seeded with the score end, so the minimum start never lies after totalEnd.
    return rationalBound(*this, doc, doc->scoreTable.totalEnd, false, &ToneTableTone::scoreStart);
}

rational RecogSel::maxToneScoreT0(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, rational(), true, &ToneTableTone::scoreStart);
}

rational RecogSel::minToneScoreT1(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, doc->scoreTable.totalEnd, false, &ToneTableTone::scoreEnd);
}

rational RecogSel::maxToneScoreT1(const RecogDoc* doc) const
{
    return rationalBound(*this, doc, rational(), true, &ToneTableTone::scoreEnd);
}

void RecogSel::normalizeToneCursor(const RecogDoc* doc)
{
    if (!isTones())
        return;
    // Each axis is snapped on its own. For example, with voices 1..3 selected, cursor voice 3
    // stays 3, and cursor voice 2 is equally far from both edges and goes to 1. The time snaps to
    // the earliest start or the latest end.
    cursorVoice = nearer(minToneVoice(doc), maxToneVoice(doc), cursorVoice);
    cursorTime = nearer(minToneScoreT0(doc), maxToneScoreT1(doc), cursorTime);
}

void RecogSel::selectSingleTone(const RecogDoc* doc, int voice, int index)
{
    const RecogSelTone ref(voice, index);
    setTones({ref});
    cursorVoice = voice;
    // If the reference is stale, the cursor time stays as it was.
    if (const ToneTableTone* tone = toneOf(doc, ref))
        cursorTime = tone->scoreStart;
}

void RecogSel::toggleTone(const RecogDoc* doc, int voice, int index)
{
    // The old selection is copied so its bounds can be compared with the new ones below.
    const RecogSel old = *this;
    QVector<RecogSelTone> list = isTones() ? tones : QVector<RecogSelTone>();
    const RecogSelTone ref(voice, index);
    // lower_bound keeps the list sorted: the tone is removed if it is present, or else inserted at
    // its sorted place.
    auto at = std::lower_bound(list.begin(), list.end(), ref);
    if (at != list.end() && *at == ref)
        list.erase(at);
    else
        list.insert(at, ref);
    setTones(list);

    // Only when tones were selected both before and after. Removing the last tone leaves kind
    // none, and then normalizeToneCursor does nothing.
    if (old.isTones() && isTones()) {
        // The cursor goes to the side of the block that the toggle changed.
        if (minToneVoice(doc) == old.minToneVoice(doc)) {
            if (maxToneVoice(doc) != old.maxToneVoice(doc))
                cursorVoice = maxToneVoice(doc);
        } else {
            cursorVoice = minToneVoice(doc);
        }
        if (minToneScoreT0(doc) != old.minToneScoreT0(doc))
            cursorTime = minToneScoreT0(doc);
        else if (maxToneScoreT1(doc) != old.maxToneScoreT1(doc))
            cursorTime = maxToneScoreT1(doc);
    }
    normalizeToneCursor(doc);
}

void RecogSel::selectTonesInScoreArea(const RecogDoc* doc, int voiceA, int voiceB, rational timeA, rational timeB)
{
    const rational lo = std::min(timeA, timeB);
    const rational hi = std::max(timeA, timeB);
    const QVector<QVector<ToneTableTone>>& all = doc->toneTable.tones;
    // Reversed corners are accepted, and the voice range is clamped to the voices the tone table
    // has.
    const int firstVoice = std::max(0, std::min(voiceA, voiceB));
    const int lastVoice = std::min(int(all.size()) - 1, std::max(voiceA, voiceB));
    QVector<RecogSelTone> found;
    for (int v = firstVoice; v <= lastVoice; ++v)
        for (int i = 0; i < all[v].size(); ++i)
            if (all[v][i].scoreStart >= lo && all[v][i].scoreEnd <= hi)
                found.append(RecogSelTone(v, i));
    // If no tone is found, the selection becomes none.
    setTones(found);
    normalizeToneCursor(doc);
}

// The corner of the selected block opposite the cursor stays where it is while the block
// grows or shrinks towards the point the user moved to.
namespace {
int anchorVoice(const RecogSel& sel, const RecogDoc* doc)
{
    const int minV = sel.minToneVoice(doc);
    const int maxV = sel.maxToneVoice(doc);
    // The voice edge farther from the cursor; on a tie, the upper edge.
    return std::abs(sel.cursorVoice - maxV) < std::abs(sel.cursorVoice - minV) ? minV : maxV;
}
} // namespace

void RecogSel::expandTonesShift(const RecogDoc* doc, int voice, rational time)
{
    // Without a tone selection, the cursor itself is the fixed corner.
    int anchorV = cursorVoice;
    rational anchorT = cursorTime;
    if (isTones()) {
        const rational minT = minToneScoreT0(doc);
        const rational maxT = maxToneScoreT1(doc);
        // The time anchor is whichever of the earliest start and the latest end lies farther from
        // the cursor; on a tie, the latest end.
        anchorT = abs(minT - cursorTime) > abs(maxT - cursorTime) ? minT : maxT;
        anchorV = anchorVoice(*this, doc);
    }
    selectTonesInScoreArea(doc, anchorV, voice, anchorT, time);
    // The cursor is set after the area selection, so it stays on the raw point rather than the
    // snapped corner.
    cursorVoice = voice;
    cursorTime = time;
}

void RecogSel::expandTonesShift2(const RecogDoc* doc, int voice, int index)
{
    const ToneTableTone* tone = toneOf(doc, RecogSelTone(voice, index));
    // A shift-click on a stale tone changes nothing.
    if (!tone)
        return;
    const rational r = isTones() ? minToneScoreT0(doc) : cursorTime;
    const rational s = isTones() ? maxToneScoreT1(doc) : cursorTime;
    const rational c = tone->scoreStart;
    const rational f = tone->scoreEnd;
    bool before;
    // The cursor goes to the clicked tone's start if the tone begins before the block, or to its
    // end if it ends after the block; a tone inside the block takes the edge nearer the cursor,
    // its start on a tie. For example, with a block from 1 to 2 and a tone from 1/2 to 1, the
    // cursor goes to 1/2 and the anchor is 2.
    if (c < r)
        before = true;
    else if (f > s)
        before = false;
    else
        before = abs(c - cursorTime) <= abs(f - cursorTime);

    int anchorV = cursorVoice;
    rational anchorT = cursorTime;
    if (isTones()) {
        anchorV = anchorVoice(*this, doc);
        // The anchor is the block's time edge opposite the side the cursor moves to.
        anchorT = before ? s : r;
    }
    cursorVoice = voice;
    cursorTime = before ? c : f;
    selectTonesInScoreArea(doc, anchorV, voice, anchorT, cursorTime);
}

void RecogSel::removeActiveTones(const RecogDoc* doc)
{
    if (!isTones())
        return;
    const QVector<VoiceValues>& values = doc->voiceTable.values();
    QVector<RecogSelTone> kept;
    for (const RecogSelTone& ref : tones) {
        // A voice must lie within both the voice count and the values list; references to other
        // voices are dropped too.
        const bool known = ref.voice >= 0 && ref.voice < doc->voiceTable.voiceCount && ref.voice < values.size();
        if (known && !values[ref.voice].recog.active)
            kept.append(ref);
    }
    setTones(kept);
}

void RecogSel::makeValid(const RecogDoc* doc)
{
    if (isBeatMarkers()) {
        // Marker indices outside the beat table are dropped; if none remain, the selection becomes
        // none.
        const int count = doc->beatTable.markers.size();
        QVector<int> kept;
        for (int m : markers)
            if (m >= 0 && m < count)
                kept.append(m);
        setBeatMarkers(kept);
    } else if (isTones()) {
        QVector<RecogSelTone> kept;
        for (const RecogSelTone& ref : tones)
            if (ref.isValid(doc))
                kept.append(ref);
        setTones(kept);
    }
    // The cursor is clamped even when nothing is selected. With a voice count of 0, min gives -1
    // and max then gives 0.
    cursorVoice = std::max(0, std::min(cursorVoice, doc->voiceTable.voiceCount - 1));
    cursorTime = std::max(rational(), std::min(cursorTime, doc->scoreTable.totalEnd));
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
            // The count tells the reader how many tone records follow.
            serInt32O(ar, tones.size());
            for (RecogSelTone tone : qAsConst(tones))
                tone.serialize(ar);
        }
        serInt32O(ar, cursorVoice);
        cursorTime.serialize(ar);
        return;
    }

    // Reading goes into a default selection, so this one stays unchanged if the data fails.
    RecogSel s;
    serInt32(ar, s.kind);
    if (s.kind == KindBeatMarkers)
        serializeVecInt32(ar, s.markers);
    if (s.kind == KindTones) {
        int count = 0;
        serInt32(ar, count);
        // If acceptLoadCount refuses the count, no tones are read, and the empty list then fails
        // isPlausible.
        if (ar.acceptLoadCount(count, STORED_TONE_BYTES)) {
            // Stops reading early once the archive reports an error.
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
    // A cursor time whose denominator is zero or negative is rejected.
    if (cursorTime.getQ() <= 0)
        return false;
    switch (kind) {
    case KindNone:
        return true;
    case KindBeatMarkers:
        // adjacent_find with !(a < b) finds any duplicate or descent. Once the list is strictly
        // ascending, checking only the first marker against 0 covers them all.
        return !markers.isEmpty() && markers.first() >= 0 &&
               std::adjacent_find(markers.begin(), markers.end(), [](int a, int b) { return !(a < b); }) ==
                   markers.end();
    case KindTones:
        // A non-negative first voice covers every voice of the ascending list, but indices restart
        // in each voice, so each index is checked.
        return !tones.isEmpty() && tones.first().voice >= 0 &&
               std::all_of(tones.begin(), tones.end(), [](const RecogSelTone& t) { return t.index >= 0; }) &&
               std::adjacent_find(tones.begin(), tones.end(),
                                  [](const RecogSelTone& a, const RecogSelTone& b) { return !(a < b); }) == tones.end();
    // Any unknown kind is damaged data.
    default:
        return false;
    }
}

bool RecogSel::operator==(const RecogSel& o) const
{
    // userData is compared even though serialize does not archive it.
    if (kind != o.kind || cursorVoice != o.cursorVoice || cursorTime != o.cursorTime || userData != o.userData)
        return false;
    // Only the list of the kind in force is compared.
    if (kind == KindBeatMarkers)
        return markers == o.markers;
    if (kind == KindTones)
        return tones == o.tones;
    return true;
}
