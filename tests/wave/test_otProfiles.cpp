#include "wave/otProfiles.h"

#include "wave/CEffFilter.h"
#include "wave/CFilterWindow.h"
#include "wave/COTProfileFilter.h"
#include "wave/cpuLevel.h"

#include "carpetTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

using namespace carpettest;

namespace {

COTProfileFormat grid21to108(int steps, double stdFrq = 440)
{
    COTProfileFormat g;
    g.initExtToneScala(21, 108, calcMaxExtOTPitch(108), steps, stdFrq);
    return g;
}

} // namespace

TEST(OTProfileFormatTest, GridOfTheAnalysedRange)
{
    COTProfileFormat g = grid21to108(10);
    EXPECT_DOUBLE_EQ(g.lowPitchEdge, 20.5);
    EXPECT_DOUBLE_EQ(g.pitchStep, 0.1);
    EXPECT_EQ(g.numBasePitches, 880);
    EXPECT_EQ(g.numExtPitches, 1380);
    EXPECT_EQ(calcMaxExtOTPitch(108), 158);
    EXPECT_EQ(g.getBasePitchInd(21.0, true), 5);
    EXPECT_EQ(g.getBasePitchInd(20.5, true), -1);
    EXPECT_EQ(g.getBasePitchInd(20.5, false), -1);
    EXPECT_EQ(g.getBasePitchInd(20.51, true), 0);
    EXPECT_EQ(g.getBasePitchInd(130.0, true), -1);
    EXPECT_EQ(g.getExtPitchInd(130.0, true), 1095);

    const int fine[16] = {0, 120, 190, 240, 279, 310, 337, 360, 380, 399, 415, 430, 444, 457, 469, 480};
    const int coarse[16] = {0, 36, 57, 72, 84, 93, 101, 108, 114, 120, 125, 129, 133, 137, 141, 144};
    COTProfileFormat r = grid21to108(3);
    for (int h = 0; h < 16; ++h) {
        EXPECT_EQ(g.otShift[h], fine[h]) << h;
        EXPECT_EQ(r.otShift[h], coarse[h]) << h;
    }
    EXPECT_EQ(r.numBasePitches, 264);
    EXPECT_EQ(r.numExtPitches, 414);
    EXPECT_EQ(g.otPairShift[1][3], 120); // partial 2 to partial 4: an octave
    EXPECT_EQ(g.otPairShift[3][1], 0);
}

TEST(OTProfileFormatTest, InvalidSetUpIsFatal)
{
    COTProfileFormat g;
    EXPECT_EXIT(g.initExtToneScala(30, 20, 40, 10, 440), testing::ExitedWithCode(1), "Invalid pitch area");
    EXPECT_EXIT(g.initDirect(0, 0, 1, 1, 440), testing::ExitedWithCode(1), "Invalid pitch step");
    EXPECT_EXIT(g.initDirect(0, 1, 2, 1, 440), testing::ExitedWithCode(1), "Invalid number ext pitches");
}

TEST(OTProfilesTest, ToneProfileFromSpectrumPlacesLinesOnPitchIndices)
{
    auto spec = makeFFTSpectrum(1);
    CSpecSample& frame = spec->getSample(0);
    addPartial(*spec, frame, 440.0, 0.5);
    frame[0].ampl = encodeRealc8(0.9); // the mean line never reaches a profile
    COTProfileFormat g = grid21to108(10);
    CToneProfile p;
    getToneProfileFromSpectrum(spec.get(), frame, g, p);
    ASSERT_EQ(int(p.size()), 1380);
    EXPECT_DOUBLE_EQ(p[485], REALC8_VALUE[0][encodeRealc8(0.5)]);
    double sum = 0;
    for (double v : p)
        sum += v;
    EXPECT_DOUBLE_EQ(sum, p[485]);

    CSpecSample wrong;
    EXPECT_EXIT(getToneProfileFromSpectrum(spec.get(), wrong, g, p), testing::ExitedWithCode(1),
                "getToneProfileFromSpectrum - Invalid sample size");
}

TEST(OTProfilesTest, OvertoneProfileFromToneProfile)
{
    COTProfileFormat g;
    g.initDirect(0, 1.0 / 3, 10, 40, 440); // 3 steps per semitone: partial 2 lies 36 indices up
    CToneProfile tp(40, 0.0);
    tp[2] = 1;
    tp[38] = 2;
    COTProfile ot;
    getOTProfileFromToneProfile(g, tp, ot);
    ASSERT_EQ(int(ot.size()), 10);
    EXPECT_EQ(ot[2][0], 1);
    EXPECT_EQ(ot[2][1], 2);
    EXPECT_EQ(ot[9][1], 0); // 9 + 36 lies beyond the extended range
}

TEST(OTProfilesTest, OvertoneProfileFromToneProfileOnWholeGrids)
{
    // Every partial of every fundamental, on the reduced grid of the carpet (all partials inside
    // the extended range) and on grids whose range cuts the upper partials of the last ones.
    std::vector<COTProfileFormat> grids = {grid21to108(3)};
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
        for (int i = 0; i < g.numBasePitches; ++i)
            for (int h = 0; h < COTStruct::NUM_OT; ++h) {
                const int j = i + g.otShift[h];
                ASSERT_EQ(ot[i][h], j < g.numExtPitches ? tp[j] : 0.0) << g.numExtPitches << " " << i << " " << h;
            }
    }
}

TEST(OTProfilesTest, OvertoneMapListsFundamentalFirst)
{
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
    EXPECT_FALSE(map[300].empty());
    for (const COTMapEntry& e : map[300])
        EXPECT_NE(e.otInd, 0); // 300 is no base index
    EXPECT_TRUE(map[413].empty()); // no fundamental has a partial that high
}

TEST(OTProfilesTest, OvertoneMapRunsJoinIndicesOfTheSameWeights)
{
    COTMap map;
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
    out.assign(grid1.numBasePitches, COTStruct());
    for (COTStruct& s : out)
        s.clear();
    for (int k = 0; k < map.size(); ++k) {
        const double v = values[k];
        const COTMap::Entries entries = map[k];
        if (v == 0 || entries.empty())
            continue;
        double ws[COTStruct::NUM_OT];
        double s = 0;
        for (int e = 0; e < int(entries.size()); ++e) {
            ws[e] = plausibility[entries[e].mapPitchInd][entries[e].otInd];
            s += ws[e];
        }
        if (s > 0.0001)
            for (int e = 0; e < int(entries.size()); ++e)
                out[entries[e].basePitchInd][entries[e].otInd] = ws[e] / s * v;
        if (f0Info && entries[0].otInd == 0) {
            double others = 0;
            for (int e = 1; e < int(entries.size()); ++e)
                others = std::max(others, ws[e]);
            const double f = f0Info->factor * others;
            if (v > f) {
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
    return pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(rng)];
}

// Every value the same double, bit for bit, where NaN is any NaN: the product of two NaN is
// one of them, and which one depends on the order the compiler gives the operands.
bool sameBits(const COTProfile& a, const COTProfile& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            if (std::memcmp(&a[i][h], &b[i][h], sizeof(double)) != 0 && !(std::isnan(a[i][h]) && std::isnan(b[i][h])))
                return false;
    return true;
}

} // namespace

TEST(OTProfilesTest, SharingGivesTheBitsOfTheEntryByEntryLoop)
{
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
        for (cpuLevel::Level level : cpuLevel::processorLevels()) {
            cpuLevel::Forced forced(level);
            for (int trial = 0; trial < 30; ++trial) {
                // Uniform, edge values, sums near the threshold, mostly zeros, and weights of
                // every magnitude shared as values of 1, which gives the bare quotients.
                const int kind = trial % 5;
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
                f0Info.factor = trial % 3 == 0 ? 5.0 : trial % 3 == 1 ? 0.0 : -0.5;
                f0Info.rampStartInd = pair.grid1.getBasePitchInd(48, false);
                f0Info.rampEndInd = pair.grid1.getBasePitchInd(60, false);
                for (const CF0ToneMapInfo* info : {&f0Info, static_cast<CF0ToneMapInfo*>(nullptr)}) {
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

TEST(OTProfilesTest, SmoothingMonoAndOnsetFilter)
{
    CToneProfile p = {0, 0, 1, 0, 0, 0};
    CToneProfile same = p;
    smoothToneProfile(same, 0, 1, 2.0);
    EXPECT_EQ(same, p);
    smoothToneProfile(p, 2, 1, 2.0);
    EXPECT_NEAR(p[0], std::exp(-2.0), 1e-12);
    EXPECT_NEAR(p[1], std::exp(-0.5), 1e-12);
    EXPECT_DOUBLE_EQ(p[2], 1.0);
    EXPECT_NEAR(p[4], std::exp(-2.0), 1e-12);
    EXPECT_EQ(p[5], 0.0);

    CToneProfile mono;
    getMonoToneProfile({1, 2}, {3, 6}, mono);
    EXPECT_EQ(mono, (CToneProfile{2, 4}));

    CToneProfile cur = {1, 5, 1, 0, 2};
    CToneProfile unchanged = cur;
    filterOnsetToneProfile({}, unchanged, 1);
    EXPECT_EQ(unchanged, cur);
    // Earlier frames: local maxima within +-1 are {5,5,5,1,2} and {0,0,4,4,4}; their mean is subtracted.
    CToneProfile e1 = {1, 5, 1, 0, 2}, e2 = {0, 0, 0, 4, 0};
    filterOnsetToneProfile({&e1, &e2}, cur, 1);
    EXPECT_EQ(cur, (CToneProfile{0, 2.5, 0, 0, 0}));
    CToneProfile again = e1;
    filterOnsetToneProfile({&e1}, again, 1);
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
    reference.init(16, 5, 1.4, true);
    COTProfileFilter filter;
    filter.init(5, 1.4, true);
    // More structures than one block, zero structures among them, values of many magnitudes.
    std::vector<COTStruct> in(150);
    unsigned seed = 7;
    for (size_t j = 0; j < in.size(); ++j)
        for (int k = 0; k < 16; ++k) {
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
        EXPECT_EQ(std::memcmp(y.data(), out[j].ot, sizeof(out[j].ot)), 0) << "structure " << j;
    }
}
