#include "beatTestTools.h"

#include "score/BeatRecog3.h"
#include "score/BeatTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cmath>

namespace {

// The tracker's input for a recording of n samples at 0.01 s in 4/4, without constraints.
struct TrackerInput
{
    BeatRecog3Param param;
    std::vector<double> onset, dist;
    std::vector<int> constraints, barConstraints;

    explicit TrackerInput(const std::vector<double>& measure)
        : onset(measure), dist(measure.size(), quietLoudness), constraints(measure.size(), BeatRecog3::Free),
          barConstraints(measure.size(), -1)
    {
        param.sampleCount = int(measure.size());
    }

    struct Result
    {
        std::vector<int> beats;
        int firstPos = -1;
        bool consistent = false;
    };

    Result track() const
    {
        Result r;
        BeatRecog3().trackBeatEff(0.03, param, onset, dist, constraints, barConstraints, r.firstPos, r.beats,
                                  &r.consistent);
        return r;
    }
};

int positionOf(const TrackerInput::Result& r, int tick, int timeNum = 4)
{
    for (size_t i = 0; i < r.beats.size(); ++i) {
        if (r.beats[i] == tick)
            return (r.firstPos + int(i)) % timeNum;
    }
    return -1;
}

} // namespace

TEST(BeatRecog3DistFunc, ScoresOfDistanceChanges)
{
    const double lo = 1 / 1.3, hi = 1.3;
    struct Case { double (*f)(double, double, double); double x, expected; };
    const Case cases[] = {
        {&BeatRecog3::distFunc0, 1.0, 1.0},           {&BeatRecog3::distFunc1, 1.0, 1.0},
        {&BeatRecog3::distFunc0, hi, 0.1},            {&BeatRecog3::distFunc0, lo, 0.1},
        {&BeatRecog3::distFunc1, hi, std::exp(-4.5)}, {&BeatRecog3::distFunc1, lo, std::exp(-4.5)},
        {&BeatRecog3::distFunc0, 1.15, 1 - 0.9 * 0.25}, {&BeatRecog3::distFunc1, 1.15, std::exp(-1.125)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.f(c.x, lo, hi), c.expected, 1e-12) << c.x;
}

TEST(BeatRecog3DeathTest, InvalidInputIsFatal)
{
    const TrackerInput in(std::vector<double>(10, 0.0));
    EXPECT_EXIT(BeatRecog3::distFunc1(1.31, 1 / 1.3, 1.3), ::testing::ExitedWithCode(1), "distFunc1 - x is out of range");
    EXPECT_EXIT(BeatRecog3::distFunc0(0.5, 1 / 1.3, 1.3), ::testing::ExitedWithCode(1), "distFunc0 - x is out of range");

    int pos = 0;
    std::vector<int> beats;
    struct Case { void (*spoil)(TrackerInput&); const char* message; };
    const Case cases[] = {
        {[](TrackerInput& t) { t.param.timeNum = 0; }, "Invalid time numerator"},
        {[](TrackerInput& t) { t.param.maxTempo = 40; }, "Invalid tempo area"},
        {[](TrackerInput& t) { t.param.minDistRel = 1.1; }, "Invalid min-dist-rel factor"},
        {[](TrackerInput& t) { t.param.maxDistRel = 0.9; }, "Invalid max-dist-rel factor"},
        {[](TrackerInput& t) { t.param.bar1Weight = -1; }, "Invalid beat-1 weight factor"},
        {[](TrackerInput& t) { t.dist.pop_back(); }, "Invalid dist-measure vector length"},
        {[](TrackerInput& t) { t.barConstraints.push_back(-1); }, "Invalid bar-constraint vector length"},
    };
    for (const Case& c : cases) {
        TrackerInput bad = in;
        c.spoil(bad);
        EXPECT_EXIT(BeatRecog3().trackBeat(bad.param, bad.onset, bad.dist, bad.constraints, bad.barConstraints,
                                           pos, beats, nullptr),
                    ::testing::ExitedWithCode(1), c.message);
    }
    EXPECT_EXIT(BeatRecog3().trackBeatEff(0, in.param, in.onset, in.dist, in.constraints, in.barConstraints, pos,
                                          beats, nullptr),
                ::testing::ExitedWithCode(1), "trackBeatEff - Invalid new tick length");
    TrackerInput shortConstraints = in;
    shortConstraints.constraints.pop_back();
    EXPECT_EXIT(BeatRecog3().trackBeatEff(0.03, shortConstraints.param, in.onset, in.dist,
                                          shortConstraints.constraints, in.barConstraints, pos, beats, nullptr),
                ::testing::ExitedWithCode(1), "trackBeatEff - Invalid constraint vector length");
}

TEST(BeatRecog3Tracking, EmptyAndTinyRecordings)
{
    TrackerInput empty(std::vector<double>{});
    empty.param.sampleCount = 0;
    TrackerInput::Result r = empty.track();
    EXPECT_TRUE(r.beats.empty());
    EXPECT_EQ(r.firstPos, 0);
    EXPECT_TRUE(r.consistent);

    // Shorter than one coarse block: tracked on one block, its strongest tick wins.
    const TrackerInput tiny(std::vector<double>{0.2, 0.7});
    r = tiny.track();
    EXPECT_EQ(r.beats, std::vector<int>{1});
    EXPECT_TRUE(r.consistent);
}

TEST(BeatRecog3Tracking, FollowsASteadyPulse)
{
    // 120 beats per minute (every 50 samples) and 150 (every 40), the pulse starting late.
    for (int period : {50, 40}) {
        const int n = 1200, first = 37;
        const TrackerInput in(pulseMeasure(n, first, period));
        const TrackerInput::Result r = in.track();
        EXPECT_EQ(r.beats, pulseTicks(n, first, period)) << period;
        EXPECT_TRUE(r.consistent);
    }
}

TEST(BeatRecog3Tracking, AccentsMarkTheBarLines)
{
    // Every third beat is accented in 3/4: the accented beats become the bar lines.
    // The recording ends too soon after the last accent for one more beat.
    const int n = 1480, first = 20, period = 45;
    TrackerInput in(pulseMeasure(n, first, period, 3, 2.0));
    in.param.timeNum = 3;
    const TrackerInput::Result r = in.track();
    ASSERT_EQ(r.beats, pulseTicks(n, first, period));
    for (size_t i = 0; i < r.beats.size(); ++i)
        EXPECT_EQ((r.firstPos + int(i)) % 3, int(i % 3)) << r.beats[i];
}

TEST(BeatRecog3Tracking, MusicStartingOnABeatStartsOnABarLine)
{
    // Without accents only the start tells where the bars begin. The recording ends too soon
    // after the last beat for one more.
    const int n = 1180, first = 10, period = 50;
    EXPECT_EQ(TrackerInput(pulseMeasure(n, first, period)).track().firstPos, 0);
    // Accents on every fourth beat from the second one make the first beat a pickup.
    std::vector<double> measure = pulseMeasure(n, first, period);
    const std::vector<double> accents = pulseMeasure(n, first + period, 4 * period, 1, 2.0);
    std::transform(measure.begin(), measure.end(), accents.begin(), measure.begin(),
                   [](double a, double b) { return std::max(a, b); });
    const TrackerInput::Result r = TrackerInput(measure).track();
    ASSERT_EQ(r.beats, pulseTicks(n, first, period));
    EXPECT_EQ(r.firstPos, 3);
}

TEST(BeatRecog3Tracking, TwoEighthsBeforeQuartersAreAPickup)
{
    // An unaccented melody whose first beat is two eighths and the rest quarters: the eighths
    // lead into bar 1, so the first beat is the last of a bar. Without the rule the start weight
    // makes it the first beat of bar 1.
    const int n = 1180, first = 10, period = 50;
    std::vector<double> measure = pulseMeasure(n, first, period);
    measure[size_t(first + period / 2)] = 1.0;
    TrackerInput in(measure);
    TrackerInput::Result r = in.track();
    ASSERT_EQ(r.beats, pulseTicks(n, first, period));
    EXPECT_EQ(r.firstPos, 3);
    in.param.pickupStartShare = 0;
    r = in.track();
    ASSERT_EQ(r.beats, pulseTicks(n, first, period));
    EXPECT_EQ(r.firstPos, 0);
    // Eighths that run on are no pickup: the first of them is a downbeat.
    for (int t = first + period / 2; t < n; t += period)
        measure[size_t(t)] = 1.0;
    in = TrackerInput(measure);
    EXPECT_EQ(in.track().firstPos, 0);
}

TEST(BeatRecog3Tracking, EvenNotesAreCountedAtAModerateTempo)
{
    // Seven notes every 0.6 s and every 0.5 s, the first the loudest: 100 and 120 beats per
    // minute, not half as fast with a note halfway between the beats.
    for (int period : {60, 50}) {
        const int first = 5, n = first + 6 * period + 20;
        const TrackerInput::Result r = TrackerInput(pulseMeasure(n, first, period, 100, 2.0)).track();
        EXPECT_EQ(r.beats, pulseTicks(n, first, period)) << period;
    }
}

TEST(BeatRecog3Tracking, BeatsBetweenWholeTicksKeepTheirTempo)
{
    // 120 beats per minute lies between two whole coarse ticks, so its beats alternate between
    // two distances. Every other note is held longer (a stronger onset) over a sustained sound:
    // still every note is a beat, not every other one.
    const int first = 5, period = 50, n = first + 16 * period;
    TrackerInput in(pulseMeasure(n, first, period, 2, 3.5));
    std::fill(in.dist.begin(), in.dist.end(), 0.3);
    const TrackerInput::Result r = in.track();
    for (int t : pulseTicks(n, first, period))
        EXPECT_GE(positionOf(r, t), 0) << t;
}

TEST(BeatRecog3Tracking, FollowsASlowTempoChange)
{
    // The beat distance grows by one sample per beat, from 40 to 60.
    std::vector<int> ticks;
    for (int t = 30, d = 40; d <= 60; t += d, ++d)
        ticks.push_back(t);
    std::vector<double> measure(size_t(ticks.back() + 40), 0.0);
    for (int t : ticks)
        measure[t] = 1.0;
    const TrackerInput::Result r = TrackerInput(measure).track();
    EXPECT_EQ(r.beats, ticks);
}

TEST(BeatRecog3Tracking, WantedBeatsAreMet)
{
    const int n = 1200, first = 30, period = 50;
    struct Case { const char* what; std::vector<std::pair<int, int>> wishes; int shift; };
    // Wishes are (tick, constraint); 4 = some beat.
    const Case cases[] = {
        // A bar line where the onset measure is 0 (the measure is cleared there below).
        {"bar line on a silent tick", {{230, 0}}, 0},
        {"bar line off the pulse", {{245, 0}}, 0},
        {"any beat off the pulse", {{512, 4}}, 0},
        {"two beats closer than the shortest distance", {{430, 4}, {440, 4}}, 0},
        {"position 2 wanted", {{630, 2}}, 0},
    };
    for (const Case& c : cases) {
        TrackerInput in(pulseMeasure(n, first, period));
        for (const auto& w : c.wishes) {
            in.constraints[w.first] = w.second;
            in.onset[w.first] = 0;
        }
        const TrackerInput::Result r = in.track();
        EXPECT_TRUE(r.consistent) << c.what;
        for (const auto& w : c.wishes) {
            const int pos = positionOf(r, w.first);
            EXPECT_GE(pos, 0) << c.what;
            if (w.second < 4) {
                EXPECT_EQ(pos, w.second) << c.what;
            }
        }
        for (int t : pulseTicks(n, first, period)) {
            if (t < 150 || t > 1000) {
                EXPECT_GE(positionOf(r, t), 0) << c.what << " lost the pulse at " << t;
            }
        }
    }
}

TEST(BeatRecog3Tracking, BansAndWideGapsAreHonoured)
{
    // No onsets at all: beat markers far apart are still both met.
    TrackerInput silent(std::vector<double>(900, 0.0));
    silent.constraints[100] = 4;
    silent.constraints[700] = 4;
    TrackerInput::Result r = silent.track();
    EXPECT_TRUE(r.consistent);
    EXPECT_GE(positionOf(r, 100), 0);
    EXPECT_GE(positionOf(r, 700), 0);

    // A banned pulse beat is skipped; a tick where no bar line may lie carries no bar line.
    TrackerInput in(pulseMeasure(1000, 30, 50));
    for (int t = 425; t <= 435; ++t)
        in.constraints[t] = BeatRecog3::NoBeat;
    for (int t = 0; t < 1000; ++t) {
        if (in.constraints[t] == BeatRecog3::Free)
            in.constraints[t] = BeatRecog3::NoBarLine;
    }
    in.constraints[330] = 0;  // the only place a bar line may lie
    r = in.track();
    for (int b : r.beats) {
        EXPECT_FALSE(b >= 425 && b <= 435) << b;
        if (b != 330) {
            EXPECT_NE(positionOf(r, b), 0) << b;
        }
    }
    EXPECT_EQ(positionOf(r, 330), 0);
}

TEST(BeatRecog3Tracking, TwoWishesInOneCoarseBlock)
{
    TrackerInput in(pulseMeasure(900, 30, 50));
    in.constraints[330] = 0;  // blocks of three ticks: 330 and 331 share one
    in.constraints[331] = 4;
    const TrackerInput::Result r = in.track();
    EXPECT_FALSE(r.consistent);
    EXPECT_EQ(positionOf(r, 330), 0);
    EXPECT_EQ(positionOf(r, 331), -1);
}

TEST(BeatRecog3Tracking, WantedBarLinesOfTheTaps)
{
    // Bar constraints ask for the k-th bar line in a window; the accents would put the bar
    // lines one beat later.
    const int n = 1200;
    TrackerInput in(pulseMeasure(n, 30, 50, 4, 1.5));  // accents on 30, 230, ...
    for (int k = 0; k < 4; ++k) {
        for (int t = 78 + 200 * k; t <= 82 + 200 * k; ++t)
            in.barConstraints[t] = k;
    }
    const TrackerInput::Result r = in.track();
    EXPECT_TRUE(r.consistent);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(positionOf(r, 80 + 200 * k), 0) << k;
}

TEST(BeatTableTracking, TracksTheBeatLinesOfARecording)
{
    // 2 s of lead-in without onsets, then 120 beats per minute with accented bar lines.
    const int n = 1600, first = 210, period = 50;
    OnsetValues onsets;
    fillOnsets(onsets, pulseMeasure(n, first, period, 4, 2.0));
    BeatTable table;
    table.init(n, 0.01);
    table.calcBeats(onsets);

    EXPECT_TRUE(table.markersConsistent);
    ASSERT_GE(table.beatLines.size(), 20);
    // Beats in the silent lead-in are extrapolated; from the pulse on they follow it.
    int onPulse = 0;
    int bar = table.beatLines[0].bar;
    for (int i = 0; i < table.beatLines.size(); ++i) {
        const BeatLine& line = table.beatLines[i];
        if (i > 0) {
            EXPECT_EQ(line.beat, (table.beatLines[i - 1].beat + 1) % 4);
            EXPECT_EQ(line.bar, bar + (line.beat == 0 ? 1 : 0));
        }
        bar = line.bar;
        if (line.sample >= first) {
            EXPECT_EQ((line.sample - first) % period, 0) << line.sample;
            EXPECT_EQ(line.beat, ((line.sample - first) / period) % 4) << line.sample;
            ++onPulse;
        }
    }
    EXPECT_EQ(onPulse, int(pulseTicks(n, first, period).size()));
    EXPECT_EQ(table.beatLines[0].bar, table.beatLines[0].beat == 0 ? 1 : 0);
    EXPECT_EQ(table.originSample, table.beatLines[0].sample);
    EXPECT_EQ(table.upbeat, rational(table.beatLines[0].beat, 4));
    EXPECT_NEAR(table.tempoMap.getTempoAtTime(10.0), 2.0, 1e-12);
    EXPECT_NEAR(table.rhythmT2Time(table.time2RhythmT(first * 0.01 + 1.0)), first * 0.01 + 1.0, 1e-9);
}

TEST(BeatTableTracking, MarkersConstrainTheBeats)
{
    const int n = 1500, first = 30, period = 50;
    OnsetValues onsets;
    fillOnsets(onsets, pulseMeasure(n, first, period));
    BeatTable table;
    table.init(n, 0.01);
    // The bar begins on the pulse at 280; a beat marker sits off the pulse at 1012.
    table.markers = {BeatMarker(280, BeatMarker::BarLine), BeatMarker(1012, BeatMarker::AnyBeat)};
    table.calcBeats(onsets);
    EXPECT_TRUE(table.markersConsistent);
    const int atBar = table.beatLineAtSample(280);
    ASSERT_GE(atBar, 0);
    EXPECT_EQ(table.beatLines[atBar].beat, 0);
    EXPECT_GE(table.beatLineAtSample(1012), 0);
    EXPECT_EQ(table.beatLines[table.beatLineAtSample(480)].beat, 0);

    // Two bar lines closer than a bar at this tempo: no bar line between them.
    table.markers = {BeatMarker(280, BeatMarker::BarLine), BeatMarker(380, BeatMarker::BarLine)};
    table.calcBeats(onsets);
    EXPECT_TRUE(table.markersConsistent);
    for (const BeatLine& line : table.beatLines) {
        if (line.sample == 280 || line.sample == 380) {
            EXPECT_EQ(line.beat, 0);
        } else if (line.sample > 280 && line.sample < 380) {
            EXPECT_NE(line.beat, 0) << line.sample;
        }
    }
    EXPECT_GE(table.beatLineAtSample(280), 0);
    EXPECT_GE(table.beatLineAtSample(380), 0);

    // Markers outside the recording are ignored.
    table.markers = {BeatMarker(-3, BeatMarker::BarLine), BeatMarker(n, BeatMarker::AnyBeat)};
    table.calcBeats(onsets);
    EXPECT_TRUE(table.markersConsistent);
}

TEST(BeatRecog3Tracking, ManyMarkersInALongRecordingKeepTheOnsets)
{
    // Ten minutes with a tapped bar line on every bar: the met markers must not drown out
    // the onsets that place the beats between them.
    const int n = 60000, first = 30, period = 50;
    TrackerInput in(pulseMeasure(n, first, period));
    for (int t = first + 2 * period; t < n; t += 4 * period)
        in.constraints[t] = 0;
    const TrackerInput::Result r = in.track();
    EXPECT_TRUE(r.consistent);
    const std::vector<int> pulse = pulseTicks(n, first, period);
    std::vector<int> missed;
    std::set_difference(pulse.begin(), pulse.end(), r.beats.begin(), r.beats.end(), std::back_inserter(missed));
    EXPECT_TRUE(missed.empty()) << "beats off the pulse: " << ::testing::PrintToString(missed);
}

TEST(BeatRecog3Tracking, RunningEighthsAtAModerateTempoAreCountedInQuarters)
{
    // Notes every 0.36 s, the ones on every 0.72 s stronger (a bass in quarters under running
    // eighths): 83 beats per minute, not 167; without the fast-tempo weighting the eighths were
    // the beats.
    const int first = 10, period = 72, n = first + 8 * period + 20;
    std::vector<double> measure = pulseMeasure(n, first, period / 2);
    const std::vector<double> bass = pulseMeasure(n, first, period, 1, 1.15);
    std::transform(measure.begin(), measure.end(), bass.begin(), measure.begin(),
                   [](double a, double b) { return std::max(a, b); });
    TrackerInput in(measure);
    EXPECT_EQ(in.track().beats, pulseTicks(n, first, period));
    in.param.fastTempo = 0;
    EXPECT_EQ(in.track().beats, pulseTicks(n, first, period / 2));
}

TEST(BeatRecog3Tracking, QuartersOverABassOnEveryOtherBeatAreNotHalved)
{
    // Notes every 0.5 s, every other one 3.5 times as strong (a bass in halves that a piano
    // sounds loudly under a line of quarters): 120 beats per minute, not 60 with the line's
    // notes halfway between the beats. Only the fading of the mid onset for slow beats keeps
    // the faster count; with the mid weight alike at every tempo the bass's accents win.
    const int first = 10, period = 50, n = first + 16 * period + 20;
    TrackerInput in(pulseMeasure(n, first, period, 2, 3.5));
    EXPECT_EQ(in.track().beats, pulseTicks(n, first, period));
    in.param.midFullTempo = 0;
    EXPECT_EQ(in.track().beats, pulseTicks(n, first, 2 * period));
}
