/*
 * Keeps the recognised tones per voice and places them in two derived time systems. calcQuantTones
 * walks a voice in sample order, turns samples into seconds from the beat origin, then into rhythm
 * time through the tempo map, and quantises with the voice's effective settings into rhythmStart
 * and rhythmEnd. calcScoreTones walks the same voice in rhythm order, quantises those rhythm times
 * again on the fine notation grid into scoreStart and scoreEnd, and sets the voice's difference
 * flag. Both calculations and updateMaps go through checkedSort, so after tones are added or
 * removed updateSorts must run before any of them. Loading reads into a separate table and takes
 * its data over only on success.
 */
#include "kernel/recogDoc/ToneTable.h"

#include "CArchive.h"
#include "ERR.h"
#include "music/rhythmQuantization.h"
#include "score/BeatTable.h"
#include "score/VoiceTable.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
const int Version = 1;

// The grid of notation times: 1/32 with triplets, without a minimum chord time.
CQuantSettings notationQuant()
{
    CQuantSettings q;
    q.raster = 32;
    q.rest0 = 32;
    q.triplet = 1;
    q.minChordTimeMs = 0;
    return q;
}

// Indexes 0..n-1 of `list` ordered by the key the getter picks.
template <class Key>
QVector<int> sortedIndexes(const QVector<ToneTableTone>& list, Key key)
{
    // A stable sort keeps storage order among equal keys: starts 5, 3, 5 give the order 1, 0, 2.
    QVector<int> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(list[a]) < key(list[b]); });
    return order;
}

// Writes quantised starts and ends to the tones in the order the quantisation saw them.
void storeInOrder(QVector<ToneTableTone>& list, const QVector<int>& order, const std::vector<rational>& q0,
                  const std::vector<rational>& q1, rational ToneTableTone::*start, rational ToneTableTone::*end)
{
    // q0 and q1 are indexed by position in the order, not by tone: with order 1, 0, 2 the first
    // quantised pair goes to tone 1.
    for (int j = 0; j < order.size(); ++j) {
        list[order[j]].*start = q0[size_t(j)];
        list[order[j]].*end = q1[size_t(j)];
    }
}

bool notationDiffers(const ToneTableTone& t)
{
    // Only the notation times are compared with the rhythm times; samples and pitch play no part
    // in the flag.
    return t.scoreStart != t.rhythmStart || t.scoreEnd != t.rhythmEnd;
}
}  // namespace

ToneTable::ToneTable()
{
    init(1);
}

void ToneTable::init(int voices)
{
    if (voices < 0)
        ERR("ToneTable::init - Negative voice count");
    // Everything is reset; triplets and the minimum chord time are switched off on top of the
    // CQuantSettings defaults.
    recogParams = NeuroRecogParams();
    key = CMusicKey();
    globalQuant = CQuantSettings();
    globalQuant.triplet = 0;
    globalQuant.minChordTimeMs = 0;
    tones = QVector<QVector<ToneTableTone>>(voices);
    // voiceRange inside these calls sizes every derived list to the new voice count, and the sorts
    // of the empty voices then pass checkedSort in updateMaps.
    updateSorts(-1, true, true);
    updateMaps(-1, true, true);
    // Assigned after the updates because voiceRange only resizes, which would keep the old flags
    // of the voices that remain.
    scoreDiffFlags = QVector<bool>(voices, false);
}

void ToneTable::voiceRange(int voice, const char* method, int& first, int& last)
{
    const int n = tones.size();
    // Runs on every call, even for a single voice, so that a voice added to or removed from tones
    // still has a slot in each derived list; new slots start empty.
    sortBySample.resize(n);
    sortByRhythm.resize(n);
    sampleMaps.resize(n);
    rhythmMaps.resize(n);
    scoreDiffFlags.resize(n);
    // With no voices, first 0 and last -1 make every caller's loop run zero times.
    if (voice == -1) {
        first = 0;
        last = n - 1;
        return;
    }
    if (voice < 0 || voice >= n)
        ERR(QString("ToneTable::%1 - Invalid voice").arg(method));
    first = last = voice;
}

const QVector<int>& ToneTable::checkedSort(const QVector<QVector<int>>& sorts, int voice, const char* method) const
{
    // Only the length is compared, which catches a tone count changed without a following
    // updateSorts.
    if (sorts[voice].size() != tones[voice].size())
        ERR(QString("ToneTable::%1 - Sort index out of date").arg(method));
    return sorts[voice];
}

void ToneTable::updateSortsMaps(int voice, bool bySample, bool byRhythm)
{
    // Sorts first, because updateMaps checks the sorts against the tone counts and inserts tones
    // in sort order.
    updateSorts(voice, bySample, byRhythm);
    updateMaps(voice, bySample, byRhythm);
}

void ToneTable::updateSorts(int voice, bool bySample, bool byRhythm)
{
    int first, last;
    voiceRange(voice, "updateSorts", first, last);
    for (int v = first; v <= last; ++v) {
        if (bySample)
            sortBySample[v] = sortedIndexes(tones[v], [](const ToneTableTone& t) { return t.startSample; });
        if (byRhythm)
            sortByRhythm[v] = sortedIndexes(tones[v], [](const ToneTableTone& t) { return t.rhythmStart; });
    }
}

void ToneTable::updateMaps(int voice, bool bySample, bool byRhythm)
{
    int first, last;
    voiceRange(voice, "updateMaps", first, last);
    for (int v = first; v <= last; ++v) {
        const QVector<ToneTableTone>& list = tones[v];
        if (bySample) {
            sampleMaps[v].clear();
            for (int i : checkedSort(sortBySample, v, "updateMaps"))
                sampleMaps[v].insertObj(list[i].startSample, list[i].endSample, i);
        }
        if (byRhythm) {
            rhythmMaps[v].clear();
            for (int i : checkedSort(sortByRhythm, v, "updateMaps"))
                rhythmMaps[v].insertObj(list[i].rhythmStart.getD(), list[i].rhythmEnd.getD(), i);
        }
    }
}

void ToneTable::calcQuantTones(int voice, const BeatTable& beats, const VoiceTable& voices)
{
    int first, last;
    voiceRange(voice, "calcQuantTones", first, last);
    for (int v = first; v <= last; ++v) {
        QVector<ToneTableTone>& list = tones[v];
        // Tones are fed to the quantisation in start-sample order; an empty voice is skipped and
        // keeps its rhythm times.
        const QVector<int>& order = checkedSort(sortBySample, v, "calcQuantTones");
        if (order.isEmpty())
            continue;
        const size_t n = size_t(order.size());
        std::vector<double> t0(n), t1(n);
        for (size_t j = 0; j < n; ++j) {
            const ToneTableTone& t = list[order[int(j)]];
            // Example: origin 1000, start 900, end 1200, sampleDur 0.01 give t0 0 (a start before
            // the origin is clamped) and t1 2.0.
            const int endOffset = t.endSample - beats.originSample;
            t0[j] = std::max(0, t.startSample - beats.originSample) * beats.sampleDur;
            // A tone that ends at or before the origin still lasts one sample.
            t1[j] = (endOffset > 0 ? endOffset : 1) * beats.sampleDur;
        }
        std::vector<double> r0, r1;
        convertToneTimesToRhythmT(t0, t1, beats.tempoMap, r0, r1);
        // The voice's own settings, or globalQuant where the voice refers to the global setting.
        const CQuantSettings quant = voices.effVoiceQuant(v, globalQuant);
        std::vector<rational> q0, q1;
        quantizeToneRhythmTimes(t0, t1, r0, r1, nullptr, beats.musicTime, beats.upbeat, quant, q0, q1);
        storeInOrder(list, order, q0, q1, &ToneTableTone::rhythmStart, &ToneTableTone::rhythmEnd);
    }
}

void ToneTable::calcScoreTones(int voice, const BeatTable& beats)
{
    int first, last;
    voiceRange(voice, "calcScoreTones", first, last);
    const CQuantSettings quant = notationQuant();
    for (int v = first; v <= last; ++v) {
        QVector<ToneTableTone>& list = tones[v];
        // The second pass reads the rhythm times just produced, so it needs the rhythm sort
        // rebuilt after calcQuantTones.
        const QVector<int>& order = checkedSort(sortByRhythm, v, "calcScoreTones");
        const size_t n = size_t(order.size());
        std::vector<double> d0(n), d1(n);
        for (size_t j = 0; j < n; ++j) {
            d0[j] = list[order[int(j)]].rhythmStart.getD();
            d1[j] = list[order[int(j)]].rhythmEnd.getD();
        }
        if (n > 0) {
            // The rhythm times are both the times and the rhythm times of the quantisation.
            std::vector<rational> q0, q1;
            quantizeToneRhythmTimes(d0, d1, d0, d1, nullptr, beats.musicTime, beats.upbeat, quant, q0, q1);
            storeInOrder(list, order, q0, q1, &ToneTableTone::scoreStart, &ToneTableTone::scoreEnd);
        }
        // Set for every voice in the range, also for an empty one, which gets false.
        scoreDiffFlags[v] = std::any_of(list.begin(), list.end(), notationDiffers);
    }
}

bool ToneTable::isScoreDiff() const
{
    return scoreDiffFlags.contains(true);
}

QVector<RecogSelTone> ToneTable::scoreDiffTones() const
{
    QVector<RecogSelTone> result;
    // The shorter of the two lists bounds the loop, so neither list is indexed past its end.
    const int voices = std::min(scoreDiffFlags.size(), tones.size());
    for (int v = 0; v < voices; ++v) {
        if (!scoreDiffFlags[v])
            continue;
        for (int i = 0; i < tones[v].size(); ++i)
            if (notationDiffers(tones[v][i]))
                result.append(RecogSelTone(v, i));
    }
    return result;
}

void ToneTable::serialize(CArchive& ar)
{
    // Loading goes through a separate table, so a failing or damaged stream leaves this table's
    // data unchanged.
    if (!ar.isStoring()) {
        ToneTable loaded;
        if (!loadChecked(ar, loaded)) {
            ar.setCorrupt();
            return;
        }
        recogParams = loaded.recogParams;
        key = loaded.key;
        globalQuant = loaded.globalQuant;
        tones = loaded.tones;
        scoreDiffFlags = loaded.scoreDiffFlags;
        // The sorts and maps are not stored and are rebuilt from the loaded tones.
        updateSorts(-1, true, true);
        updateMaps(-1, true, true);
        return;
    }
    int version = Version;
    PROVIDE_VERS(ar, version);
    recogParams.serialize(ar);
    key.serialize(ar);
    globalQuant.serialize(ar);
    // Stored layout: version, settings, voice count, then per voice its tone count and tones, then
    // the flags.
    serInt32O(ar, tones.size());
    for (QVector<ToneTableTone>& list : tones) {
        serInt32O(ar, list.size());
        for (ToneTableTone& t : list)
            t.serialize(ar);
    }
    serializeVecBool8(ar, scoreDiffFlags);
}

// Reads the stored table into `loaded`; false when the stream fails or holds a count or a tone
// no table can have. The lists grow only as their elements arrive, so a forged count on a
// stream of unknown length cannot allocate more than the data delivers.
bool ToneTable::loadChecked(CArchive& ar, ToneTable& loaded)
{
    int version = Version;
    PROVIDE_VERS(ar, version);
    loaded.recogParams.serialize(ar);
    loaded.key.serialize(ar);
    loaded.globalQuant.serialize(ar);

    // Each voice stores at least its tone count and its flag byte.
    int voices = 0;
    serInt32(ar, voices);
    if (!ar.acceptLoadCount(voices, 4 + 1))
        return false;
    loaded.tones.clear();
    // Stops as soon as the archive reports failure; the check after the flags turns that into
    // false.
    for (int v = 0; v < voices && ar.isOk(); ++v) {
        int count = 0;
        serInt32(ar, count);
        if (!ar.acceptLoadCount(count, ToneTableTone::SerializeSize))
            return false;
        QVector<ToneTableTone> list;
        for (int i = 0; i < count && ar.isOk(); ++i) {
            ToneTableTone t;
            t.serialize(ar);
            list.append(t);
        }
        loaded.tones.append(list);
    }
    serializeVecBool8(ar, loaded.scoreDiffFlags);
    if (!ar.isOk())
        return false;
    // There is one flag per voice; a list of another length is fitted, new flags false.
    loaded.scoreDiffFlags.resize(voices);
    return true;
}
