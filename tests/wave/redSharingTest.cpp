// The reduced-grid iterations on profiles in rows against the functions on structures: the
// same bits at every processor level, also for the values where the division through a reciprocal
// is not exact and the rows fall back to the division instruction.
#include "wave/CEffFilter.h"
#include "wave/COTProfileFilter.h"
#include "wave/COTRows.h"
#include "wave/CRedSharing.h"
#include "wave/cpuLevel.h"
#include "wave/exactDivision.h"
#include "wave/otProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double tiny = std::numeric_limits<double>::denorm_min();

using cpuLevel::Level;

COTProfileFormat reducedGrid()
{
    COTProfileFormat g;
    g.initExtToneScala(21, 108, calcMaxExtOTPitch(108), 3, 440);
    return g;
}

bool sameBits(const std::vector<COTStruct>& a, const std::vector<COTStruct>& b)
{
    // memcmp must not see the null data() of an empty vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(COTStruct)) == 0);
}

// Index of the first structure whose bits differ, for the failure message.
int firstDifference(const std::vector<COTStruct>& a, const std::vector<COTStruct>& b)
{
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j)
        if (std::memcmp(&a[j], &b[j], sizeof(COTStruct)) != 0)
            return int(j);
    return -1;
}

// Magnitudes over many orders, with zeros of both signs among them.
std::vector<COTStruct> randomProfile(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-30, 10);
    std::vector<COTStruct> p(static_cast<size_t>(n));
    for (COTStruct& s : p)
        for (double& v : s.ot) {
            const int kind = int(rng() % 10);
            v = kind == 0 ? 0.0 : kind == 1 ? -0.0 : std::ldexp(mantissa(rng), exponent(rng));
        }
    return p;
}

struct Reduced
{
    COTProfileFormat grid = reducedGrid();
    COTMap map;
    COTProfileFilter filter;
    CRedSharing sharing;
    Reduced()
    {
        calcOTMap(grid, grid, map);
        filter.init(COTProfileFilter::CARPET_HALF_WIDTH, 1.4, COTProfileFilter::CARPET_EXCLUDES_CENTRE);
        sharing.init(grid, map, filter);
    }
};

} // namespace

TEST(RowFilterTest, SameBitsAsTheSmoothingFilterAtEveryLevel)
{
    std::mt19937 rng(11);
    std::vector<COTStruct> in = randomProfile(90, rng);
    // Structures of +0.0 (not filtered by the old code, just cleared), -0.0, and values
    // outside the range of the exact division, each next to ordinary structures.
    const double edges[] = {0.0,   -0.0,   tiny, 1e-310,    0x1p-900, std::nextafter(0x1p-900, 0.0),
                            1e300, -1e300, inf,  notANumber};
    for (size_t e = 0; e < std::size(edges); ++e) {
        in[3 * e].setAllOt(edges[e]);
        in[3 * e + 1][int(e)] = edges[e];
    }
    // The carpet's filter, built with its shape fixed, and others.
    const struct
    {
        int halfWidth;
        double base;
        bool excludeCentre;
    } shapes[] = {{COTProfileFilter::CARPET_HALF_WIDTH, 1.4, COTProfileFilter::CARPET_EXCLUDES_CENTRE},
                  {3, 1.2, false},
                  {7, 2.0, true},
                  {16, 0.9, false}};
    std::vector<double> x(16), y(16);
    for (const auto& shape : shapes) {
        CEffFilter reference;
        reference.init(16, shape.halfWidth, shape.base, shape.excludeCentre);
        COTProfileFilter filter;
        filter.init(shape.halfWidth, shape.base, shape.excludeCentre);
        for (Level level : cpuLevel::processorLevels()) {
            cpuLevel::Forced forced(level);
            std::vector<COTStruct> out;
            filter.filter(in, out);
            ASSERT_EQ(out.size(), in.size());
            for (size_t j = 0; j < in.size(); ++j) {
                std::copy(in[j].ot, in[j].ot + 16, x.begin());
                reference.filter(x, y);
                EXPECT_EQ(std::memcmp(y.data(), out[j].ot, sizeof(out[j].ot)), 0)
                    << "half width " << shape.halfWidth << ", " << cpuLevel::name(level) << ", structure " << j;
            }
        }
    }
}

// The filter marks a profile as fit for the sharing's unchecked divisions only where it divided
// through reciprocals with every dividend well inside the range: then every value it gave,
// which the sharing divides unchecked, lies in the range of the exact division.
TEST(RowFilterTest, MarksProfilesInDivisionRange)
{
    COTProfileFilter filter;
    filter.init(COTProfileFilter::CARPET_HALF_WIDTH, 1.4, COTProfileFilter::CARPET_EXCLUDES_CENTRE);
    std::mt19937 rng(4);
    std::vector<COTStruct> in = randomProfile(40, rng);
    auto valuesInRange = [](const COTRows& rows) {
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            for (int j = 0; j < rows.stride(); ++j)
                if (!exactDivision::inRange(rows.row(h)[j]))
                    return false;
        return true;
    };
    for (Level level : cpuLevel::processorLevels()) {
        cpuLevel::Forced forced(level);
        COTRows rows, out;
        rows.fromStructs(in);
        EXPECT_FALSE(rows.inDivisionRange());
        filter.filter(rows, out);
        EXPECT_TRUE(!out.inDivisionRange() || valuesInRange(out)) << cpuLevel::name(level);
        for (double outside : {0x1p-895, 0x1p895, inf}) {
            std::vector<COTStruct> withOutside = in;
            withOutside[33].setAllOt(0.0); // the neighbours of partial 7 add up to about that value
            withOutside[33][7] = outside;
            rows.fromStructs(withOutside);
            filter.filter(rows, out);
            EXPECT_FALSE(out.inDivisionRange()) << cpuLevel::name(level) << " " << outside;
        }
    }
}

TEST(RowFilterTest, RowsRoundTripAndPadWithZeros)
{
    std::mt19937 rng(5);
    for (int n : {0, 1, 7, 8, 13}) {
        const std::vector<COTStruct> in = randomProfile(n, rng);
        COTRows rows;
        rows.fromStructs(in);
        EXPECT_EQ(rows.size(), n);
        EXPECT_EQ(rows.stride() % COTRows::PAD, 0);
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            for (int j = n; j < rows.stride(); ++j)
                EXPECT_FALSE(std::signbit(rows.row(h)[j]) || rows.row(h)[j] != 0.0) << n << " " << h << " " << j;
        std::vector<COTStruct> back;
        rows.toStructs(back);
        EXPECT_TRUE(sameBits(in, back)) << n;
    }
}

TEST(RedSharingTest, SharingSameBitsAsTheMapSharingAtEveryLevel)
{
    Reduced r;
    const int nb = r.grid.numBasePitches, ne = r.grid.numExtPitches;
    const int* sh = r.grid.otShift;
    std::mt19937 rng(3);
    std::vector<COTStruct> plaus = randomProfile(nb, rng);
    std::uniform_real_distribution<double> value(0.0, 50.0);
    std::vector<double> red(static_cast<size_t>(ne));
    for (double& v : red) {
        const int kind = int(rng() % 8);
        v = kind == 0 ? 0.0 : kind == 1 ? -0.0 : kind == 2 ? -value(rng) : value(rng);
    }
    // Indices whose weights (the partials with fundamental k - otShift[h]) are set by hand: all
    // weights of index k but the fundamental's (structure k, partial 0) and the octave's
    // (structure k - otShift[1], partial 1) are cleared.
    auto onlyTwoWeights = [&](int k, double fundamental, double octave) {
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            if (k - sh[h] >= 0 && k - sh[h] < nb)
                plaus[size_t(k - sh[h])][h] = 0.0;
        plaus[size_t(k)][0] = fundamental;
        plaus[size_t(k - sh[1])][1] = octave;
        red[size_t(k)] = 3.0;
    };
    onlyTwoWeights(100, SHARING_MIN_WEIGHT_SUM, 0.0);                      // sum at the threshold: nothing shared
    onlyTwoWeights(103, std::nextafter(SHARING_MIN_WEIGHT_SUM, 1.0), 0.0); // just above
    onlyTwoWeights(106, 0.00006, 0.00004);                 // about the threshold, rounded
    onlyTwoWeights(109, 0.0, 0.0);                         // no weight
    onlyTwoWeights(112, 1e-310, 1.0);                      // a subnormal weight
    onlyTwoWeights(115, 1e20, 1.0);                        // a sum too large for the reciprocal
    onlyTwoWeights(118, 1.0, -0.0);                        // a weight of -0.0
    onlyTwoWeights(121, notANumber, 1.0);                  // NaN: nothing shared
    onlyTwoWeights(124, inf, 1.0);                         // infinity: NaN and 0 shares
    onlyTwoWeights(127, 2.0, -1.0);                        // a negative weight
    red[130] = notANumber;
    red[133] = inf;

    std::vector<COTStruct> expected;
    getOTProfileFromToneProfileMapOT(r.grid, r.grid, r.map, red, 1, plaus, expected, nullptr);
    COTRows plausRows, otRows;
    plausRows.fromStructs(plaus);
    for (Level level : cpuLevel::processorLevels()) {
        cpuLevel::Forced forced(level);
        r.sharing.share(red, plausRows, otRows);
        std::vector<COTStruct> got;
        otRows.toStructs(got);
        EXPECT_TRUE(sameBits(got, expected))
            << cpuLevel::name(level) << ", structure " << firstDifference(got, expected);
        for (int h = 0; h < COTStruct::NUM_OT; ++h)
            for (int j = nb; j < otRows.stride(); ++j)
                EXPECT_EQ(otRows.row(h)[j], 0.0) << "padding";
    }
}

TEST(RedSharingTest, IterationsSameBitsAsOnStructures)
{
    Reduced r;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> value(0.0, 20.0);
    std::vector<double> red(static_cast<size_t>(r.grid.numExtPitches), 0.0);
    for (size_t k = 0; k < red.size(); k += 1 + rng() % 4)
        red[k] = rng() % 5 ? value(rng) : 1e-7;

    std::vector<COTStruct> ot, plaus;
    getOTProfileFromToneProfile(r.grid, red, ot);
    r.filter.filter(ot, plaus);
    std::vector<std::vector<COTStruct>> expected;
    for (int it = 0; it < 9; ++it) {
        getOTProfileFromToneProfileMapOT(r.grid, r.grid, r.map, red, 1, plaus, ot, nullptr);
        r.filter.filter(ot, plaus);
        expected.push_back(plaus);
    }
    for (Level level : cpuLevel::processorLevels()) {
        cpuLevel::Forced forced(level);
        COTRows otRows, plausRows;
        r.sharing.start(red, otRows, plausRows);
        for (int it = 0; it < 9; ++it) {
            r.sharing.iterate(red, otRows, plausRows);
            std::vector<COTStruct> got;
            plausRows.toStructs(got);
            ASSERT_TRUE(sameBits(got, expected[size_t(it)]))
                << cpuLevel::name(level) << ", iteration " << it << ", structure "
                << firstDifference(got, expected[size_t(it)]);
        }
    }
}
