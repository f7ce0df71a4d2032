#include "score/BeatTable.h"

#include "CArchive.h"
#include "ERR.h"
#include "music/QuantRaster.h"
#include "numTools.h"
#include "score/BeatRecog3.h"
#include "score/beatRounding.h"
#include "wave/OnsetValues.h"

#include <algorithm>
#include <cmath>

namespace {

const int Version = 1;
const unsigned char ElementVersion = 1;
// Coarse tick of the beat tracking in seconds; the beats are then placed at full resolution.
const double TrackingTick = 0.03;

// Index of the element at exactly sample s in a list sorted by sample, or -1.
template <class T>
int indexAtSample(const QVector<T>& list, int s)
{
    const auto it = std::lower_bound(list.begin(), list.end(), s,
                                     [](const T& e, int sample) { return e.sample < sample; });
    return it != list.end() && it->sample == s ? int(it - list.begin()) : -1;
}

// An onset at least this share of the recording's strongest one counts as a note having begun.
const double NoteOnsetShare = 0.05;

// The first and the last sample whose onset measure marks a note; -1 for both when none does.
void noteSamples(const std::vector<double>& onsetMeasure, int& first, int& last)
{
    first = last = -1;
    const auto strongest = std::max_element(onsetMeasure.begin(), onsetMeasure.end());
    if (strongest == onsetMeasure.end() || !(*strongest > 0))
        return;
    const double least = NoteOnsetShare * *strongest;
    for (int j = 0; j < int(onsetMeasure.size()); ++j) {
        if (onsetMeasure[j] >= least) {
            last = j;
            if (first < 0)
                first = j;
        }
    }
}

// The tracker starts its path on a beat near the recording's start, so the notes of a pickup
// shorter than a beat lie before the first beat and would have no rhythm time. While the first
// note starts more than a sixteenth before the first beat, the beats are continued backwards at
// the first beat distance, also before the recording's start, at most for one bar.
void coverPickup(std::vector<int>& beats, int& firstPos, int firstNote, int timeNum)
{
    for (int added = 0; added < timeNum && beats.size() >= 2 && firstNote >= 0; ++added) {
        const int dist = beats[1] - beats[0];
        if (4 * (beats[0] - firstNote) <= dist)
            return;
        beats.insert(beats.begin(), beats[0] - dist);
        firstPos = modPos(firstPos - 1, timeNum);
    }
}

// After the last note has begun the recording only dies away: no onset tells where a beat lies,
// the loudness that weighs a change of tempo fades, and the tracker, which earns something for
// every beat, crowds the beats there, lengthening the last note and raising the tempo. From the
// last beat at or before the last note on, the beats keep the distance of the beat before it,
// unless a marker lies in that stretch.
void keepTempoAfterLastNote(std::vector<int>& beats, int lastNote, int sampleCount, const QVector<BeatMarker>& markers)
{
    const auto after = std::upper_bound(beats.begin(), beats.end(), lastNote);
    const int k = int(after - beats.begin()) - 1;
    if (lastNote < 0 || k < 1 || (!markers.isEmpty() && markers.last().sample > beats[k]))
        return;
    const int dist = beats[k] - beats[k - 1];
    beats.resize(size_t(k) + 1);
    while (beats.back() + dist < sampleCount)
        beats.push_back(beats.back() + dist);
}

// r' nearest multiple of the step, counted from the bar grid (which starts at -upbeat).
rational snapToGrid(double r, rational upbeat, rational step)
{
    const int n = roundHalfUp((upbeat.getD() + r) / step.getD());
    return rational(n, 1) * step - upbeat;
}

} // namespace

BeatTable::BeatTable()
{
    init(1, 0.01);
}

void BeatTable::init(int count, double dur)
{
    if (!(dur > 0) || count < 0)
        ERR("BeatTable::init - Invalid sample count or duration");
    sampleCount = count;
    sampleDur = dur;
    musicTime = CMusicTime();
    markers.clear();
    beatLines.clear();
    originSample = 0;
    tempoMap = CTempoMap();
    upbeat = rational();
    markersConsistent = false;
}

void BeatTable::calcBeats(const OnsetValues& onsets)
{
    calcBeats1(onsets);
    calcBeats2();
}

void BeatTable::calcBeats1(const OnsetValues& onsets)
{
    BeatRecog3Param param;
    std::vector<double> onsetMeasure, distMeasure;
    std::vector<int> constraints, barConstraints;
    getValuesForBeatRecog(markers, onsets, param, onsetMeasure, distMeasure, constraints, barConstraints);

    int firstPos = 0;
    std::vector<int> beats;
    bool consistent = false;
    BeatRecog3().trackBeatEff(TrackingTick, param, onsetMeasure, distMeasure, constraints, barConstraints,
                              firstPos, beats, &consistent);
    markersConsistent = consistent;
    int firstNote, lastNote;
    noteSamples(onsetMeasure, firstNote, lastNote);
    keepTempoAfterLastNote(beats, lastNote, sampleCount, markers);
    coverPickup(beats, firstPos, firstNote, musicTime.numerator);

    beatLines.clear();
    int bar = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        const int beat = (firstPos + int(i)) % musicTime.numerator;
        if (beat == 0)
            ++bar;
        beatLines.append(BeatLine(beats[i], bar, beat));
    }
}

void BeatTable::calcBeats2()
{
    const int n = beatLines.size();
    if (n < 2) {
        originSample = 0;
        tempoMap = CTempoMap();
        upbeat = rational();
        return;
    }
    const int den = musicTime.denominator;
    originSample = beatLines[0].sample;
    std::vector<double> rhythmT, sPerRhT, knotX, knotY;
    for (int i = 0; i + 1 < n; ++i) {
        const int dist = beatLines[i + 1].sample - beatLines[i].sample;
        rhythmT.push_back(double(i) / den);
        sPerRhT.push_back(dist * sampleDur * den);
        knotX.push_back((beatLines[i].sample + beatLines[i + 1].sample) * 0.5 * sampleDur);
        knotY.push_back(60.0 / (dist * sampleDur));
    }
    tempoMap.setFromRhythmT(rhythmT, sPerRhT);
    upbeat = rational(beatLines[0].beat, den);
    tempoSpline.init(knotX, knotY);
}

void BeatTable::getValuesForBeatRecog(const QVector<BeatMarker>& marks, const OnsetValues& onsets,
                                      BeatRecog3Param& param, std::vector<double>& onsetMeasure,
                                      std::vector<double>& distMeasure, std::vector<int>& constraints,
                                      std::vector<int>& barConstraints) const
{
    const int n = sampleCount;
    const int num = musicTime.numerator;
    param = BeatRecog3Param();
    param.sampleCount = n;
    param.tick = sampleDur;
    param.timeNum = num;
    param.minTempo = 50;
    param.maxTempo = 300;

    onsetMeasure.resize(size_t(n));
    distMeasure.resize(size_t(n));
    for (int j = 0; j < n; ++j) {
        onsetMeasure[j] = onsets.sampleOnsetMeasure(j);
        distMeasure[j] = onsets.sampleAmplSumSm2(j);
    }

    constraints.assign(size_t(n), BeatRecog3::Free);
    std::vector<int> barLines;
    for (const BeatMarker& m : marks) {
        if (m.sample < 0 || m.sample >= n)
            continue;
        const bool barLine = m.type == BeatMarker::BarLine;
        constraints[m.sample] = barLine ? 0 : num;
        if (barLine)
            barLines.push_back(m.sample);
    }
    // Between two bar lines closer than the longest bar no other bar line may fall.
    const int longestBar = maxBarSampleDist();
    for (size_t i = 1; i < barLines.size(); ++i) {
        const int h = barLines[i - 1], l = barLines[i];
        if (h >= l || l - h >= longestBar)
            continue;
        for (int s = h + 1; s < l; ++s) {
            if (constraints[s] == BeatRecog3::Free)
                constraints[s] = BeatRecog3::NoBarLine;
            else if (constraints[s] == num)
                constraints[s] = num + 1;
        }
    }

    barConstraints.assign(size_t(n), -1);
}

int BeatTable::minBeatSampleDist() const
{
    return std::max(1, roundHalfUp(0.2 / sampleDur));
}

int BeatTable::minBarSampleDist() const
{
    return std::max(1, roundHalfUp(musicTime.numerator * 60.0 / 300.0 / sampleDur));
}

int BeatTable::maxBarSampleDist() const
{
    return std::max(1, roundHalfUp(musicTime.numerator * 60.0 / 50.0 / sampleDur));
}

double BeatTable::rhythmT2Time(double r) const
{
    return tempoMap.rhythmT2Time(std::max(r, 0.0)) + originSample * sampleDur;
}

double BeatTable::time2RhythmT(double t) const
{
    const double fromOrigin = t - originSample * sampleDur;
    return fromOrigin < 0 ? -1.0 : tempoMap.time2RhythmT(fromOrigin);
}

rational BeatTable::barBegin(rational r) const
{
    const rational pos = std::max(r, rational());
    return rmodLeft(pos + upbeat, musicTime.getRhythmDur()) - upbeat;
}

rational BeatTable::barEnd(rational r) const
{
    const rational pos = std::max(r, rational());
    if (rmodPos(pos + upbeat, musicTime.getRhythmDur()) == rational())
        return pos;
    return barBegin(pos) + musicTime.getRhythmDur();
}

rational BeatTable::barRhythmT(rational r) const
{
    return rmodPos(r + upbeat, musicTime.getRhythmDur());
}

bool BeatTable::isBeatRhythmT(rational r) const
{
    return (r * rational(musicTime.denominator, 1)).getQ() == 1;
}

rational BeatTable::quantRhythmT(double r, const QuantRaster& raster) const
{
    rational result = snapToGrid(r, upbeat, raster.effRaster(musicTime, false));
    if (raster.triplet) {
        const rational r3 = snapToGrid(r, upbeat, raster.effRaster(musicTime, true));
        if (std::fabs(r3.getD() - r) < std::fabs(result.getD() - r))
            result = r3;
    }
    return result < rational() ? rational() : result;
}

int BeatTable::beatMarkerAtSample(int s) const
{
    return indexAtSample(markers, s);
}

int BeatTable::beatLineAtSample(int s) const
{
    return indexAtSample(beatLines, s);
}

void BeatTable::serialize(CArchive& ar)
{
    if (!ar.isStoring()) {
        BeatTable loaded;
        if (!loadChecked(ar, loaded)) {
            ar.setCorrupt();
            return;
        }
        sampleCount = loaded.sampleCount;
        sampleDur = loaded.sampleDur;
        musicTime = loaded.musicTime;
        markers = loaded.markers;
        beatLines = loaded.beatLines;
        markersConsistent = loaded.markersConsistent;
        calcBeats2();
        return;
    }
    int version = Version;
    PROVIDE_VERS(ar, version);
    serInt32(ar, sampleCount);
    serDouble(ar, sampleDur);
    musicTime.serialize(ar);
    serInt32O(ar, markers.size());
    for (BeatMarker& m : markers) {
        unsigned char v = ElementVersion;
        PROVIDE_VERS(ar, v);
        serInt32(ar, m.sample);
        serBYTEO(ar, (unsigned char)m.type);
    }
    serInt32O(ar, beatLines.size());
    for (BeatLine& l : beatLines) {
        unsigned char v = ElementVersion;
        PROVIDE_VERS(ar, v);
        serInt32(ar, l.sample);
        serInt32(ar, l.bar);
        serInt32(ar, l.beat);
    }
    serBool8(ar, markersConsistent);
}

// Reads the stored table into `loaded`; false for data no tracking could have written:
// bad counts or durations, an invalid time signature, unsorted or doubled markers, unknown
// marker kinds, lines that do not strictly increase or whose beat lies outside the bar.
bool BeatTable::loadChecked(CArchive& ar, BeatTable& loaded)
{
    int version = Version;
    PROVIDE_VERS(ar, version);
    serInt32(ar, loaded.sampleCount);
    serDouble(ar, loaded.sampleDur);
    if (loaded.sampleCount < 0 || !(loaded.sampleDur > 0) || !std::isfinite(loaded.sampleDur))
        return false;
    loaded.musicTime.serialize(ar);
    const int num = loaded.musicTime.numerator;
    if (!ar.isOk() || num < 1)
        return false;

    int count = 0;
    serInt32(ar, count);
    if (!ar.acceptLoadCount(count, 6))
        return false;
    for (int i = 0; i < count && ar.isOk(); ++i) {
        unsigned char v = ElementVersion;
        PROVIDE_VERS(ar, v);
        BeatMarker m;
        unsigned char type = 0;
        serInt32(ar, m.sample);
        serBYTE(ar, type);
        if (type > BeatMarker::AnyBeat)
            return false;
        m.type = BeatMarker::MarkerType(type);
        if (!loaded.markers.isEmpty() && loaded.markers.last().sample >= m.sample)
            return false;
        loaded.markers.append(m);
    }

    serInt32(ar, count);
    if (!ar.acceptLoadCount(count, 13))
        return false;
    for (int i = 0; i < count && ar.isOk(); ++i) {
        unsigned char v = ElementVersion;
        PROVIDE_VERS(ar, v);
        BeatLine l;
        serInt32(ar, l.sample);
        serInt32(ar, l.bar);
        serInt32(ar, l.beat);
        // Beats continued over a pickup may begin up to a bar before the recording.
        const int minSample =
            loaded.beatLines.isEmpty() ? -loaded.maxBarSampleDist() : loaded.beatLines.last().sample + 1;
        if (l.sample < minSample || l.bar < 0 || l.beat < 0 || l.beat >= num)
            return false;
        loaded.beatLines.append(l);
    }
    serBool8(ar, loaded.markersConsistent);
    return ar.isOk();
}
