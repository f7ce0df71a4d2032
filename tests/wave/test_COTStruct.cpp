#include "wave/COTStruct.h"

#include "CArchive.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

COTStruct make(std::initializer_list<double> values)
{
    COTStruct s;
    s.clear();
    int k = 0;
    for (double v : values)
        s[k++] = v;
    return s;
}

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
    expectEq(COTStruct(), make({1}));
}

TEST(COTStructTest, NormalisationFallsBackToFundamental)
{
    // Lengths or sums at most 1e-4 have no direction: the pure fundamental instead of a division by 0.
    expectEq(norm(make({})), make({1}));
    expectEq(norm(make({5e-5, 5e-5})), make({1}));
    expectEq(normSum(make({})), make({1}));
    expectEq(normSum(make({1, -1})), make({1}));

    expectEq(norm(make({3, 4})), make({0.6, 0.8}));
    expectEq(normSum(make({3, 1})), make({0.75, 0.25}));
}

TEST(COTStructTest, ScalarMeasures)
{
    EXPECT_DOUBLE_EQ(getHomogeneity(make({1})), 0.0625);
    EXPECT_DOUBLE_EQ(getHomogeneity(make({})), 0.0625);
    EXPECT_DOUBLE_EQ(getHomogeneity(flat(0.3)), 1.0);
    EXPECT_DOUBLE_EQ(getNeighborhood(make({1})), 0.5);
    EXPECT_DOUBLE_EQ(getNeighborhood(flat(2)), 1.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(make({1}), 2), 1.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(make({0, 1}), 2), 0.1);
    EXPECT_DOUBLE_EQ(getTonePlausibility(make({1, 2}), 3), 2.0);
    EXPECT_DOUBLE_EQ(getTonePlausibility(make({1, 2}), 9), 0.0);
    EXPECT_DOUBLE_EQ(getMax(flat(-1)), 0.0);
    EXPECT_DOUBLE_EQ(getMin(make({1, -2})), -2.0);
    EXPECT_DOUBLE_EQ(abs(make({3, 4})), 5.0);
    EXPECT_DOUBLE_EQ(make({1, 2}) * make({3, 4}), 11.0);
}

TEST(COTStructTest, SmoothingAlongPartials)
{
    COTStruct nat;
    nat.setNat();
    COTStruct s = nat;
    s.smooth(0, 0, 0, false);
    expectEq(s, nat);
    s.smooth(0, 0, 0, true); // the only tap is the skipped centre
    expectEq(s, make({}));

    // Rectangle of three: the ends renormalise over the two partials that exist.
    COTStruct r = make({3, 0, 0});
    r.smooth(1, 0, 0, false);
    expectEq(r, make({1.5, 1, 0}));

    COTStruct m = make({3, 0, 0});
    m.smoothMin(1, 0, 0, false);
    expectEq(m, make({1.5, 0, 0}));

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
    s.fillFromOT(make({2.5, 1, 0, -1}));
    EXPECT_EQ(s.codes[0], 254);
    EXPECT_EQ(s.codes[1], 254);
    EXPECT_EQ(s.codes[2], 127);
    EXPECT_EQ(s.codes[3], 0);
}

TEST(COTStructTest, ArchiveIs128BytesBitExact)
{
    COTStruct s;
    s.setNat();
    s[5] = -1e-300;
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QDataStream ds(&buf);
        CArchive ar(&ds, true, true);
        s.serialize(ar);
    }
    EXPECT_EQ(bytes.size(), 128);
    COTStruct back = make({});
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QDataStream ds(&buf);
    CArchive ar(&ds, false, true);
    back.serialize(ar);
    EXPECT_EQ(std::memcmp(back.ot, s.ot, sizeof(s.ot)), 0);
}
