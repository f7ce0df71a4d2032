/*
 * Checks COTStruct, a fixed array of NUM_OT partial weights: the fallback to a pure fundamental
 * when near-zero input is normalised, scalar measures, smoothing along the partials, the one-byte
 * codes of COTStructS, and a bit-exact archive record of 128 bytes.
 */
#include "wave/COTStruct.h"

#include "../music/archiveTestTools.h"
#include "carpetTestSignals.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

using carpettest::makeOT;

namespace {

COTStruct flat(double v)
{
    COTStruct s;
    s.setAllOt(v);
    return s;
}

void expectEq(const COTStruct& a, const COTStruct& b)
{
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        EXPECT_DOUBLE_EQ(a[k], b[k]) << "partial index " << k;
}

} // namespace

TEST(COTStructTest, DefaultIsPureFundamental)
{
    expectEq(COTStruct(), makeOT({1}));
}

TEST(COTStructTest, NormalisationFallsBackToFundamental)
{
    // Lengths or sums at most 1e-4 have no direction: the pure fundamental instead of a division by 0.
    expectEq(norm(makeOT({})), makeOT({1}));
    // The length of {5e-5, 5e-5} is about 7.1e-5, under the 1e-4 limit.
    expectEq(norm(makeOT({5e-5, 5e-5})), makeOT({1}));
    expectEq(normSum(makeOT({})), makeOT({1}));
    // The sum 1 - 1 is 0.
    expectEq(normSum(makeOT({1, -1})), makeOT({1}));

    // Length 5 gives 3/5 and 4/5; in the next line the sum 4 gives 3/4 and 1/4.
    expectEq(norm(makeOT({3, 4})), makeOT({0.6, 0.8}));
    expectEq(normSum(makeOT({3, 1})), makeOT({0.75, 0.25}));
}

TEST(COTStructTest, ScalarMeasures)
{
    EXPECT_DOUBLE_EQ(getHomogeneity(makeOT({1})), 0.0625);
    EXPECT_DOUBLE_EQ(getHomogeneity(makeOT({})), 0.0625);
    EXPECT_DOUBLE_EQ(getHomogeneity(flat(0.3)), 1.0);
    EXPECT_DOUBLE_EQ(getNeighborhood(makeOT({1})), 0.5);
    EXPECT_DOUBLE_EQ(getNeighborhood(flat(2)), 1.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(makeOT({1}), 2), 1.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(makeOT({0, 1}), 2), 0.1);
    EXPECT_DOUBLE_EQ(getTonePlausibility(makeOT({1, 2}), 3), 2.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(makeOT({1, 2}), 9), 0.0);
    EXPECT_DOUBLE_EQ(getMax(flat(-1)), 0.0);
    EXPECT_DOUBLE_EQ(getMin(makeOT({1, -2})), -2.0);
    EXPECT_DOUBLE_EQ(abs(makeOT({3, 4})), 5.0);
    EXPECT_DOUBLE_EQ(makeOT({1, 2}) * makeOT({3, 4}), 11.0);
}

TEST(COTStructTest, SmoothingAlongPartials)
{
    COTStruct nat;
    nat.setNat();
    COTStruct s = nat;
    s.smooth(0, 0, 0, false);
    expectEq(s, nat);
    s.smooth(0, 0, 0, true); // the only tap is the skipped centre
    expectEq(s, makeOT({}));

    // Rectangle of three: the ends renormalise over the two partials that exist.
    COTStruct r = makeOT({3, 0, 0});
    r.smooth(1, 0, 0, false);
    // Index 0 averages 3 and 0 over two partials to 1.5; index 1 averages 3, 0 and 0 over three to
    // 1.
    expectEq(r, makeOT({1.5, 1, 0}));

    COTStruct m = makeOT({3, 0, 0});
    m.smoothMin(1, 0, 0, false);
    // smoothMin keeps 0 at index 1, where smooth gave 1.
    expectEq(m, makeOT({1.5, 0, 0}));

    // A window type the filter window does not know leaves the structure alone.
    COTStruct u = nat;
    u.smooth(2, 7, 1.0, false);
    expectEq(u, nat);
}

TEST(COTStructTest, CompactCodes)
{
    COTStructS def;
    EXPECT_EQ(def.codes[0], 254);
    for (int k = 1; k < COTStruct::NUM_OT; ++k)
        EXPECT_EQ(def.codes[k], 127);
    expectEq(def.getOT(), COTStruct());

    COTStructS s;
    // 2.5 gets the same top code 254 as 1, 0 gets the code 127, and -1 gets the code 0.
    s.fillFromOT(makeOT({2.5, 1, 0, -1}));
    EXPECT_EQ(s.codes[0], 254);
    EXPECT_EQ(s.codes[1], 254);
    EXPECT_EQ(s.codes[2], 127);
    EXPECT_EQ(s.codes[3], 0);
}

TEST(COTStructTest, ArchiveIs128BytesBitExact)
{
    COTStruct s;
    s.setNat();
    // A tiny negative value checks that doubles are stored bit for bit rather than rounded.
    s[5] = -1e-300;
    QByteArray bytes = storeRecord(s);
    EXPECT_EQ(bytes.size(), 128);
    // Loads into an all-zero structure, so every partial must come from the record.
    COTStruct back = makeOT({});
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(std::memcmp(back.ot, s.ot, sizeof(s.ot)), 0);
}
