#include "wave/NeuroRecog.h"

#include "CBackgrWorkProt.h"
#include "carpetTestSignals.h"
#include "music/CTempoMap.h"
#include "wave/OnsetValues.h"
#include "wave/ToneRecog.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const int LEVEL = 2;
const int P0 = 21;

// An engine bound to 21..108 at 440 Hz with 100 frames per second; the tone assignment reads
// only its lowest pitch, standard pitch and frame period.
struct Engine {
    std::unique_ptr<CWaveSpectrum> spec = carpettest::makeFFTSpectrum(4);
    CToneCarpet carpet;
    ToneRecog tr;
    NeuroRecog nr;
    Engine()
    {
        carpet.setNumChan(1);
        carpet.setNumSamples(4);
        tr.init(spec.get(), nullptr, &carpet, 21, 108, 440);
        nr.init(&tr);
    }
};

// Onset values of one level written by hand: segments of 10 frames by default and a smoothed
// amplitude sum of 100 everywhere, so that a pitch sounds above 6.6 and is silent below 3.3
// per frame (volume factor 1).
struct Onsets {
    std::vector<int> borders;
    std::vector<std::vector<ToneSegmEvent>> events;
    std::vector<std::vector<float>> ampl;
    OnsetValues values;

    explicit Onsets(int numSegments, int frames = 10)
    {
        for (int s = 0; s <= numSegments; ++s)
            borders.push_back(s * frames);
        events.assign(88, std::vector<ToneSegmEvent>(size_t(numSegments)));
        ampl.assign(88, std::vector<float>(size_t(numSegments), 0.f));
    }
    int numSegments() const { return int(borders.size()) - 1; }
    // A tone of the pitch from segment first to last with this amplitude per frame; an onset
    // at first, sounding without event after it.
    void note(int pitch, int first, int last, double perFrame, int instrSet = 1)
    {
        for (int s = first; s <= last; ++s) {
            events[size_t(pitch - P0)][size_t(s)] = ToneSegmEvent(s == first ? 0 : 2, instrSet);
            ampl[size_t(pitch - P0)][size_t(s)] = float(perFrame * (borders[size_t(s) + 1] - borders[size_t(s)]));
        }
    }
    const OnsetValues& build()
    {
        const int frames = borders.back();
        values.init(21, 108, 440, frames);
        values.setAmplCurves(1.0, std::vector<float>(size_t(frames), 100.f), std::vector<float>(size_t(frames), 100.f),
                             std::vector<float>(size_t(frames), 1.f));
        values.setSegments(LEVEL, borders, events, ampl);
        return values;
    }
};

NeuroRecogVoice voice(int minPitch, int maxPitch, bool chords = false)
{
    NeuroRecogVoice v;
    v.minPitch = minPitch;
    v.maxPitch = maxPitch;
    v.chords = chords;
    v.chordsOnlyLongDur = false;
    return v;
}

using Tones = QVector<QVector<NeuroRecogTone>>;

// A treble and a bass voice whose ranges meet, as a piano's two staves.
const QVector<NeuroRecogVoice>& trebleAndBass()
{
    static const QVector<NeuroRecogVoice> voices = {voice(55, 96), voice(21, 60)};
    return voices;
}

// The treble's and the bass's pitches for notes struck together in one segment, given as
// (pitch, amplitude per frame): the pitch of each voice's tone, 0 where a voice has none, -1
// where it has more than one.
std::pair<int, int> trebleAndBassPitches(Engine& e, std::initializer_list<std::pair<int, double>> notes)
{
    Onsets o(1);
    for (const auto& n : notes)
        o.note(n.first, 0, 0, n.second);
    Tones tones;
    EXPECT_TRUE(e.nr.doRecog(o.build(), NeuroRecogParams(), trebleAndBass(), 0, CTempoMap(), 0, tones, nullptr, nullptr));
    auto pitchOf = [](const QVector<NeuroRecogTone>& voice) {
        return voice.isEmpty() ? 0 : voice.size() > 1 ? -1 : voice[0].pitch;
    };
    return {pitchOf(tones.value(0)), pitchOf(tones.value(1))};
}

// Pitch, start and end frame of every tone of a voice.
std::vector<std::array<int, 3>> summary(const QVector<NeuroRecogTone>& tones)
{
    std::vector<std::array<int, 3>> out;
    for (const NeuroRecogTone& t : tones)
        out.push_back({t.pitch, t.startFrame, t.endFrame});
    return out;
}

class Recorder : public CBackgrWorkProt {
public:
    explicit Recorder(int answerTrueTimes = std::numeric_limits<int>::max()) : left(answerTrueTimes) {}
    bool exchange(double value) override
    {
        reports.push_back(value);
        return left-- > 0;
    }
    std::vector<double> reports;
    int left;
};

} // namespace

TEST(NeuroRecogOnOff, ThresholdsFollowTheVolumeFactors)
{
    Engine e;
    Onsets o(3);
    o.note(60, 0, 0, 7);
    o.note(62, 1, 1, 3);
    o.note(64, 2, 2, 5);
    const OnsetValues& v = o.build();
    NeuroRecogParams params;
    const std::vector<int> piano = {0};
    struct Case {
        double voiceF, globalF;
        int pitch, segment, want;
    };
    const Case cases[] = {
        {-1, 1, 60, 0, 1}, {-1, 1, 62, 1, -1}, {-1, 1, 64, 2, 0},
        {2, 1, 60, 0, 0},  {2, 1, 64, 2, -1},  // the voice's own factor doubles both thresholds
        {-1, 2, 60, 0, 0}, {-1, 0.5, 64, 2, 1}, // a negative voice factor uses the global one
        {std::numeric_limits<double>::quiet_NaN(), 2, 60, 0, 0},
    };
    for (const Case& c : cases) {
        QVector<NeuroRecogVoice> voices = {voice(21, 108)};
        voices[0].volThreshF = c.voiceF;
        params.volThreshF = c.globalF;
        EXPECT_EQ(e.nr.segmentAmplOnOrOff(v, params, voices, 0, LEVEL, piano, c.pitch - P0, c.segment, c.segment, 440),
                  c.want)
            << c.voiceF << " " << c.globalF << " " << c.pitch;
    }
}

TEST(NeuroRecogPitchBands, QuantilPitchesOfTheBoundaryShares)
{
    std::vector<std::vector<int>> R0(3, std::vector<int>(1)), R1 = R0;
    // All amplitude on the top pitch: the top voice takes it, the lowest the rest.
    NeuroRecog::calcQuantilPitches(2, 10, 15, {0, 0, 0, 0, 0, 0, 4}, {0.5}, 0, R0, R1);
    EXPECT_EQ(std::vector<int>({R0[0][0], R1[0][0], R0[1][0], R1[1][0]}), std::vector<int>({10, 15, 15, 16}));
    // Amplitude 1 on each of four pitches, shared half and half.
    NeuroRecog::calcQuantilPitches(2, 0, 3, {0, 1, 2, 3, 4}, {0.5}, 0, R0, R1);
    EXPECT_EQ(std::vector<int>({R0[0][0], R1[0][0], R0[1][0], R1[1][0]}), std::vector<int>({0, 2, 2, 4}));
    // Three voices over six equal pitches: two pitches each.
    NeuroRecog::calcQuantilPitches(3, 0, 5, {0, 1, 2, 3, 4, 5, 6}, {1.0 / 3, 2.0 / 3}, 0, R0, R1);
    EXPECT_EQ(std::vector<int>({R0[0][0], R1[0][0], R0[1][0], R1[1][0], R0[2][0], R1[2][0]}),
              std::vector<int>({0, 2, 2, 4, 4, 6}));
}

TEST(NeuroRecogDriver, SingleVoiceMelodyWithOrigin)
{
    Engine e;
    Onsets o(5);
    o.note(60, 0, 1, 10);
    o.note(64, 2, 3, 10);
    o.note(67, 4, 4, 10);
    const OnsetValues& v = o.build();
    Tones tones;
    ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), {voice(21, 108)}, 0, CTempoMap(), 0, tones, nullptr, nullptr));
    ASSERT_EQ(tones.size(), 1);
    EXPECT_EQ(summary(tones[0]), (std::vector<std::array<int, 3>>{{60, 0, 20}, {64, 20, 40}, {67, 40, 50}}));
    EXPECT_EQ(tones[0][0].alter, 1);

    // A tone whose middle lies at or before the origin is dropped: 0..20 has its middle at 10.
    for (int origin : {9, 10}) {
        ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), {voice(21, 108)}, origin, CTempoMap(), 0, tones, nullptr, nullptr));
        EXPECT_EQ(tones[0].size(), origin < 10 ? 3 : 2) << origin;
    }
}

TEST(NeuroRecogDriver, ToneRunsFromItsOnsetAndEndsAtSilence)
{
    Engine e;
    // Pitch 60: onset quietly (undecided), then sounding, then a new onset; a faint pitch 50
    // makes intervals at segments 1, 2 and 5 without taking the path.
    Onsets o(6);
    o.note(60, 0, 2, 8);
    o.ampl[60 - P0][0] = 50; // 5 per frame: undecided
    o.note(60, 3, 3, 8);
    o.note(60, 4, 5, 8);
    o.ampl[60 - P0][5] = 10; // 1 per frame: silent
    o.note(50, 1, 1, 0.01);
    o.note(50, 2, 2, 0.01);
    o.note(50, 5, 5, 0.01);
    const OnsetValues& v = o.build();
    Tones tones;
    ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), {voice(21, 108)}, 0, CTempoMap(), 0, tones, nullptr, nullptr));
    EXPECT_EQ(summary(tones[0]), (std::vector<std::array<int, 3>>{{60, 0, 30}, {60, 30, 40}, {60, 40, 50}}));
}

TEST(NeuroRecogDriver, MelodyAndBassGoToTheirVoices)
{
    Engine e;
    Onsets o(4);
    // Treble 72, 74, 76, 77 over bass 48 (two segments) and 43 (two segments).
    for (int s = 0; s < 4; ++s)
        o.note(72 + (s < 3 ? 2 * s : 5), s, s, 20);
    o.note(48, 0, 1, 20);
    o.note(43, 2, 3, 20);
    const OnsetValues& v = o.build();
    // Meeting ranges: one chain of two voices.
    QVector<NeuroRecogVoice> voices = {voice(55, 96), voice(28, 67)};
    Tones tones;
    NeuroRecogForsch forsch;
    ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, &forsch));
    EXPECT_EQ(summary(tones[0]),
              (std::vector<std::array<int, 3>>{{72, 0, 10}, {74, 10, 20}, {76, 20, 30}, {77, 30, 40}}));
    EXPECT_EQ(summary(tones[1]), (std::vector<std::array<int, 3>>{{48, 0, 20}, {43, 20, 40}}));
    ASSERT_EQ(forsch.clusters.size(), 1);
    const NeuroRecogForschCluster& r = forsch.clusters[0];
    EXPECT_EQ(r.chainVoices, QVector<int>({1, 0}));
    EXPECT_EQ(r.minPitch, 28);
    EXPECT_EQ(r.maxPitch, 96);
    EXPECT_EQ(r.numIntervals, 4);
    EXPECT_EQ(r.intervalSegments, QVector<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(r.voicePaths[1], QVector<int>({72, 74, 76, 77}));
    EXPECT_EQ(r.noteVoices.size(), 96 - 28 + 1);
    EXPECT_EQ(r.noteVoices[72 - 28][0], 0);
    EXPECT_EQ(r.noteVoices[48 - 28][1], 1);

    // Ranges that do not meet: two chains, highest first, each voice alone.
    voices = {voice(60, 96), voice(28, 55)};
    ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, &forsch));
    EXPECT_EQ(tones[0].size(), 4);
    EXPECT_EQ(summary(tones[1]), (std::vector<std::array<int, 3>>{{48, 0, 20}, {43, 20, 40}}));
    ASSERT_EQ(forsch.clusters.size(), 2);
    EXPECT_EQ(forsch.clusters[0].chainVoices, QVector<int>({0}));
    EXPECT_EQ(forsch.clusters[1].chainVoices, QVector<int>({1}));
}

TEST(NeuroRecogDriver, UpperVoiceTakesTheNoteNotItsSecondPartial)
{
    // D5 over a bass D3, with D6 sounding as D5's second partial: D6 alone lies in the top
    // quarter of the amplitude, but it is the octave of a louder pitch and gets no weight for
    // that. Where the upper octave is the louder one, it is the upper voice's note.
    Engine e;
    for (const bool partial : {true, false}) {
        const auto pitches = trebleAndBassPitches(e, {{50, 10}, {74, partial ? 20 : 14}, {86, partial ? 14 : 20}});
        EXPECT_EQ(pitches.first, partial ? 74 : 86) << partial;
    }
}

TEST(NeuroRecogDriver, UpperVoiceTakesTheMelodyNotTheBassPartialUnderIt)
{
    // D5 struck with a loud G2 whose third partial sounds as D4, louder than the D5: of the
    // upper voice's own range D5 alone lies in the top quarter, and D4 is the octave below it
    // only as the bass's partial.
    Engine e;
    EXPECT_EQ(trebleAndBassPitches(e, {{43, 30}, {62, 13}, {74, 9}}), std::make_pair(74, 43));
}

TEST(NeuroRecogDriver, UpperVoiceTakesAFaintMelodyNoteOverTheOctaveOfARestruckBass)
{
    // A D3 struck again brings its second partial D4 as a new pitch, louder than an A5 struck
    // with it whose partials are faint: even with the weight of the top quarter the A5 is the
    // softer, but the D4 counts as the octave of the louder bass. Without a melody note the D4
    // is still the upper voice's note (a melody an octave above its bass).
    Engine e;
    EXPECT_EQ(trebleAndBassPitches(e, {{50, 60}, {62, 26}, {81, 8}}), std::make_pair(81, 50));
    EXPECT_EQ(trebleAndBassPitches(e, {{50, 60}, {62, 26}}), std::make_pair(62, 50));
}

TEST(NeuroRecogChords, ChordTonesWithinTheVoiceLimits)
{
    Engine e;
    Onsets o(2, 25);
    o.note(60, 0, 1, 20);
    o.note(64, 0, 1, 12);
    o.note(67, 0, 1, 10);
    const OnsetValues& v = o.build();
    struct Case {
        bool chords;
        int maxTones, maxInterval;
        std::vector<int> pitches;
    };
    const Case cases[] = {
        {true, 3, 9, {60, 64, 67}},
        {true, 2, 9, {60, 64}},   // the stronger candidate first
        {true, 3, 4, {60, 64}},   // 67 would widen the chord beyond 4 semitones
        {true, 3, 3, {60}},
        {true, 1, 9, {60}},
        {false, 3, 9, {60}},
    };
    for (const Case& c : cases) {
        QVector<NeuroRecogVoice> voices = {voice(21, 108, c.chords)};
        voices[0].chordsMaxTones = c.maxTones;
        voices[0].chordsMaxInterval = c.maxInterval;
        Tones tones;
        ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, nullptr));
        std::vector<int> pitches;
        for (const NeuroRecogTone& t : tones[0]) {
            pitches.push_back(t.pitch);
            EXPECT_EQ(t.startFrame, 0);
            EXPECT_EQ(t.endFrame, 50);
        }
        EXPECT_EQ(pitches, c.pitches) << c.maxTones << " " << c.maxInterval << " " << c.chords;
    }
}

TEST(NeuroRecogChords, OnlyLongEnoughTonesCarryChords)
{
    Engine e;
    QVector<NeuroRecogVoice> voices = {voice(21, 108, true)};
    // At 120 quarter notes per minute a sixteenth lasts 12.5 frames, a quarter 50 frames.
    for (int frames : {13, 50}) {
        Onsets o(1, frames);
        o.note(60, 0, 0, 20);
        o.note(64, 0, 0, 12);
        const OnsetValues& v = o.build();
        for (bool onlyLong : {true, false}) {
            voices[0].chordsOnlyLongDur = onlyLong;
            Tones tones;
            ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, nullptr));
            EXPECT_EQ(tones[0].size(), onlyLong && frames == 13 ? 1 : 2) << frames << " " << onlyLong;
        }
    }
}

TEST(NeuroRecogChords, InactiveVoiceServesTheChordStepAndEndsEmpty)
{
    Engine e;
    Onsets o(2, 25);
    o.note(72, 0, 1, 20);
    o.note(76, 0, 1, 12);
    o.note(48, 0, 1, 20);
    const OnsetValues& v = o.build();
    // Treble with chords, bass inactive: 48 is the bass's main tone and joins no chord.
    QVector<NeuroRecogVoice> voices = {voice(50, 96, true), voice(28, 70)};
    voices[1].active = false;
    Tones tones;
    ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, nullptr));
    EXPECT_EQ(summary(tones[0]), (std::vector<std::array<int, 3>>{{72, 0, 50}, {76, 0, 50}}));
    EXPECT_TRUE(tones[1].isEmpty());
}

TEST(NeuroRecogChords, EqualCandidatesAreTakenInPitchOrder)
{
    Engine e;
    Onsets o(1, 50);
    o.note(60, 0, 0, 20);
    o.note(67, 0, 0, 10);
    o.note(64, 0, 0, 10);
    const OnsetValues& v = o.build();
    QVector<NeuroRecogVoice> voices = {voice(21, 108, true)};
    voices[0].chordsMaxTones = 2;
    for (int run = 0; run < 3; ++run) {
        Tones tones;
        ASSERT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), voices, 0, CTempoMap(), 0, tones, nullptr, nullptr));
        ASSERT_EQ(tones[0].size(), 2);
        EXPECT_EQ(tones[0][1].pitch, 64);
    }
}

TEST(NeuroRecogDriver, EmptyInvalidAndCancelledRuns)
{
    Engine e;
    Onsets o(2);
    o.note(60, 0, 1, 10);
    const OnsetValues& v = o.build();
    Tones tones = {{NeuroRecogTone()}};

    // No voices: no tones.
    EXPECT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), {}, 0, CTempoMap(), 0, tones, nullptr, nullptr));
    EXPECT_TRUE(tones.isEmpty());

    // Settings outside their range are refused, without tones.
    NeuroRecogParams badParams;
    badParams.sharpness = 7;
    EXPECT_FALSE(e.nr.doRecog(v, badParams, {voice(21, 108)}, 0, CTempoMap(), 0, tones, nullptr, nullptr));
    NeuroRecogVoice reversed = voice(80, 40), badGroup = voice(21, 108);
    badGroup.instrGroup = 9;
    for (const NeuroRecogVoice& bad : {reversed, badGroup}) {
        EXPECT_FALSE(e.nr.doRecog(v, NeuroRecogParams(), {voice(21, 108), bad}, 0, CTempoMap(), 0, tones, nullptr, nullptr));
        ASSERT_EQ(tones.size(), 2);
        EXPECT_TRUE(tones[0].isEmpty());
    }

    // A level without segments: empty lists, progress at the end, no research records.
    NeuroRecogParams otherLevel;
    otherLevel.sharpness = 4;
    Recorder rec;
    NeuroRecogForsch forsch;
    forsch.clusters.resize(2);
    EXPECT_TRUE(e.nr.doRecog(v, otherLevel, {voice(21, 108)}, 0, CTempoMap(), 0, tones, &rec, &forsch));
    EXPECT_TRUE(tones[0].isEmpty());
    EXPECT_TRUE(forsch.clusters.isEmpty());
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ(rec.reports.back(), 1.0);

    // Progress in steps of one voice; a cancel at the first poll fills nothing.
    Recorder all;
    EXPECT_TRUE(e.nr.doRecog(v, NeuroRecogParams(), {voice(60, 96), voice(28, 59)}, 0, CTempoMap(), 0, tones, &all,
                             nullptr));
    EXPECT_EQ(all.reports.back(), 1.0);
    Recorder cancel(0);
    EXPECT_FALSE(e.nr.doRecog(v, NeuroRecogParams(), {voice(21, 108)}, 0, CTempoMap(), 0, tones, &cancel, nullptr));
    EXPECT_TRUE(tones[0].isEmpty());
}

TEST(NeuroRecogDeathTest, UnboundEngineIsFatal)
{
    NeuroRecog nr;
    EXPECT_EQ(nr.trec(), nullptr);
    OnsetValues v;
    Tones tones;
    EXPECT_DEATH(nr.doRecog(v, NeuroRecogParams(), {voice(21, 108)}, 0, CTempoMap(), 0, tones, nullptr, nullptr),
                 "NeuroRecog::doRecog - Not init");
    EXPECT_DEATH(nr.init(nullptr), "NeuroRecog::init - No tone recog specified");
}
