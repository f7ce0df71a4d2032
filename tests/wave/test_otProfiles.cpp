/*
 * Tests the overtone-profile routines: the pitch grid, the tone profile of one spectrum frame, the
 * overtone profiles taken from frame lines or from tone profiles under the two sharing strategies,
 * the overtone map and its runs, profile smoothing, local maxima and the overtone-profile filter.
 * A grid is built first, then an overtone map from one grid onto another; the sharing routines
 * take both grids, the map, the values and the plausibility weights. Most tests compare a fast
 * routine with a plain loop written out here, bit for bit, some of them under every CPU level the
 * build can force. Misuse is checked to end the process with exit code 1 and a message.
 */
#include "wave/otProfiles.h"

#include "wave/CEffFilter.h"
#include "wave/CFilterWindow.h"
#include "wave/COTProfileFilter.h"
#include "wave/cpuLevel.h"

#include "carpetTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>

using namespace carpettest;

namespace {

// The usual analysis grid: pitches 21 to 108 with an extended top of calcMaxExtOTPitch(108), which
// the tests below expect to be 158, and steps indices per semitone.
COTProfileFormat grid21to108(int steps, double stdFrq = 440)
{
    COTProfileFormat g;
    g.initExtToneScala(21, 108, calcMaxExtOTPitch(108), steps, stdFrq);
    return g;
}

} // namespace

TEST(OTProfileFormatTest, GridOfTheAnalysedRange)
{
    // With 10 steps: 88 base semitones give 880 indices and the 138 semitones from 21 to 158 give
    // 1380; the lower edge is half a step of a semitone below pitch 21.
    COTProfileFormat g = grid21to108(10);
    EXPECT_DOUBLE_EQ(g.lowPitchEdge, 20.5);
    EXPECT_DOUBLE_EQ(g.pitchStep, 0.1);
    EXPECT_EQ(g.numBasePitches, 880);
    EXPECT_EQ(g.numExtPitches, 1380);
    EXPECT_EQ(calcMaxExtOTPitch(108), 158);
    // An index is counted from the edge 20.5 in steps of 0.1: pitch 21.0 gives (21.0 - 20.5) / 0.1
    // = 5; 20.51 falls into index 0; 20.5 itself and 130.0 (above 108.5) are outside the base
    // range, while 130.0 is extended index (130 - 20.5) / 0.1 = 1095.
    EXPECT_EQ(g.getBasePitchInd(21.0, true), 5);
    EXPECT_EQ(g.getBasePitchInd(20.5, true), -1);
    EXPECT_EQ(g.getBasePitchInd(20.5, false), -1);
    EXPECT_EQ(g.getBasePitchInd(20.51, true), 0);
    EXPECT_EQ(g.getBasePitchInd(130.0, true), -1);
    EXPECT_EQ(g.getExtPitchInd(130.0, true), 1095);

    // Index offsets of partials 1 to 16 above their fundamental, the semitone distances 12 *
    // log2(h + 1) times the steps, rounded: partial 3 is 19.02 semitones, 190 fine or 57 coarse
    // indices.
    const int fine[16] = {0, 120, 190, 240, 279, 310, 337, 360, 380, 399, 415, 430, 444, 457, 469, 480};
    const int coarse[16] = {0, 36, 57, 72, 84, 93, 101, 108, 114, 120, 125, 129, 133, 137, 141, 144};
    COTProfileFormat r = grid21to108(3);
    for (int h = 0; h < 16; ++h) {
        EXPECT_EQ(g.otShift[h], fine[h]) << h;
        EXPECT_EQ(r.otShift[h], coarse[h]) << h;
    }
    // Three steps per semitone: 88 * 3 = 264 base and 138 * 3 = 414 extended indices.
    EXPECT_EQ(r.numBasePitches, 264);
    EXPECT_EQ(r.numExtPitches, 414);
    // A pair shift is the distance between two partials: 240 - 120 for partials 4 and 2; downwards
    // the expected shift is 0.
    EXPECT_EQ(g.otPairShift[1][3], 120); // partial 2 to partial 4: an octave
    EXPECT_EQ(g.otPairShift[3][1], 0);
}

TEST(OTProfileFormatTest, InvalidSetUpIsFatal)
{
    COTProfileFormat g;
    // A lowest pitch above the highest, a step of 0, and fewer extended than base indices (1
    // against 2) are each fatal.
    EXPECT_EXIT(g.initExtToneScala(30, 20, 40, 10, 440), testing::ExitedWithCode(1), "Invalid pitch area");
    EXPECT_EXIT(g.initDirect(0, 0, 1, 1, 440), testing::ExitedWithCode(1), "Invalid pitch step");
    EXPECT_EXIT(g.initDirect(0, 1, 2, 1, 440), testing::ExitedWithCode(1), "Invalid number ext pitches");
}

TEST(OTProfilesTest, ToneProfileFromSpectrumPlacesLinesOnPitchIndices)
{
    // One partial at 440 Hz, pitch 69, lands on index (69 - 20.5) / 0.1 = 485 of the fine grid.
    auto spec = makeFFTSpectrum(1);
    CSpecSample& frame = spec->getSample(0);
    addPartial(*spec, frame, 440.0, 0.5);
    frame[0].ampl = encodeRealc8(0.9); // the mean line never reaches a profile
    COTProfileFormat g = grid21to108(10);
    CToneProfile p;
    getToneProfileFromSpectrum(spec.get(), frame, g, p);
    ASSERT_EQ(int(p.size()), 1380);
    // The expected value is the amplitude after the 8-bit encoding, not 0.5 itself.
    EXPECT_DOUBLE_EQ(p[485], REALC8_VALUE[0][encodeRealc8(0.5)]);
    double sum = 0;
    for (double v : p)
        sum += v;
    EXPECT_DOUBLE_EQ(sum, p[485]);

    // A default-constructed frame does not have the spectrum's line count, so the call must end
    // the process.
    CSpecSample wrong;
    EXPECT_EXIT(getToneProfileFromSpectrum(spec.get(), wrong, g, p), testing::ExitedWithCode(1),
                "getToneProfileFromSpectrum - Invalid sample size");
}

namespace {

// A grid of whole semitones: index i is centred on pitch 60 + i, base indices 0..23 (pitches 60
// to 83). A pitch that is partial h + 1 of a base index lies 0, 12, 19.02, 24, ... semitones above it.
COTProfileFormat semitoneGrid()
{
    // Lower edge 59.5 with one index per semitone puts index i on pitch 60 + i; 24 base and 60
    // extended indices reach pitch 119.
    COTProfileFormat g;
    g.initDirect(59.5, 1, 24, 60, 440);
    return g;
}

// A line of a test frame: pitch on the A4 = 440 Hz scale and linear amplitude.
struct FrameLine
{
    double pitch;
    double ampl;
};

// One frame of lines at the given pitches (A4 = 440 Hz).
std::unique_ptr<CWaveSpectrum> frameOfLines(const std::vector<FrameLine>& lines)
{
    // Each pitch becomes its frequency, so pitch 81 is 880 Hz and 69 is 440 Hz.
    auto spec = makeFFTSpectrum(1);
    for (const FrameLine& l : lines)
        addPartial(*spec, spec->getSample(0), 440.0 * std::pow(2.0, (l.pitch - 69) / 12), l.ampl);
    return spec;
}

// The amplitude a line of amplitude x carries in a frame.
double decoded(double x)
{
    // Expectations use this round trip so that they match the quantized amplitudes the routines
    // read.
    return REALC8_VALUE[0][encodeRealc8(x)];
}

// Bit flags: a case names the forms it is run through, and MAP | MAP_OT runs both weighted forms
// with the same weights.
enum Form { FROM_LINES = 1, MAP = 2, MAP_OT = 4 };

} // namespace

TEST(OTProfilesTest, OvertoneProfilesFromFrameLines)
{
    // Candidates on the semitone grid: pitch 69 only its own fundamental (base 9); pitch 81
    // (and 80.9, 81.1) the fundamental of base 21, partial 2 of base 9 and partial 3 of base 2;
    // pitch 84 (above the base range) partial 2 of base 12, 3 of base 5 and 4 of base 0.
    // A pitch up to one index below the grid (59) still counts for base 0; two below (58) for none.
    struct Weight
    {
        // A base with partial -1 fills both the per-base weight and all 16 per-partial weights; a
        // single partial sets only that partial.
        int base, partial; // partial -1: every partial of the base
        double w;
    };
    struct Share
    {
        int base, partial;
        // The expected value at (base, partial) is ofFirst times the first line's decoded
        // amplitude plus ofSecond times the second's.
        double ofFirst, ofSecond; // the share of the first and second line's amplitude
    };
    struct Case
    {
        const char* what;
        int forms;
        int strategy;
        std::vector<FrameLine> lines;
        std::vector<Weight> weights;
        std::vector<Share> expected;
    };
    const std::vector<FrameLine> a4 = {{69, 0.5}}, a5 = {{81, 0.5}}, c6 = {{84, 0.5}};
    const std::vector<FrameLine> below = {{59, 0.5}, {58, 0.25}}, nearA4 = {{68.6, 0.5}, {69.2, 0.25}},
                                 nearA5 = {{80.9, 0.5}, {81.1, 0.25}};
    const std::vector<Weight> rising = {{21, -1, 1}, {9, -1, 2}, {2, -1, 1}};
    const std::vector<Weight> equal = {{21, -1, 1}, {9, -1, 1}, {2, -1, 1}};
    // Weights summing exactly to the threshold share nothing; at twice the threshold the shares
    // are t/2 / 2t = 0.25 and t / 2t = 0.5.
    const double t = SHARING_MIN_WEIGHT_SUM;
    // The three weights add up to t / 4 + t / 4 + t / 2 = t.
    const std::vector<Weight> atThreshold = {{21, -1, t / 4}, {9, -1, t / 4}, {2, -1, t / 2}};
    const std::vector<Weight> aboveThreshold = {{21, -1, t / 2}, {9, -1, t / 2}, {2, -1, t}};
    // Only the weight of the partial the line can be counts, not those of the bases' other partials.
    const std::vector<Weight> byPartial = {{21, 0, 1}, {9, 1, 3}, {9, 0, 100}, {2, 0, 100}};
    const int maps = MAP | MAP_OT;
    // With the rising weights 1, 2, 1 the proportional shares are 1/4, 2/4, 1/4; the winner
    // strategy gives everything to the largest weight, base 9.
    const Case cases[] = {
        {"one line, one candidate", FROM_LINES, 0, a4, {}, {{9, 0, 1, 0}}},
        {"one line, three candidates", FROM_LINES, 0, a5, {}, {{21, 0, 1, 0}, {9, 1, 1, 0}, {2, 2, 1, 0}}},
        {"above the base range", FROM_LINES, 0, c6, {}, {{12, 1, 1, 0}, {5, 2, 1, 0}, {0, 3, 1, 0}}},
        {"below the first index", FROM_LINES, 0, below, {}, {{0, 0, 1, 0}}},
        {"two lines on one candidate", FROM_LINES, 0, nearA4, {}, {{9, 0, 1, 1}}},
        {"two lines on three candidates", FROM_LINES, 0, nearA5, {}, {{21, 0, 1, 1}, {9, 1, 1, 1}, {2, 2, 1, 1}}},

        {"proportional", maps, 1, a5, rising, {{21, 0, 0.25, 0}, {9, 1, 0.5, 0}, {2, 2, 0.25, 0}}},
        {"winner", maps, 0, a5, rising, {{9, 1, 1, 0}}},
        {"equal weights: the first candidate wins", maps, 0, a5, equal, {{21, 0, 1, 0}}},
        {"weight 0 excludes", maps, 1, a5, {{9, -1, 1}, {2, -1, 3}}, {{9, 1, 0.25, 0}, {2, 2, 0.75, 0}}},
        {"weights summing to the threshold", maps, 1, a5, atThreshold, {}},
        {"weights summing above it", maps, 1, a5, aboveThreshold, {{21, 0, 0.25, 0}, {9, 1, 0.25, 0}, {2, 2, 0.5, 0}}},
        {"no positive weight", maps, 0, a5, {{21, -1, -1}, {9, -1, -2}}, {}},
        {"below the first index, proportional", maps, 1, below, {{0, -1, 2}}, {{0, 0, 1, 0}}},
        {"below the first index, winner", maps, 0, below, {{0, -1, 2}}, {{0, 0, 1, 0}}},
        {"two lines on one candidate, proportional", maps, 1, nearA4, {{9, -1, 2}}, {{9, 0, 1, 1}}},
        {"two lines on one candidate, winner", maps, 0, nearA4, {{9, -1, 2}}, {{9, 0, 1, 1}}},
        {"two lines, proportional", maps, 1, nearA5, rising, {{21, 0, .25, .25}, {9, 1, .5, .5}, {2, 2, .25, .25}}},
        {"two lines, winner", maps, 0, nearA5, rising, {{9, 1, 1, 1}}},

        {"weights by partial, proportional", MAP_OT, 1, a5, byPartial, {{21, 0, 0.25, 0}, {9, 1, 0.75, 0}}},
        {"weights by partial, winner", MAP_OT, 0, a5, byPartial, {{9, 1, 1, 0}}},
    };

    const COTProfileFormat g = semitoneGrid();
    for (const Case& c : cases) {
        auto spec = frameOfLines(c.lines);
        const CSpecSample& frame = spec->getSample(0);
        // The per-base vector feeds the MAP form and the per-partial profile the MAP_OT form, both
        // filled from the same case weights.
        std::vector<double> plausibilityByBase(g.numBasePitches, 0.0);
        COTProfile plausibilityByPartial(g.numBasePitches);
        for (COTStruct& s : plausibilityByPartial)
            s.clear();
        for (const Weight& w : c.weights) {
            if (w.partial < 0)
                plausibilityByBase[w.base] = w.w;
            for (int h = 0; h < COTStruct::NUM_OT; ++h)
                if (w.partial < 0 || w.partial == h)
                    plausibilityByPartial[w.base][h] = w.w;
        }
        COTStruct zero;
        zero.clear();
        COTProfile expected(g.numBasePitches, zero);
        // Starts from all zeros so that every base and partial without an expected share must come
        // out as exactly 0.
        for (const Share& s : c.expected)
            expected[s.base][s.partial] = s.ofFirst * decoded(c.lines[0].ampl)
                                          + (c.lines.size() > 1 ? s.ofSecond * decoded(c.lines[1].ampl) : 0.0);

        for (int form : {FROM_LINES, MAP, MAP_OT}) {
            if (!(c.forms & form))
                continue;
            // Forty structures of 7 on a grid of 24 bases: the routine must resize the output and
            // overwrite each value.
            COTProfile out(40); // the output of an earlier frame, on another grid
            for (COTStruct& s : out)
                for (int h = 0; h < COTStruct::NUM_OT; ++h)
                    s[h] = 7;
            if (form == FROM_LINES)
                getOTProfileFromSpectrum(spec.get(), frame, g, out);
            else if (form == MAP)
                getOTProfileFromSpectrumMap(spec.get(), frame, g, c.strategy, plausibilityByBase, out);
            else
                getOTProfileFromSpectrumMapOT(spec.get(), frame, g, c.strategy, plausibilityByPartial, out);
            ASSERT_EQ(int(out.size()), g.numBasePitches) << c.what;
            for (int i = 0; i < g.numBasePitches; ++i)
                for (int h = 0; h < COTStruct::NUM_OT; ++h)
                    EXPECT_DOUBLE_EQ(out[i][h], expected[i][h])
                        << c.what << ", form " << form << ": base " << i << ", partial " << h;
        }
    }
}

TEST(OTProfilesTest, OvertoneProfilesFromFrameLinesRefuseBrokenInput)
{
    const COTProfileFormat g = semitoneGrid();
    auto spec = frameOfLines({{69, 0.5}});
    const CSpecSample& frame = spec->getSample(0);
    const CSpecSample wrongSize;
    const std::vector<double> byBase(g.numBasePitches, 1.0), shortByBase(g.numBasePitches - 1, 1.0);
    const COTProfile byPartial(g.numBasePitches), shortByPartial(g.numBasePitches + 1);
    COTProfile out;
    const struct
    {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { getOTProfileFromSpectrum(nullptr, frame, g, out); },
         "getOTProfileFromSpectrum - No wave spectrum specified"},
        {[&] { getOTProfileFromSpectrum(spec.get(), wrongSize, g, out); },
         "getOTProfileFromSpectrum - Invalid sample size"},
        {[&] { getOTProfileFromSpectrumMap(nullptr, frame, g, 1, byBase, out); },
         "getOTProfileFromSpectrumMap - No wave spectrum specified"},
        {[&] { getOTProfileFromSpectrumMap(spec.get(), wrongSize, g, 1, byBase, out); },
         "getOTProfileFromSpectrumMap - Invalid sample size"},
        {[&] { getOTProfileFromSpectrumMap(spec.get(), frame, g, 1, shortByBase, out); },
         "getOTProfileFromSpectrumMap - Invalid size of tone-plausibility-vector"},
        {[&] { getOTProfileFromSpectrumMap(spec.get(), frame, g, 2, byBase, out); },
         "getOTProfileFromSpectrumMap - Invalid map strategy"},
        {[&] { getOTProfileFromSpectrumMapOT(nullptr, frame, g, 0, byPartial, out); },
         "getOTProfileFromSpectrumMapOT - No wave spectrum specified"},
        {[&] { getOTProfileFromSpectrumMapOT(spec.get(), wrongSize, g, 0, byPartial, out); },
         "getOTProfileFromSpectrumMapOT - Invalid sample size"},
        {[&] { getOTProfileFromSpectrumMapOT(spec.get(), frame, g, 0, shortByPartial, out); },
         "getOTProfileFromSpectrumMapOT - Invalid size of tone-plausibility-vector"},
        {[&] { getOTProfileFromSpectrumMapOT(spec.get(), frame, g, -1, byPartial, out); },
         "getOTProfileFromSpectrumMapOT - Invalid map strategy"},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), c.text);
}

TEST(OTProfilesTest, OvertoneProfileFromToneProfile)
{
    COTProfileFormat g;
    // Three indices per semitone make the octave 36 indices, so partial 2 of base 2 is index 38.
    g.initDirect(0, 1.0 / 3, 10, 40, 440); // 3 steps per semitone: partial 2 lies 36 indices up
    CToneProfile tp(40, 0.0);
    tp[2] = 1;
    tp[38] = 2;
    COTProfile ot;
    getOTProfileFromToneProfile(g, tp, ot);
    ASSERT_EQ(int(ot.size()), 10);
    EXPECT_EQ(ot[2][0], 1);
    EXPECT_EQ(ot[2][1], 2);
    // Base 9 would need index 45, beyond the 40 extended indices, and gets 0.
    EXPECT_EQ(ot[9][1], 0); // 9 + 36 lies beyond the extended range
}

TEST(OTProfilesTest, OvertoneProfileFromToneProfileOnWholeGrids)
{
    // Every partial of every fundamental, on the reduced grid of the carpet (all partials inside
    // the extended range) and on grids whose range cuts the upper partials of the last ones.
    std::vector<COTProfileFormat> grids = {grid21to108(3)};
    // With 67 bases the last partial of base 66 lies at 66 + 144 = 210: 67 + 150 = 217 indices
    // hold it, 210 indices end one short, and 167 or 104 cut off more partials.
    for (int extra : {150, 143, 100, 37}) {
        COTProfileFormat g;
        g.initDirect(0, 1.0 / 3, 67, 67 + extra, 440);
        grids.push_back(g);
    }
    for (const COTProfileFormat& g : grids) {
        CToneProfile tp(g.numExtPitches);
        for (int j = 0; j < g.numExtPitches; ++j)
            tp[j] = 1 + j * 0.5;
        COTProfile ot;
        getOTProfileFromToneProfile(g, tp, ot);
        ASSERT_EQ(int(ot.size()), g.numBasePitches);
        // Each overtone value is the tone value at base index plus partial shift, or 0 when that
        // index is outside the extended range.
        for (int i = 0; i < g.numBasePitches; ++i)
            for (int h = 0; h < COTStruct::NUM_OT; ++h) {
                const int j = i + g.otShift[h];
                ASSERT_EQ(ot[i][h], j < g.numExtPitches ? tp[j] : 0.0) << g.numExtPitches << " " << i << " " << h;
            }
    }
}

TEST(OTProfilesTest, OvertoneMapListsFundamentalFirst)
{
    // Map of the coarse grid onto itself: 414 extended indices, of which 0 to 263 are also
    // fundamentals.
    COTProfileFormat g = grid21to108(3);
    COTMap map;
    calcOTMap(g, g, map);
    ASSERT_EQ(int(map.size()), g.numExtPitches);
    for (int j : {0, 50, 263}) {
        ASSERT_FALSE(map[j].empty());
        EXPECT_EQ(map[j][0].otInd, 0);
        EXPECT_EQ(map[j][0].basePitchInd, j);
        EXPECT_EQ(map[j][0].mapPitchInd, j);
    }
    // Index 36 + 10 is partial 2 of base 10 and the fundamental of base 46.
    bool found = false;
    for (const COTMapEntry& e : map[46])
        found |= e.otInd == 1 && e.basePitchInd == 10;
    EXPECT_TRUE(found);
    // Index 300 is above the 264 bases, so it can only be a higher partial of some base.
    EXPECT_FALSE(map[300].empty());
    for (const COTMapEntry& e : map[300])
        EXPECT_NE(e.otInd, 0); // 300 is no base index
    // The highest base 263 plus the largest shift 144 is 407, so no entry reaches 413.
    EXPECT_TRUE(map[413].empty()); // no fundamental has a partial that high
}

TEST(OTProfilesTest, OvertoneMapRunsJoinIndicesOfTheSameWeights)
{
    COTMap map;
    // From the fine grid onto the coarse one, so neighbouring fine indices map to the same coarse
    // candidates.
    calcOTMap(grid21to108(10), grid21to108(3), map);
    // Ten fine indices fall on three coarse ones: about three indices share their weights.
    EXPECT_LT(map.numRuns() * 3, map.size());
    auto sameWeights = [&](int a, int b) {
        if (map[a].size() != map[b].size())
            return false;
        for (int e = 0; e < int(map[a].size()); ++e)
            if (map[a][e].otInd != map[b][e].otInd || map[a][e].mapPitchInd != map[b][e].mapPitchInd)
                return false;
        return true;
    };
    // runOf is negative exactly for indices without entries; two neighbours with entries share a
    // run exactly when their lists agree entry by entry in partial and mapped index.
    for (int j = 1; j < map.size(); ++j) {
        const int r = map.runOf()[j];
        ASSERT_EQ(r < 0, map[j].empty()) << j;
        if (r >= 0 && map.runOf()[j - 1] >= 0) {
            EXPECT_EQ(r == map.runOf()[j - 1], sameWeights(j, j - 1)) << j;
        }
    }
}

TEST(OTProfilesTest, SharingStrategiesAndFundamentalFloor)
{
    COTProfileFormat g;
    // Base 46 is also partial 2 of base 10, because the octave is 36 indices on this grid.
    g.initDirect(0, 1.0 / 3, 60, 200, 440);
    COTMap map;
    calcOTMap(g, g, map);
    // Index 46 is the fundamental of base 46 and partial 2 of base 10.
    CToneProfile tp(200, 0.0);
    tp[46] = 6;
    COTProfile plaus(60);
    for (COTStruct& s : plaus)
        s.clear();
    COTProfile out;

    struct Case {
        int strategy;
        double w46, w10;
        double expect46, expect10;
    };
    // Proportional with weights 1 and 2 splits 6 into 2 and 4; under the winner strategy ties go
    // to the entry listed first, the fundamental of base 46.
    const Case cases[] = {
        {1, 1, 2, 2, 4},       // proportional
        {1, 0, 0, 0, 0},       // all weights 0: unassigned
        {0, 1, 2, 0, 6},       // winner takes all
        {0, 2, 2, 6, 0},       // equal weights: the earlier partial wins
        {0, -1, 0, 0, 0},      // no positive weight: no winner
    };
    for (const Case& c : cases) {
        plaus[46][0] = c.w46;
        plaus[10][1] = c.w10;
        getOTProfileFromToneProfileMapOT(g, g, map, tp, c.strategy, plaus, out, nullptr);
        EXPECT_DOUBLE_EQ(out[46][0], c.expect46) << c.strategy << " " << c.w46 << " " << c.w10;
        EXPECT_DOUBLE_EQ(out[10][1], c.expect10) << c.strategy << " " << c.w46 << " " << c.w10;
    }

    // Floor: the shares are 3 and 3; f = 5 * 0.1, so 5.5 is left for the fundamental, ramped
    // from nothing at or below the ramp start to all of it from the ramp end.
    plaus[46][0] = 0.1;
    plaus[10][1] = 0.1;
    CF0ToneMapInfo info;
    info.factor = 5;
    const struct {
        int start, end;
        double expect;
    } ramps[] = {{46, 50, 3}, {42, 47, 5.5 * 0.8}, {36, 46, 5.5}};
    for (const auto& r : ramps) {
        info.rampStartInd = r.start;
        info.rampEndInd = r.end;
        getOTProfileFromToneProfileMapOT(g, g, map, tp, 1, plaus, out, &info);
        EXPECT_DOUBLE_EQ(out[46][0], r.expect) << r.start << ".." << r.end;
        EXPECT_DOUBLE_EQ(out[10][1], 3);
    }

    // Only strategies 0 and 1 are accepted, and the tone profile must have the first grid's
    // extended length.
    EXPECT_EXIT(getOTProfileFromToneProfileMapOT(g, g, map, tp, 2, plaus, out, nullptr),
                testing::ExitedWithCode(1), "Invalid map strategy");
    CToneProfile shortProfile(10, 0.0);
    EXPECT_EXIT(getOTProfileFromToneProfileMapOT(g, g, map, shortProfile, 1, plaus, out, nullptr),
                testing::ExitedWithCode(1), "Invalid tone profile size");
}

namespace {

// The proportional sharing with the fundamental floor as a plain loop over the indices and
// their entries: what the sharing on runs must give bit for bit.
void shareEntryByEntry(const COTProfileFormat& grid1, const COTMap& map, const CToneProfile& values,
                       const COTProfile& plausibility, const CF0ToneMapInfo* f0Info, COTProfile& out)
{
    // Clears every base so that indices without a share come out as 0.
    out.assign(grid1.numBasePitches, COTStruct());
    for (COTStruct& s : out)
        s.clear();
    for (int k = 0; k < map.size(); ++k) {
        const double v = values[k];
        const COTMap::Entries entries = map[k];
        // Skips indices whose value is zero or that no base reaches, leaving their shares at 0.
        if (v == 0 || entries.empty())
            continue;
        double ws[COTStruct::NUM_OT];
        double s = 0;
        for (int e = 0; e < int(entries.size()); ++e) {
            ws[e] = plausibility[entries[e].mapPitchInd][entries[e].otInd];
            s += ws[e];
        }
        // Weights summing to 0.0001 or less share nothing, which includes negative and zero
        // weights only.
        if (s > 0.0001)
            for (int e = 0; e < int(entries.size()); ++e)
                out[entries[e].basePitchInd][entries[e].otInd] = ws[e] / s * v;
        // The floor applies only at an index whose first entry is a fundamental, and it reads all
        // the weights gathered above, even when none of them was shared.
        if (f0Info && entries[0].otInd == 0) {
            double others = 0;
            for (int e = 1; e < int(entries.size()); ++e)
                others = std::max(others, ws[e]);
            // The floor is measured against the largest weight among the other candidates of the
            // index, not their sum.
            const double f = f0Info->factor * others;
            if (v > f) {
                // Example: rampStart 42, rampEnd 47, k 46 gives d = 0.8; the fundamental keeps
                // max(its share, (v - f) * 0.8).
                double d = k <= f0Info->rampStartInd ? 0
                           : k >= f0Info->rampEndInd
                               ? 1
                               : double(k - f0Info->rampStartInd) / (f0Info->rampEndInd - f0Info->rampStartInd);
                out[k][0] = std::max(out[k][0], (v - f) * d);
            }
        }
    }
}

// Values where a faster path could differ: signed zeros, subnormals, the borders of the range
// where a division may go through a reciprocal, the sum threshold, infinities and NaN.
double edgeValue(std::mt19937_64& rng)
{
    static const double pool[] = {0.0,         -0.0,     4.9e-324,   -1e-310,  1e-300,
                                  0x1p-900,    0x1p-901, 0x1.8p-901, 1e300,    0x1p900,
                                  0x1p901,     -1.5,     0.0001,     0.00005,  1.0000000000000001e-4,
                                  0x1p60,      0x1p61,   1.0 / 3,    HUGE_VAL, -HUGE_VAL,
                                  std::nan("")};
    // Draws one of the pool values with equal chance.
    return pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(rng)];
}

// Every value the same double, bit for bit, where NaN is any NaN: the product of two NaN is
// one of them, and which one depends on the order the compiler gives the operands.
bool sameBits(const COTProfile& a, const COTProfile& b)
{
    // Compares the values of the first profile with the same positions of the second, bit for bit
    // apart from NaN.
    for (size_t i = 0; i < a.size(); ++i)
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            if (std::memcmp(&a[i][h], &b[i][h], sizeof(double)) != 0 && !(std::isnan(a[i][h]) && std::isnan(b[i][h])))
                return false;
    return true;
}

} // namespace

TEST(OTProfilesTest, SharingGivesTheBitsOfTheEntryByEntryLoop)
{
    // Grids onto which the sharing runs: fine onto coarse, coarse onto itself, and two with
    // extended ranges cut short.
    COTProfileFormat coarse, narrowFine, narrowCoarse;
    coarse = grid21to108(3);
    // An extended range too short for the upper partials of the highest fundamentals.
    narrowFine.initDirect(20.5, 0.1, 120, 300, 440);
    narrowCoarse.initDirect(20.5, 1.0 / 3, 40, 100, 440);
    const struct
    {
        COTProfileFormat grid1, grid2;
    } pairs[] = {{grid21to108(10), coarse}, {coarse, coarse}, {narrowFine, narrowCoarse}};
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> uniform(0.0, 2.0), tiny(0.0, 2.5e-5);
    std::uniform_int_distribution<int> percent(0, 99), magnitude(-1075, 70);
    for (const auto& pair : pairs) {
        COTMap map;
        calcOTMap(pair.grid1, pair.grid2, map);
        // Each CPU level the build offers is forced in turn, so that every code path must give the
        // same bits as the plain loop.
        for (cpuLevel::Level level : cpuLevel::processorLevels()) {
            cpuLevel::Forced forced(level);
            for (int trial = 0; trial < 30; ++trial) {
                // Uniform, edge values, sums near the threshold, mostly zeros, and weights of
                // every magnitude shared as values of 1, which gives the bare quotients.
                const int kind = trial % 5;
                // Kind 4 keeps all values at 1 so that each share is the bare quotient of weights
                // scaled by 2 to the powers -1075 to 70; the other kinds draw zeros of both signs,
                // pool edge values or tiny weights.
                auto draw = [&](bool weight) {
                    if (kind == 4)
                        return weight ? std::ldexp(uniform(rng) + 1, magnitude(rng)) : 1.0;
                    if (percent(rng) < (kind == 3 ? 70 : 15))
                        return percent(rng) < 50 ? 0.0 : -0.0;
                    if (kind == 1 && percent(rng) < 40)
                        return edgeValue(rng);
                    return kind == 2 && weight ? tiny(rng) : uniform(rng);
                };
                CToneProfile values(pair.grid1.numExtPitches);
                for (double& v : values)
                    v = draw(false);
                COTProfile plausibility(pair.grid2.numBasePitches);
                for (COTStruct& s : plausibility)
                    for (double& w : s.ot)
                        w = draw(true);
                CF0ToneMapInfo f0Info;
                // A positive, a zero and a negative floor factor, each with the ramp from pitch 48
                // to 60 of the first grid.
                f0Info.factor = trial % 3 == 0 ? 5.0 : trial % 3 == 1 ? 0.0 : -0.5;
                f0Info.rampStartInd = pair.grid1.getBasePitchInd(48, false);
                f0Info.rampEndInd = pair.grid1.getBasePitchInd(60, false);
                for (const CF0ToneMapInfo* info : {&f0Info, static_cast<CF0ToneMapInfo*>(nullptr)}) {
                    // The output starts with a size that varies by trial and is filled with NaN,
                    // so any value left unwritten would fail the comparison.
                    COTProfile expected, out(trial % 5 * 100);
                    for (COTStruct& s : out)
                        s.setAllOt(std::nan("")); // every value must be written
                    shareEntryByEntry(pair.grid1, map, values, plausibility, info, expected);
                    getOTProfileFromToneProfileMapOT(pair.grid1, pair.grid2, map, values, 1, plausibility, out, info);
                    ASSERT_EQ(out.size(), expected.size());
                    ASSERT_TRUE(sameBits(out, expected))
                        << "grid of " << pair.grid1.numExtPitches << " indices, " << cpuLevel::name(level) << ", trial "
                        << trial << (info ? " with" : " without") << " floor";
                }
            }
        }
    }
}

TEST(OTProfilesTest, OneGridSharingIsTheTwoGridSharingOntoTheSameGrid)
{
    // The one-grid form finds the candidates of every index as the grid's overtone map onto
    // itself lists them; weights of 0 change nothing in either.
    const COTProfileFormat g = grid21to108(3);
    COTMap map;
    calcOTMap(g, g, map);
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto mostlyUniform = [&] { return uniform(rng) < 0.3 ? 0.0 : uniform(rng); };
    CToneProfile values(g.numExtPitches);
    for (double& v : values)
        v = mostlyUniform();
    COTProfile plausibility(g.numBasePitches);
    for (COTStruct& s : plausibility)
        for (double& w : s.ot)
            w = mostlyUniform();
    for (int strategy : {0, 1}) {
        COTProfile oneGrid, twoGrids;
        // The one-grid form takes neither a second grid nor a map, nor a floor.
        getOTProfileFromToneProfileMapOT(g, values, strategy, plausibility, oneGrid);
        getOTProfileFromToneProfileMapOT(g, g, map, values, strategy, plausibility, twoGrids, nullptr);
        ASSERT_EQ(oneGrid.size(), twoGrids.size());
        EXPECT_TRUE(sameBits(oneGrid, twoGrids)) << "strategy " << strategy;
    }
}

TEST(OTProfilesTest, SmoothingMonoAndOnsetFilter)
{
    // A single peak at index 2 shows the window weights directly.
    CToneProfile p = {0, 0, 1, 0, 0, 0};
    CToneProfile same = p;
    smoothToneProfile(same, 0, 1, 2.0);
    EXPECT_EQ(same, p);
    // The window is scaled to a maximum of 1, with weight exp(-d * d / 2) at distance d: exp(-0.5)
    // at 1, exp(-2) at 2, and 0 at 3, beyond the half width.
    smoothToneProfile(p, 2, 1, 2.0);
    EXPECT_NEAR(p[0], std::exp(-2.0), 1e-12);
    EXPECT_NEAR(p[1], std::exp(-0.5), 1e-12);
    EXPECT_DOUBLE_EQ(p[2], 1.0);
    EXPECT_NEAR(p[4], std::exp(-2.0), 1e-12);
    EXPECT_EQ(p[5], 0.0);

    CToneProfile mono;
    // The mono profile is the mean of the two channels: (1 + 3) / 2 and (2 + 6) / 2.
    getMonoToneProfile({1, 2}, {3, 6}, mono);
    EXPECT_EQ(mono, (CToneProfile{2, 4}));

    CToneProfile cur = {1, 5, 1, 0, 2};
    CToneProfile unchanged = cur;
    // With no earlier frames there is nothing to subtract.
    filterOnsetToneProfile({}, unchanged, 1);
    EXPECT_EQ(unchanged, cur);
    // Earlier frames: local maxima within +-1 are {5,5,5,1,2} and {0,0,4,4,4}; their mean is subtracted.
    CToneProfile e1 = {1, 5, 1, 0, 2}, e2 = {0, 0, 0, 4, 0};
    filterOnsetToneProfile({&e1, &e2}, cur, 1);
    // 5 minus the mean 2.5 of 5 and 0 is 2.5; every other index goes below zero and is set to 0.
    EXPECT_EQ(cur, (CToneProfile{0, 2.5, 0, 0, 0}));
    CToneProfile again = e1;
    filterOnsetToneProfile({&e1}, again, 1);
    // A frame repeated is its own maximum everywhere, so nothing is left.
    EXPECT_EQ(again, (CToneProfile{0, 0, 0, 0, 0}));
}

TEST(OTProfilesTest, SmoothingGivesTheBitsOfTheWindowByWindowSum)
{
    std::mt19937 gen(8);
    std::uniform_real_distribution<double> value(0.0, 3.0);
    for (int n : {1, 4, 9, 37, 1380})
        for (int halfWidth : {0, 1, 2, 3}) {
            CToneProfile p(static_cast<size_t>(n), 0.0);
            for (double& v : p)
                v = value(gen);
            CFilterWindow w;
            w.init(2 * halfWidth + 1, 1, 2.0);
            w.normMax1();
            // The reference sums only the window weights that fall inside the profile, without
            // rescaling at the ends.
            CToneProfile expected(p.size(), 0.0);
            for (int i = 0; i < n; ++i)
                for (int j = std::max(0, halfWidth - i); j < w.getSize() && i - halfWidth + j < n; ++j)
                    expected[i] += w[j] * p[i - halfWidth + j];
            smoothToneProfile(p, halfWidth, 1, 2.0);
            EXPECT_EQ(p, expected) << "length " << n << ", half width " << halfWidth;
        }
}

TEST(OTProfilesTest, LocalMaximaAreThoseOfTheWindowByWindowSearch)
{
    // Lengths below, at and around the window width, negative values, -0, NaN and ties.
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int n : {0, 1, 2, 5, 11, 12, 23, 60})
        for (int halfWidth : {-1, 0, 1, 5, 8}) {
            CToneProfile p(static_cast<size_t>(n), 0.0);
            for (double& v : p) {
                const int c = pick(gen);
                v = c == 0 ? -1.5 : c == 1 ? -0.0 : c == 2 ? std::nan("") : c == 3 ? 2.0 : c * 0.25;
            }
            CToneProfile expected(static_cast<size_t>(n), 0.0);
            for (int j = 0; j < n; ++j) {
                // The reference starts from 0 and takes only values greater than it, so negatives,
                // NaN and -0 all give +0, and a half width of -1 leaves the window empty.
                double m = 0;
                for (int i = std::max(0, j - halfWidth); i <= std::min(j + halfWidth, n - 1); ++i)
                    if (p[i] > m)
                        m = p[i];
                expected[j] = m;
            }
            CToneProfile got;
            calcLocalMaxProfile(p, halfWidth, got);
            ASSERT_EQ(got.size(), expected.size());
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(std::signbit(got[j]), std::signbit(expected[j])) << n << " " << halfWidth << " " << j;
            EXPECT_EQ(got, expected) << "length " << n << ", half width " << halfWidth;
        }
}

TEST(OTProfileFilterTest, SameBitsAsTheSmoothingFilter)
{
    CEffFilter reference;
    // The reference filters one 16-value vector at a time; the overtone filter takes the whole
    // list of structures.
    reference.init(16, 5, 1.4, true);
    COTProfileFilter filter;
    filter.init(5, 1.4, true);
    // More structures than one block, zero structures among them, values of many magnitudes.
    std::vector<COTStruct> in(150);
    unsigned seed = 7;
    for (size_t j = 0; j < in.size(); ++j)
        for (int k = 0; k < 16; ++k) {
            // A linear congruential sequence gives the mantissas, scaled down by up to 2 to the
            // power -39; every seventh structure, starting at 3, is all zero.
            seed = seed * 1103515245u + 12345u;
            in[j][k] = j % 7 == 3 ? 0.0 : std::ldexp(double(seed >> 8), -int(seed % 40));
        }
    std::vector<COTStruct> out;
    filter.filter(in, out);
    ASSERT_EQ(out.size(), in.size());
    std::vector<double> x(16), y(16);
    for (size_t j = 0; j < in.size(); ++j) {
        std::copy(in[j].ot, in[j].ot + 16, x.begin());
        reference.filter(x, y);
        // Each structure of the block output must equal the reference result for that structure
        // alone.
        EXPECT_EQ(std::memcmp(y.data(), out[j].ot, sizeof(out[j].ot)), 0) << "structure " << j;
    }
}
