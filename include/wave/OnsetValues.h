#pragma once
// Onsets and segments of one recording on five segmentation levels (0 coarsest), with an
// event and an amplitude per level, pitch and segment, and per-sample amplitude curves.
// Lookups that take a standard pitch frequency move their pitch index by the whole-semitone
// shift between that frequency and the one the values were computed for, so the events
// follow a retuning without being recomputed.
#include <QMutex>
#include <vector>

class CArchive;

// Event of one pitch in one segment.
class ToneSegmEvent {
public:
    enum Kind { Onset = 0, Offset = 1, NoEvent = 2 };

    ToneSegmEvent() = default;
    ToneSegmEvent(int kind, int instrSet) : kind(kind), instrSet(instrSet) {}

    // One byte: kind in bits 0-1, instrument set in bits 2-7.
    void serialize(CArchive& ar);

    bool operator==(const ToneSegmEvent& o) const { return kind == o.kind && instrSet == o.instrSet; }

    int kind = NoEvent;
    // Instruments sounding at this pitch in this segment; 0 when no tone sounds.
    int instrSet = 0;
};

class OnsetValues {
public:
    static constexpr int NumLevels = 5;
    // Spelling tables cover the key signatures -6..6.
    static constexpr int NumKeys = 13;

    OnsetValues();
    OnsetValues(const OnsetValues&) = delete;
    OnsetValues& operator=(const OnsetValues&) = delete;

    // Default state for a pitch range and sample count: flat curves, no segments.
    void init(int minPitch, int maxPitch, double stdPitchFrq, int numSamples);

    // Loading checks every count and the consistency of the tables; damaged data marks the
    // archive corrupt (CArchive::isOk() turns false) and leaves these values unchanged.
    // A newer version throws WrongVersionException.
    void serialize(CArchive& ar);

    // Filling, used by the onset detection. The curves must have numSamples values.
    void setAmplCurves(double fullAmpl, const std::vector<float>& amplSum,
                       const std::vector<float>& amplSumSm, const std::vector<float>& amplSumSm2);
    // Sets the onset measure and its maximum.
    void setOnsetMeasure(const std::vector<float>& measure);
    // One level's segments: borders (numSegments + 1 entries, the last numSamples), and per
    // pitch index one event and one amplitude per segment. Rebuilds the level's derived tables.
    void setSegments(int level, const std::vector<int>& borders,
                     const std::vector<std::vector<ToneSegmEvent>>& events,
                     const std::vector<std::vector<float>>& ampl);
    void calcSegmentAmplSum(int level);
    void calcSegmentAlter(int level);

    int minPitch() const { return d.minPitch; }
    int maxPitch() const { return d.maxPitch; }
    int numPitches() const { return d.numPitches; }
    double stdPitchFrq() const { return d.stdPitchFrq; }
    int numSamples() const { return d.numSamples; }
    double fullAmpl() const { return d.fullAmpl; }
    // Per-sample curves; 0 for a sample outside the recording.
    float sampleAmplSum(int sample) const { return curveValue(d.sampleAmplSum, sample); }
    float sampleAmplSumSm(int sample) const { return curveValue(d.sampleAmplSumSm, sample); }
    float sampleAmplSumSm2(int sample) const { return curveValue(d.sampleAmplSumSm2, sample); }
    float sampleOnsetMeasure(int sample) const { return curveValue(d.sampleOnsetMeasure, sample); }
    float maxSampleOnsetMeasure() const { return d.maxSampleOnsetMeasure; }
    // Levels outside 0..4 are broken invariants.
    int numSegments(int level) const;
    const std::vector<int>& segmentBorder(int level) const;

    // Pitch-shifted lookups. A pitch, segment or level outside the tables gives the neutral
    // result: an event of kind 2 without instruments, amplitude 0, alteration 1.
    const ToneSegmEvent& segmentEvent(int level, int pitch, int segment, double frq) const;
    float segmentAmplAllInstrs(int level, int pitch, int segment, double frq) const;
    // Sum of the instrument's amplitude share over the pitch indices below the boundary
    // pitch + shift (clamped into 0..numPitches).
    float segmentAmplSum(int level, int instr, int pitch, int segment, double frq) const;
    float segmentAmpl(int level, int instr, int pitch, int segment, double frq) const;
    // Spelling of the pitch under the major key with the given fifths: +1 sharp, -1 flat.
    int segmentAlter(int level, int key, int pitch, int segment, double frq) const;
    bool segmentHasOnOffsets(int level, const std::vector<int>& instrs, int pitchLo, int pitchHi,
                             int segment, double frq) const;
    // The segments with on- or offsets of the instruments in the pitch range, ascending,
    // followed by numSegments(level) as an end mark.
    void getFilteredSegments(int level, const std::vector<int>& instrs, int pitchLo, int pitchHi,
                             double frq, std::vector<int>& out) const;
    float segmentAmplArea(int level, const std::vector<int>& instrs, int pitch, int segFirst,
                          int segLast, double frq) const;
    float segmentAmplSumArea(int level, const std::vector<int>& instrs, int pitch, int segFirst,
                             int segLast, double frq) const;
    // Brings the cached pitch shift up to frq; the caller holds the lock when it matters.
    void updatePitchShift(double frq) const;

private:
    struct Data {
        int minPitch = 21;
        int maxPitch = 108;
        int numPitches = 88;
        double stdPitchFrq = 440.0;
        int numSamples = 0;
        double fullAmpl = 0;
        std::vector<float> sampleAmplSum;
        std::vector<float> sampleAmplSumSm;
        std::vector<float> sampleAmplSumSm2;
        std::vector<float> sampleOnsetMeasure;
        float maxSampleOnsetMeasure = 0;
        std::vector<int> numSegments;                              // [level]
        std::vector<std::vector<int>> segmentBorder;               // [level][segment + 1]
        std::vector<std::vector<std::vector<ToneSegmEvent>>> events; // [level][pitch][segment]
        std::vector<std::vector<std::vector<float>>> ampl;         // [level][pitch][segment]
        // Derived: [level][instr][boundary 0..numPitches][segment]
        std::vector<std::vector<std::vector<std::vector<float>>>> amplSum;
        // Derived: [level][key index][pitch][segment]
        std::vector<std::vector<std::vector<std::vector<signed char>>>> alter;
    };

    static float curveValue(const std::vector<float>& curve, int sample);
    bool validSegment(int level, int segment) const;
    int pitchShiftLocked(double frq) const;
    float amplSumAt(int level, int instr, int boundary, int segment) const;
    bool loadChecked(CArchive& ar, Data& loaded);
    static bool loadEvents(CArchive& ar, std::vector<std::vector<std::vector<ToneSegmEvent>>>& events);
    static bool isConsistent(const Data& data);
    static bool isLevelConsistent(int numPitches, int numSamples, const std::vector<int>& border,
                                  const std::vector<std::vector<ToneSegmEvent>>& events,
                                  const std::vector<std::vector<float>>& ampl);
    void rebuildDerived();

    Data d;
    mutable QMutex m_lock;
    mutable double m_cachedFrq = -1;
    mutable int m_cachedShift = 0;
};
