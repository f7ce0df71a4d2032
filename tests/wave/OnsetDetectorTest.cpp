/*
 * Checks the onset detector by feeding it synthetic sums of decaying tones through setHelpValues,
 * and by running its static filters, finders and quantile helpers on tiny hand-made tables.
 * makeSums builds the per-sample amplitude and the per-row running sums. detect hands them over
 * and runs calcGeneralValues, calcSegments for each level from 0 upwards and calcOnsetMeasure, in
 * that order. The run tests then read segments, borders and events back from OnsetValues. One
 * sample stands for TICK seconds, so a tolerance of 5 samples is 50 ms.
 */
#include "wave/OnsetDetector.h"

#include "wave/CFilterWindow.h"
#include "wave/OnsetValues.h"

#include "audioTestTools.h"
#include "onsetTestTools.h"

#include <gtest/gtest.h>

#include <cmath>

using onsettest::segmentNear;

namespace {

const int MIN_PITCH = 21;
const int MAX_PITCH = 108;
// 88 pitch rows, from 21 to 108 inclusive.
const int NUM_PITCHES = MAX_PITCH - MIN_PITCH + 1;
// Fifty rows above the top pitch give the upper partials of high notes a place in the profile
// sums.
const int NUM_EXT_PITCHES = NUM_PITCHES + 50;
const double TICK = 0.01; // 100 samples per second
// Semitone distances of the first eight partials above the fundamental; makeSums weights partial h
// by 1/(h+1).
const int HARMONIC_OFFSETS[] = {0, 12, 19, 24, 28, 31, 34, 36};

struct Note {
    int pitch;
    // Start and length are counted in samples of TICK seconds, not in seconds.
    int start; // sample
    int length;
};

// Running sums of a synthetic recording: every note puts a decaying tone on its pitch row
// and its upper partials, and its fundamental into the background amplitude.
struct SyntheticSums {
    // Unlike the other two, this holds one value per sample: the Euclidean norm of all profile
    // rows at that sample.
    std::vector<float> amplSum;
    // Running sums with numSamples + 1 entries per row, entry 0 being 0, so the sum over samples
    // [a, b) is row[b] - row[a].
    std::vector<std::vector<float>> profileSum;
    std::vector<std::vector<float>> backgrSum;
};

SyntheticSums makeSums(int numSamples, const std::vector<Note>& notes)
{
    // Per-sample values are gathered in double first and only turned into float running sums
    // below.
    std::vector<std::vector<double>> profile(NUM_EXT_PITCHES, std::vector<double>(size_t(numSamples), 0.0));
    std::vector<std::vector<double>> backgr(NUM_PITCHES, std::vector<double>(size_t(numSamples), 0.0));
    for (const Note& n : notes) {
        int p = n.pitch - MIN_PITCH;
        // A note running past the end of the recording is cut at numSamples.
        for (int t = 0; t < n.length && n.start + t < numSamples; ++t) {
            // Decay of e^-2 per second: after 50 samples (0.5 s) the tone is down to about 0.37.
            double a = std::exp(-2.0 * t * TICK);
            for (int h = 0; h < 8; ++h)
                if (p + HARMONIC_OFFSETS[h] < NUM_EXT_PITCHES)
                    profile[size_t(p + HARMONIC_OFFSETS[h])][size_t(n.start + t)] += a / (h + 1);
            // The background rows get only the fundamental, with no partials.
            backgr[size_t(p)][size_t(n.start + t)] += a;
        }
    }
    SyntheticSums s;
    s.amplSum.assign(size_t(numSamples), 0.f);
    s.profileSum.assign(NUM_EXT_PITCHES, std::vector<float>(size_t(numSamples) + 1, 0.f));
    s.backgrSum.assign(NUM_PITCHES, std::vector<float>(size_t(numSamples) + 1, 0.f));
    for (int i = 0; i < numSamples; ++i) {
        double squares = 0;
        for (int r = 0; r < NUM_EXT_PITCHES; ++r) {
            double v = profile[size_t(r)][size_t(i)];
            s.profileSum[size_t(r)][size_t(i) + 1] = s.profileSum[size_t(r)][size_t(i)] + float(v);
            squares += v * v;
        }
        // A lone note at its first sample has partials 1, 1/2 … 1/8, so its amplitude is
        // sqrt(1.527), about 1.24.
        s.amplSum[size_t(i)] = float(std::sqrt(squares));
        for (int p = 0; p < NUM_PITCHES; ++p)
            s.backgrSum[size_t(p)][size_t(i) + 1] = s.backgrSum[size_t(p)][size_t(i)] + float(backgr[size_t(p)][size_t(i)]);
    }
    return s;
}

// Runs every stage after the help values.
void detect(OnsetDetector& det, OnsetValues& values, int numSamples, const std::vector<Note>& notes,
            CBackgrWorkProt* prot = nullptr, bool* finished = nullptr)
{
    // values is initialised again on every call, so one OnsetValues can go through several runs,
    // as the cancel test does.
    values.init(MIN_PITCH, MAX_PITCH, 440.0, numSamples);
    SyntheticSums s = makeSums(numSamples, notes);
    det.setHelpValues(&values, TICK, s.amplSum, s.profileSum, s.backgrSum);
    det.calcGeneralValues();
    bool ok = true;
    // Stops at the first level whose calcSegments returns false; the remaining levels and the
    // onset measure are then skipped.
    for (int level = 0; level < OnsetValues::NumLevels && ok; ++level)
        ok = det.calcSegments(level, prot);
    if (ok)
        det.calcOnsetMeasure();
    // finished is written only when a pointer is given, and reports whether all levels went
    // through.
    if (finished)
        *finished = ok;
}

} // namespace

TEST(OnsetDetectorRun, KnownOnsetsAreFoundOnTheFinestLevel)
{
    // Pitch, start sample, length: starts at 50, 100, 150, 200 and 270 of 320 samples.
    const std::vector<Note> notes = {{60, 50, 40}, {64, 100, 40}, {67, 150, 40}, {48, 200, 60}, {72, 270, 25}};
    OnsetDetector det;
    OnsetValues v;
    detect(det, v, 320, notes);
    const int finest = OnsetValues::NumLevels - 1;
    for (const Note& n : notes) {
        int s = segmentNear(v, finest, n.start, 5); // +-50 ms
        ASSERT_GE(s, 0) << "note at " << n.start;
        const ToneSegmEvent& e = v.segmentEvent(finest, n.pitch - MIN_PITCH, s, 440.0);
        EXPECT_EQ(e.kind, ToneSegmEvent::Onset) << "note at " << n.start;
        // Every onset is a piano tone in this edition.
        EXPECT_EQ(e.instrSet, 1);
    }
    // The border list ends with numSamples: the last segment closes at the end of the recording.
    const std::vector<int>& border = v.segmentBorder(finest);
    EXPECT_EQ(border.back(), 320);
    EXPECT_GT(v.maxSampleOnsetMeasure(), 0.f);
    EXPECT_GT(v.fullAmpl(), 0.0);
}

TEST(OnsetDetectorRun, RepeatedNotesOfOnePitchGiveSeparateOnsets)
{
    // Four notes on one pitch, 40 samples apart, each still sounding when the next starts.
    const std::vector<Note> notes = {{57, 40, 30}, {57, 80, 30}, {57, 120, 30}, {57, 160, 30}};
    OnsetDetector det;
    OnsetValues v;
    detect(det, v, 220, notes);
    // Levels 0 and 1 are not checked: only from level 2 upwards must every repeat be its own
    // segment.
    for (int level = 2; level < OnsetValues::NumLevels; ++level)
        for (const Note& n : notes) {
            int s = segmentNear(v, level, n.start, 5);
            ASSERT_GE(s, 0) << "level " << level << " note at " << n.start;
            EXPECT_EQ(v.segmentEvent(level, n.pitch - MIN_PITCH, s, 440.0).kind, ToneSegmEvent::Onset);
        }
}

TEST(OnsetDetectorRun, InstrumentSetCarriesUntilTheNextOnsetOrTheSilenceAtTheEnd)
{
    OnsetDetector det;
    OnsetValues v;
    // The notes stop at sample 180; the last 20 samples are silent.
    detect(det, v, 200, {{60, 30, 150}, {67, 90, 30}, {60, 140, 40}});
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        const int last = v.numSegments(level) - 1;
        // Both notes on pitch 60 end at sample 180, so the final silent segment must start there
        // on every level.
        EXPECT_NEAR(v.segmentBorder(level)[size_t(last)], 180, 3) << "level " << level;
        for (int p = 0; p < NUM_PITCHES; ++p) {
            bool sounding = false;
            // Pitch 67 stops at sample 120 while others go on, yet it gets no offset there: its
            // instrument set stays 1 until the last segment.
            for (int s = 0; s <= last; ++s) {
                const ToneSegmEvent& e = v.segmentEvent(level, p, s, 440.0);
                sounding = sounding || e.kind == ToneSegmEvent::Onset;
                // Only the silence ends a tone, with an offset that still names its instrument.
                EXPECT_EQ(e.kind == ToneSegmEvent::Offset, s == last && sounding)
                    << "level " << level << " pitch " << p << " segment " << s;
                EXPECT_EQ(e.instrSet, sounding ? 1 : 0) << "level " << level << " pitch " << p << " segment " << s;
            }
        }
    }
}

TEST(OnsetDetectorRun, SilenceHasNoOnsetsOnAnyLevel)
{
    OnsetDetector det;
    OnsetValues v;
    // No notes: every sum is zero, so no level may find a segment.
    detect(det, v, 150, {});
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        EXPECT_EQ(v.numSegments(level), 0);
        // With zero segments the border list holds only the end of the recording.
        EXPECT_EQ(v.segmentBorder(level), std::vector<int>({150}));
    }
    EXPECT_EQ(v.maxSampleOnsetMeasure(), 0.f);
    EXPECT_EQ(v.fullAmpl(), 0.0);
    EXPECT_EQ(v.sampleAmplSum(10), 0.f);
    EXPECT_EQ(v.sampleAmplSumSm2(10), 0.0001f);
}

TEST(OnsetDetectorRun, CancellingStopsAndNullProtocolRunsThrough)
{
    const std::vector<Note> notes = {{60, 20, 30}, {64, 60, 30}};
    OnsetDetector det;
    OnsetValues v;
    // Starts true so that the false below can only come from detect.
    bool finished = true;
    audiotest::StopAfterProt prot(1);
    // The protocol stops the run during the segment levels, so finished is set to false.
    detect(det, v, 100, notes, &prot, &finished);
    EXPECT_FALSE(finished);
    // The same detector and values run again without a protocol and reach the end.
    detect(det, v, 100, notes, nullptr, &finished);
    EXPECT_TRUE(finished);
}

TEST(OnsetDetectorCandidates, EdgeCasesOfTheFinders)
{
    OnsetDetector det;
    OnsetValues v;
    detect(det, v, 120, {{60, 30, 50}});
    QVector<FuzzyArea> areas;
    QVector<OnsetInfo> infos;
    // Pass 0 yields no sharp candidates; pass 1 yields one area per info.
    det.findSharpOnsets(areas, infos, 0);
    EXPECT_TRUE(areas.isEmpty());
    det.findSharpOnsets(areas, infos, 1);
    EXPECT_EQ(areas.size(), infos.size());
    ASSERT_FALSE(infos.isEmpty());
    // Only pitch 60 sounds, so every sharp candidate lies on its row.
    for (const OnsetInfo& info : infos)
        EXPECT_EQ(info.pitch, 60 - MIN_PITCH);

    // Two samples: no peak for the smooth and sharp finders.
    detect(det, v, 2, {{60, 0, 2}});
    areas.clear();
    infos.clear();
    det.findSmoothOnsets(areas, infos);
    for (int pass = 1; pass <= 4; ++pass)
        det.findSharpOnsets(areas, infos, pass);
    EXPECT_TRUE(areas.isEmpty());

    // One sample: its window holds no step, so every pitch gets a basic candidate at 0.
    detect(det, v, 1, {});
    // areas and infos are empty here, so the size check counts only the candidates of this call.
    det.findBasicOnsets(areas, infos, 0);
    ASSERT_EQ(infos.size(), NUM_PITCHES);
    QVector<int> sharp;
    combineAreasToSharp(1, areas, sharp);
    EXPECT_EQ(sharp, QVector<int>(NUM_PITCHES, 0));
}

TEST(OnsetDetectorFilters, NoiseFiltersAndNeighbourSuppression)
{
    auto column = [](std::vector<float> values) {
        std::vector<std::vector<float>> t;
        for (float x : values)
            t.push_back({x});
        return t;
    };
    auto values = [](const std::vector<std::vector<float>>& t) {
        std::vector<float> out;
        for (const auto& row : t)
            out.push_back(row[0]);
        return out;
    };

    auto t = column({1, 5, 1});
    // Both ends of the row range are inclusive: rows 0 to 2 cover the whole column.
    OnsetDetector::filterNoiseLowPitch(t, 0, 2);
    EXPECT_EQ(values(t), std::vector<float>({0, 3, 0}));
    t = column({1, 5, 1});
    // A range whose first row lies past its last leaves the column unchanged.
    OnsetDetector::filterNoiseLowPitch(t, 2, 1);
    EXPECT_EQ(values(t), std::vector<float>({1, 5, 1}));

    // Every three-neighbour minimum is 1: the floor of 5 x 1 leaves only the peak's excess.
    t = column({1, 1, 1, 10, 1});
    OnsetDetector::filterNoiseHighPitch(t, 0, 4);
    EXPECT_EQ(values(t), std::vector<float>({0, 0, 0, 5, 0}));
    t = column({1, 1, 1, 10, 1});
    // Only row 3 lies in the range, so only the peak loses its floor and the other rows keep their
    // 1.
    OnsetDetector::filterNoiseHighPitch(t, 3, 3);
    EXPECT_EQ(values(t), std::vector<float>({1, 1, 1, 5, 1}));

    struct Case {
        std::vector<float> in, out;
    };
    const Case cases[] = {
        {{1, 3, 2}, {0, 3, 0}},
        {{2, 2, 2}, {2, 0, 2}},
        {{3, 2, 1, 4}, {3, 0, 0, 4}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        t = column(c.in);
        OnsetDetector::suppressNeighbours(t);
        EXPECT_EQ(values(t), c.out);
    }
}

TEST(OnsetDetectorFilters, SmoothingQuantileAndFullScale)
{
    std::vector<float> v = {0, 3, 0, 0};
    // A rectangle of 3 averages only the samples inside the vector: the first value is (0 + 3) / 2
    // = 1.5 and the last is (0 + 0) / 2 = 0.
    OnsetDetector::filterVector(CFilterWindow(3, CFilterWindow::Rectangle, 0.0), v, false);
    EXPECT_EQ(v, std::vector<float>({1.5f, 1.f, 1.f, 0.f}));
    v = {1, 2, 3};
    // With the flag set, a one-sample window turns every value into 0.
    OnsetDetector::filterVector(CFilterWindow(1, CFilterWindow::Rectangle, 0.0), v, true);
    EXPECT_EQ(v, std::vector<float>({0, 0, 0}));
    // An even window size ends the process with code 1 and this message, so it runs as a death
    // test.
    EXPECT_EXIT(OnsetDetector::filterVector(CFilterWindow(4, CFilterWindow::Rectangle, 0.0), v, false),
                ::testing::ExitedWithCode(1), "filterVector - Invalid window size: must be odd");

    std::vector<float> tenth(9, 1.f);
    tenth.push_back(10.f);
    // Among ten values the 0.9 quantile reaches the single 10, while among twenty values below it
    // stays on a 1.
    EXPECT_EQ(OnsetDetector::getQuantil(tenth, 0.9), 10.f);
    EXPECT_EQ(OnsetDetector::calcFullAmpl(tenth), 10.f);
    std::vector<float> oneLoud(20, 1.f);
    oneLoud[9] = 100.f;
    EXPECT_EQ(OnsetDetector::getQuantil(oneLoud, 0.9), 1.f);
    // calcFullAmpl differs from the 0.9 quantile: 10 and 50 where the quantiles are 10 and 1.
    EXPECT_EQ(OnsetDetector::calcFullAmpl(oneLoud), 50.f);
    // An empty vector yields 0 rather than failing, and 1.0 yields the maximum.
    EXPECT_EQ(OnsetDetector::getQuantil({}, 0.5), 0.f);
    EXPECT_EQ(OnsetDetector::getQuantil({3, 1, 2}, 1.0), 3.f);
}
