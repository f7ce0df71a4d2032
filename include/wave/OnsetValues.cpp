/*
 * Implements the OnsetValues record: it stores the per-level segment tables, builds two derived
 * tables from them, answers pitch-shifted lookups and reads and writes the record through
 * CArchive. Filling with setSegments or loading replaces raw data in d and then rebuilds the
 * affected derived tables. These are calcSegmentAmplSum's per-instrument prefix sums over pitch
 * and calcSegmentAlter's spelling per key. Lookups take the recursive m_lock and turn frq into a
 * cached whole-semitone shift that is added to the pitch index. Loading fills a separate Data,
 * checks every count and table shape, and only then replaces d and clears the cached shift.
 */
#include "wave/OnsetValues.h"

#include "wave/RecogInstr.h"
#include "wave/AlterRecog.h"
#include "wave/pitchTools.h"

#include "CArchive.h"
#include "ERR.h"
#include "music/CMusicKey.h"

#include <QMutexLocker>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Format version that serialize writes; a load reporting a version below 1 marks the archive
// corrupt.
const int VERSION = 1;
// Largest pitch count a stored record may claim; far above any analysed range.
const int MAX_STORED_PITCHES = 1024;

// Result for lookups outside the tables. As a function-local static it is built once, so the
// returned reference stays valid for the whole run.
const ToneSegmEvent& neutralEvent()
{
    static const ToneSegmEvent event(ToneSegmEvent::NoEvent, 0);
    return event;
}

// Nearest integer, halves upward.
int roundHalfUp(double x)
{
    // floor(x + 0.5) rounds every half upward: 0.5 gives 1, -0.5 gives 0 and -1.5 gives -1.
    return int(std::floor(x + 0.5));
}

} // namespace

void ToneSegmEvent::serialize(CArchive& ar)
{
    // Kind in bits 0-1, instrSet from bit 2 up; when loading, the read overwrites this byte before
    // it is unpacked below.
    unsigned char byte = (unsigned char)((kind & 3) | (instrSet << 2));
    serBYTE(ar, byte);
    if (!ar.isStoring()) {
        // Example: a read byte of 9 (binary 1001) gives kind 1, an Offset, and instrSet 2.
        kind = byte & 3;
        instrSet = byte >> 2;
    }
}

// The mutex is recursive because locked lookups such as segmentAmplArea call other locked lookups
// on the same thread.
OnsetValues::OnsetValues()
    : m_lock(QMutex::Recursive)
{
    init(21, 108, 440.0, 0);
}

void OnsetValues::init(int minPitch, int maxPitch, double stdPitchFrq, int numSamples)
{
    if (maxPitch < minPitch)
        ERR("OnsetValues::init - Invalid pitch area");
    if (numSamples < 0)
        ERR("OnsetValues::init - Invalid sample count");
    // The new record is built aside and moved in whole; each level starts with zero segments, a
    // border list of just {0}, and empty per-pitch rows, which isLevelConsistent accepts.
    Data data;
    data.minPitch = minPitch;
    data.maxPitch = maxPitch;
    // Inclusive range, so 21..108 gives 88 pitch indices, with index 0 standing for minPitch.
    data.numPitches = maxPitch - minPitch + 1;
    data.stdPitchFrq = stdPitchFrq;
    data.numSamples = numSamples;
    data.fullAmpl = 0;
    data.sampleAmplSum.assign(numSamples, 0.f);
    data.sampleAmplSumSm.assign(numSamples, 0.f);
    data.sampleAmplSumSm2.assign(numSamples, 0.0001f);
    data.sampleOnsetMeasure.assign(numSamples, 0.f);
    data.maxSampleOnsetMeasure = 0;
    data.numSegments.assign(NumLevels, 0);
    data.segmentBorder.assign(NumLevels, std::vector<int>(1, 0));
    data.events.assign(NumLevels, std::vector<std::vector<ToneSegmEvent>>(data.numPitches));
    data.ampl.assign(NumLevels, std::vector<std::vector<float>>(data.numPitches));
    d = std::move(data);
    // Derived tables are not part of the new record and must exist before any lookup indexes them.
    rebuildDerived();
    QMutexLocker locker(&m_lock);
    // Clears the cached shift so the next lookup recomputes it against the new stdPitchFrq.
    m_cachedFrq = -1;
    m_cachedShift = 0;
}

void OnsetValues::setAmplCurves(double fullAmpl, const std::vector<float>& amplSum,
                                const std::vector<float>& amplSumSm, const std::vector<float>& amplSumSm2)
{
    size_t n = size_t(d.numSamples);
    if (amplSum.size() != n || amplSumSm.size() != n || amplSumSm2.size() != n)
        ERR("OnsetValues::setAmplCurves - Invalid curve length");
    d.fullAmpl = fullAmpl;
    d.sampleAmplSum = amplSum;
    d.sampleAmplSumSm = amplSumSm;
    d.sampleAmplSumSm2 = amplSumSm2;
}

void OnsetValues::setOnsetMeasure(const std::vector<float>& measure)
{
    if (measure.size() != size_t(d.numSamples))
        ERR("OnsetValues::setOnsetMeasure - Invalid curve length");
    d.sampleOnsetMeasure = measure;
    // Keeps the maximum in step with the curve; an empty curve gives 0 because max_element would
    // return end.
    d.maxSampleOnsetMeasure = measure.empty() ? 0.f : *std::max_element(measure.begin(), measure.end());
}

void OnsetValues::setSegments(int level, const std::vector<int>& borders,
                              const std::vector<std::vector<ToneSegmEvent>>& events,
                              const std::vector<std::vector<float>>& ampl)
{
    if (level < 0 || level >= NumLevels)
        ERR("OnsetValues::setSegments - Invalid level");
    // Checked against the current pitch and sample counts, so tables must be sized for the last
    // init or load. Example: numSamples 100 accepts borders {0, 40, 100}, two segments, with two
    // events and two amplitudes per pitch row.
    if (!isLevelConsistent(d.numPitches, d.numSamples, borders, events, ampl))
        ERR("OnsetValues::setSegments - Inconsistent segment tables");
    d.segmentBorder[level] = borders;
    d.numSegments[level] = int(borders.size()) - 1;
    d.events[level] = events;
    d.ampl[level] = ampl;
    // Only this level's derived tables are rebuilt, from the tables just stored.
    calcSegmentAmplSum(level);
    calcSegmentAlter(level);
}

float OnsetValues::curveValue(const std::vector<float>& curve, int sample)
{
    if (sample < 0 || size_t(sample) >= curve.size())
        return 0.f;
    return curve[size_t(sample)];
}

int OnsetValues::numSegments(int level) const
{
    if (level < 0 || level >= NumLevels)
        ERR("OnsetValues::numSegments - Invalid level");
    return d.numSegments[size_t(level)];
}

const std::vector<int>& OnsetValues::segmentBorder(int level) const
{
    if (level < 0 || level >= NumLevels)
        ERR("OnsetValues::segmentBorder - Invalid level");
    return d.segmentBorder[size_t(level)];
}

bool OnsetValues::validSegment(int level, int segment) const
{
    // A level with zero segments rejects every segment, so lookups on it give their neutral
    // result.
    return level >= 0 && level < NumLevels && segment >= 0 && segment < d.numSegments[size_t(level)];
}

// ---------------------------------------------------------------- pitch shift

void OnsetValues::updatePitchShift(double frq) const
{
    // Recomputes only when frq changes; NaN never compares equal, so a NaN frequency is recomputed
    // on every call.
    if (frq == m_cachedFrq && !std::isnan(frq) && !std::isnan(m_cachedFrq))
        return;
    m_cachedFrq = frq;
    // The shift comes from the ratio to the frequency the values were computed for, then rounds to
    // whole semitones.
    double x = frqFactToPitchShift(frq / d.stdPitchFrq);
    // A frequency that is not positive has no pitch: keep the values where they are.
    m_cachedShift = std::isfinite(x) ? roundHalfUp(x) : 0;
}

// Callers hold m_lock, so no other thread can change the shift between this update and the read.
int OnsetValues::pitchShiftLocked(double frq) const
{
    updatePitchShift(frq);
    return m_cachedShift;
}

// ---------------------------------------------------------------- lookups

const ToneSegmEvent& OnsetValues::segmentEvent(int level, int pitch, int segment, double frq) const
{
    // Example: a shift of 2 maps pitch 10 to index 12. The returned reference points into the
    // event table, which init, setSegments and loading replace.
    QMutexLocker locker(&m_lock);
    int p = pitch + pitchShiftLocked(frq);
    if (p < 0 || p >= d.numPitches || !validSegment(level, segment))
        return neutralEvent();
    return d.events[size_t(level)][size_t(p)][size_t(segment)];
}

float OnsetValues::segmentAmplAllInstrs(int level, int pitch, int segment, double frq) const
{
    QMutexLocker locker(&m_lock);
    int p = pitch + pitchShiftLocked(frq);
    if (p < 0 || p >= d.numPitches || !validSegment(level, segment))
        return 0.f;
    return d.ampl[size_t(level)][size_t(p)][size_t(segment)];
}

// No lock here, so callers hold m_lock. The boundary is clamped rather than rejected, so any two
// boundaries outside the table differ by 0.
float OnsetValues::amplSumAt(int level, int instr, int boundary, int segment) const
{
    if (instr < 0 || instr >= RecogInstr::NumInstrs || !validSegment(level, segment))
        return 0.f;
    boundary = std::max(0, std::min(d.numPitches, boundary));
    return d.amplSum[size_t(level)][size_t(instr)][size_t(boundary)][size_t(segment)];
}

float OnsetValues::segmentAmplSum(int level, int instr, int pitch, int segment, double frq) const
{
    QMutexLocker locker(&m_lock);
    return amplSumAt(level, instr, pitch + pitchShiftLocked(frq), segment);
}

float OnsetValues::segmentAmpl(int level, int instr, int pitch, int segment, double frq) const
{
    QMutexLocker locker(&m_lock);
    int p = pitch + pitchShiftLocked(frq);
    // Neighbouring prefix sums differ by the share at index p alone; with 88 pitches, p = -1 reads
    // boundaries 0 and 0 and p = 88 reads 88 and 88, both giving 0.
    return amplSumAt(level, instr, p + 1, segment) - amplSumAt(level, instr, p, segment);
}

int OnsetValues::segmentAlter(int level, int key, int pitch, int segment, double frq) const
{
    QMutexLocker locker(&m_lock);
    int shift = pitchShiftLocked(frq);
    int p = pitch + shift;
    // Out-of-range input answers 1, the value the table holds wherever no spelling was decided.
    if (p < 0 || p >= d.numPitches || key < -6 || key > 6 || !validSegment(level, segment))
        return 1;
    CMusicKey musicKey(key, false);
    // The key is transposed by the same shift as the pitch; adding 6 maps fifths -6..6 to table
    // indices 0..12.
    int fifths = musicKey.transpose(shift, 0);
    return d.alter[size_t(level)][size_t(fifths + 6)][size_t(p)][size_t(segment)];
}

bool OnsetValues::segmentHasOnOffsets(int level, const std::vector<int>& instrs, int pitchLo,
                                      int pitchHi, int segment, double frq) const
{
    QMutexLocker locker(&m_lock);
    if (!validSegment(level, segment))
        return false;
    int shift = pitchShiftLocked(frq);
    int set = makeInstrSet(instrs);
    const auto& events = d.events[size_t(level)];
    // The shifted range is clipped to the table; a range wholly outside it gives lo > hi and no
    // match.
    int lo = std::max(0, pitchLo + shift);
    int hi = std::min(d.numPitches - 1, pitchHi + shift);
    for (int p = lo; p <= hi; ++p) {
        const ToneSegmEvent& e = events[size_t(p)][size_t(segment)];
        if ((e.kind == ToneSegmEvent::Onset || e.kind == ToneSegmEvent::Offset) && (e.instrSet & set))
            return true;
        // A new onset cuts a tone of the instrument that still sounds from before.
        if (e.kind == ToneSegmEvent::Onset && segment > 0) {
            const ToneSegmEvent& before = events[size_t(p)][size_t(segment - 1)];
            // Here the onset itself need not involve the requested instruments; it is enough that
            // one of them sounded in the previous segment without an offset.
            if (before.kind != ToneSegmEvent::Offset && (before.instrSet & set))
                return true;
        }
    }
    return false;
}

void OnsetValues::getFilteredSegments(int level, const std::vector<int>& instrs, int pitchLo,
                                      int pitchHi, double frq, std::vector<int>& out) const
{
    QMutexLocker locker(&m_lock);
    out.clear();
    // An invalid level gives count 0, so out is just {0}; the end mark is appended in every case.
    int count = (level >= 0 && level < NumLevels) ? d.numSegments[size_t(level)] : 0;
    for (int s = 0; s < count; ++s)
        if (segmentHasOnOffsets(level, instrs, pitchLo, pitchHi, s, frq))
            out.push_back(s);
    out.push_back(count);
}

float OnsetValues::segmentAmplArea(int level, const std::vector<int>& instrs, int pitch, int segFirst,
                                   int segLast, double frq) const
{
    // Segments outside the level add 0, and segFirst > segLast gives 0.
    QMutexLocker locker(&m_lock);
    float sum = 0;
    for (int instr : instrs)
        for (int s = segFirst; s <= segLast; ++s)
            sum += segmentAmpl(level, instr, pitch, s, frq);
    return sum;
}

float OnsetValues::segmentAmplSumArea(int level, const std::vector<int>& instrs, int pitch,
                                      int segFirst, int segLast, double frq) const
{
    QMutexLocker locker(&m_lock);
    float sum = 0;
    for (int instr : instrs)
        for (int s = segFirst; s <= segLast; ++s)
            sum += segmentAmplSum(level, instr, pitch, s, frq);
    return sum;
}

// ---------------------------------------------------------------- derived tables

void OnsetValues::calcSegmentAmplSum(int level)
{
    size_t L = size_t(level);
    size_t numSeg = size_t(d.numSegments[L]);
    size_t numP = size_t(d.numPitches);
    auto& sums = d.amplSum[L];
    // Boundary j holds the sum over indices below j, so row 0 is all zeros and row numPitches
    // holds the total.
    sums.assign(RecogInstr::NumInstrs, std::vector<std::vector<float>>(numP + 1, std::vector<float>(numSeg, 0.f)));
    for (size_t s = 0; s < numSeg; ++s) {
        for (size_t j = 0; j < numP; ++j) {
            const ToneSegmEvent& e = d.events[L][j][s];
            int count = instrCount(e.instrSet);
            float x = 0;
            // Offset segments add nothing; otherwise the amplitude is split evenly. Example:
            // amplitude 0.6 with an instrCount of 2 gives 0.3 to each instrument in the set.
            if (e.kind != ToneSegmEvent::Offset && count > 0)
                x = d.ampl[L][j][s] / float(count);
            for (int instr = 0; instr < RecogInstr::NumInstrs; ++instr) {
                float share = (e.instrSet & (1 << instr)) ? x : 0.f;
                sums[size_t(instr)][j + 1][s] = sums[size_t(instr)][j][s] + share;
            }
        }
    }
}

void OnsetValues::calcSegmentAlter(int level)
{
    size_t L = size_t(level);
    int numSeg = d.numSegments[L];
    size_t numP = size_t(d.numPitches);
    auto& alter = d.alter[L];
    // Every cell starts at 1, which remains wherever no onset lies or recogAlter answers 0.
    alter.assign(NumKeys, std::vector<std::vector<signed char>>(numP, std::vector<signed char>(size_t(numSeg), 1)));
    if (numSeg == 0)
        return;
    const auto& ampl = d.ampl[L];
    const auto& events = d.events[L];
    const std::vector<int>& border = d.segmentBorder[L];

    // Pitch-class profile of every segment.
    std::vector<std::array<double, 12>> chroma(static_cast<size_t>(numSeg));
    for (int s = 0; s < numSeg; ++s) {
        chroma[size_t(s)].fill(0.0);
        for (size_t j = 0; j < numP; ++j)
            chroma[size_t(s)][size_t(getOctaveTone(d.minPitch + int(j)))] += ampl[j][size_t(s)];
    }

    QVector<double> acc(12);
    for (size_t j = 0; j < numP; ++j) {
        int pitch = d.minPitch + int(j);
        for (int s = 0; s < numSeg; ++s) {
            if (events[j][size_t(s)].kind != ToneSegmEvent::Onset)
                continue;
            // A tone spans its onset segment and the following NoEvent segments; its alteration is
            // written for that whole span.
            int e = s;
            while (e < numSeg - 1 && events[j][size_t(e + 1)].kind == ToneSegmEvent::NoEvent)
                ++e;
            double peak = 0;
            for (int t = s; t <= e; ++t)
                peak = std::max(peak, double(ampl[j][size_t(t)]));
            // A tone whose peak is zero keeps the default 1 for every key.
            if (peak == 0)
                continue;

            for (int key = -6; key <= 6; ++key) {
                acc.fill(0.0);
                // The tone's own segments count in proportion to the pitch's amplitude in each of
                // them, so the loudest segment counts fully.
                for (int t = s; t <= e; ++t)
                    for (int c = 0; c < 12; ++c)
                        acc[c] += chroma[size_t(t)][size_t(c)] * ampl[j][size_t(t)] / peak;
                // Widen the context segment by segment until the vote is clear.
                int lo = s, hi = s;
                while (true) {
                    double strength = 0;
                    int result = AlterRecog::recogAlter(key, pitch, acc, &strength);
                    if (result == 0)
                        break;
                    // The vote is accepted once its strength exceeds half the peak, or once the
                    // context covers every segment. The loop ends because each pass either breaks
                    // or widens the context by one segment.
                    if (strength > 0.5 * peak || (lo == 0 && hi == numSeg - 1)) {
                        for (int t = s; t <= e; ++t)
                            alter[size_t(key + 6)][j][size_t(t)] = (signed char)result;
                        break;
                    }
                    // Widens toward the nearer neighbour, measured from the onset segment's start.
                    // Example: start 1000, border[lo] 800 and border[hi+1] 1150 give 150 <= 200,
                    // so hi grows; ties also go to hi.
                    int start = border[size_t(s)];
                    int next;
                    if (lo == 0)
                        next = ++hi;
                    else if (hi == numSeg - 1)
                        next = --lo;
                    else if (border[size_t(hi + 1)] - start <= start - border[size_t(lo)])
                        next = ++hi;
                    else
                        next = --lo;
                    // Context segments are added without the amplitude weighting used for the
                    // tone's own segments.
                    for (int c = 0; c < 12; ++c)
                        acc[c] += chroma[size_t(next)][size_t(c)];
                }
            }
        }
    }
}

void OnsetValues::rebuildDerived()
{
    // The outer level dimension must exist first, because the calc methods index d.amplSum and
    // d.alter by level.
    d.amplSum.assign(NumLevels, {});
    d.alter.assign(NumLevels, {});
    for (int level = 0; level < NumLevels; ++level) {
        calcSegmentAmplSum(level);
        calcSegmentAlter(level);
    }
}

// ---------------------------------------------------------------- archive

bool OnsetValues::isLevelConsistent(int numPitches, int numSamples, const std::vector<int>& border,
                                    const std::vector<std::vector<ToneSegmEvent>>& events,
                                    const std::vector<std::vector<float>>& ampl)
{
    if (border.empty())
        return false;
    size_t numSeg = border.size() - 1;
    if (numSeg == 0) {
        // A level without onsets keeps only its end mark (0 right after init).
        if (border[0] < 0 || border[0] > numSamples)
            return false;
    } else {
        // Borders start at 0 or later, end exactly at numSamples and rise strictly, so no segment
        // is empty: {0, 40, 40, 100} fails.
        if (border[0] < 0 || border.back() != numSamples)
            return false;
        for (size_t i = 1; i < border.size(); ++i)
            if (border[i] <= border[i - 1])
                return false;
    }
    if (events.size() != size_t(numPitches) || ampl.size() != size_t(numPitches))
        return false;
    for (size_t p = 0; p < size_t(numPitches); ++p)
        if (events[p].size() != numSeg || ampl[p].size() != numSeg)
            return false;
    return true;
}

bool OnsetValues::isConsistent(const Data& data)
{
    // The range is computed in 64 bits so that extreme stored bounds cannot overflow before the
    // comparison.
    if (data.numPitches < 1 || data.numPitches > MAX_STORED_PITCHES
        || qint64(data.maxPitch) - qint64(data.minPitch) + 1 != data.numPitches)
        return false;
    // !(x > 0) rejects NaN as well as zero and negative frequencies.
    if (data.numSamples < 0 || !(data.stdPitchFrq > 0) || !std::isfinite(data.stdPitchFrq))
        return false;
    size_t n = size_t(data.numSamples);
    if (data.sampleAmplSum.size() != n || data.sampleAmplSumSm.size() != n
        || data.sampleAmplSumSm2.size() != n || data.sampleOnsetMeasure.size() != n)
        return false;
    if (data.numSegments.size() != size_t(NumLevels) || data.segmentBorder.size() != size_t(NumLevels)
        || data.events.size() != size_t(NumLevels) || data.ampl.size() != size_t(NumLevels))
        return false;
    for (size_t L = 0; L < size_t(NumLevels); ++L) {
        // isLevelConsistent does not see numSegments, so its agreement with the border count is
        // checked here.
        if (data.numSegments[L] < 0 || data.segmentBorder[L].size() != size_t(data.numSegments[L]) + 1)
            return false;
        if (!isLevelConsistent(data.numPitches, data.numSamples, data.segmentBorder[L], data.events[L],
                               data.ampl[L]))
            return false;
    }
    return true;
}

bool OnsetValues::loadEvents(CArchive& ar, std::vector<std::vector<std::vector<ToneSegmEvent>>>& events)
{
    int numLevels = 0;
    serInt32(ar, numLevels);
    // Each count is offered to acceptLoadCount with a per-item byte size before it sizes a vector.
    if (numLevels != NumLevels || !ar.acceptLoadCount(numLevels, 4))
        return false;
    events.assign(size_t(numLevels), {});
    for (auto& level : events) {
        int numPitches = 0;
        serInt32(ar, numPitches);
        if (numPitches > MAX_STORED_PITCHES || !ar.acceptLoadCount(numPitches, 4))
            return false;
        level.resize(size_t(numPitches));
        for (auto& row : level) {
            int numSeg = 0;
            serInt32(ar, numSeg);
            if (!ar.acceptLoadCount(numSeg, 1))
                return false;
            row.resize(size_t(numSeg));
            for (ToneSegmEvent& e : row)
                e.serialize(ar);
            if (!ar.isOk())
                return false;
        }
    }
    return true;
}

bool OnsetValues::loadChecked(CArchive& ar, Data& data)
{
    // The fields are read in exactly the order the storing branch of serialize writes them; a
    // change must be made in both places.
    serInt32(ar, data.minPitch);
    serInt32(ar, data.maxPitch);
    serInt32(ar, data.numPitches);
    serDouble(ar, data.stdPitchFrq);
    serInt32(ar, data.numSamples);
    serDouble(ar, data.fullAmpl);
    serializeVecFloat(ar, data.sampleAmplSum);
    serializeVecFloat(ar, data.sampleAmplSumSm);
    serializeVecFloat(ar, data.sampleAmplSumSm2);
    serializeVecFloat(ar, data.sampleOnsetMeasure);
    serFloat(ar, data.maxSampleOnsetMeasure);
    serializeVecInt32(ar, data.numSegments);
    serializeVec2Int32(ar, data.segmentBorder);
    // The archive state is checked before reading the events, whose counts drive further reads.
    if (!ar.isOk() || !loadEvents(ar, data.events))
        return false;
    serializeVec3Float(ar, data.ampl);
    // Successful reads are not enough: shapes and ranges must also pass isConsistent before the
    // record replaces d.
    return ar.isOk() && isConsistent(data);
}

void OnsetValues::serialize(CArchive& ar)
{
    int version = VERSION;
    PROVIDE_VERS(ar, version);

    if (ar.isStoring()) {
        serInt32(ar, d.minPitch);
        serInt32(ar, d.maxPitch);
        serInt32(ar, d.numPitches);
        serDouble(ar, d.stdPitchFrq);
        serInt32(ar, d.numSamples);
        serDouble(ar, d.fullAmpl);
        serializeVecFloat(ar, d.sampleAmplSum);
        serializeVecFloat(ar, d.sampleAmplSumSm);
        serializeVecFloat(ar, d.sampleAmplSumSm2);
        serializeVecFloat(ar, d.sampleOnsetMeasure);
        serFloat(ar, d.maxSampleOnsetMeasure);
        serializeVecInt32(ar, d.numSegments);
        serializeVec2Int32(ar, d.segmentBorder);
        // Events are written with their counts in the nesting loadEvents reads: level count, per
        // level a pitch count, and per row a segment count followed by one byte per event.
        int numLevels = int(d.events.size());
        serInt32(ar, numLevels);
        for (auto& level : d.events) {
            int numPitches = int(level.size());
            serInt32(ar, numPitches);
            for (auto& row : level) {
                int numSeg = int(row.size());
                serInt32(ar, numSeg);
                for (ToneSegmEvent& e : row)
                    e.serialize(ar);
            }
        }
        // Derived tables are not stored; loading rebuilds them.
        serializeVec3Float(ar, d.ampl);
        return;
    }

    // Load into a fresh record so that damaged data leaves these values as they were.
    Data loaded;
    if (version < 1 || !loadChecked(ar, loaded)) {
        ar.setCorrupt();
        return;
    }
    d = std::move(loaded);
    // Rebuilds amplSum and alter for every level, then clears the cached shift because stdPitchFrq
    // may have changed.
    rebuildDerived();
    QMutexLocker locker(&m_lock);
    m_cachedFrq = -1;
    m_cachedShift = 0;
}
