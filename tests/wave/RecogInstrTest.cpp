/*
 * Tests the free functions on instrument sets, where bit i of an int stands for instrument i (0
 * piano, 1 wind). It also tests RecogInstr's names, identifiers, colours and importance order, and
 * the archive form of a set.
 */
#include "wave/RecogInstr.h"

#include "CArchive.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(RecogInstrSets, SetFunctions)
{
    // With both families in the set, wind comes first; an empty set gives -1.
    EXPECT_EQ(mostImportantInstr(3), RecogInstr::Wind);
    EXPECT_EQ(mostImportantInstr(1), RecogInstr::Piano);
    EXPECT_EQ(mostImportantInstr(2), RecogInstr::Wind);
    EXPECT_EQ(mostImportantInstr(0), -1);
    EXPECT_EQ(instrCount(3), 2);
    EXPECT_EQ(instrCount(2), 1);
    EXPECT_EQ(instrCount(0), 0);
    // Duplicates collapse, so {1, 1} is just bit 1.
    EXPECT_EQ(makeInstrSet({1, 1}), 2);
    EXPECT_EQ(makeInstrSet({}), 0);
    EXPECT_EQ(makeInstrSet({0, 1}), 3);
    EXPECT_EQ(allInstrs(), 3);
    EXPECT_EQ(allInstrsAsVec(), std::vector<int>({0, 1}));

    std::vector<int> ids = {7};
    // The vector's contents are replaced, so the earlier 7 is gone.
    instrSetToVec(3, ids);
    EXPECT_EQ(ids, std::vector<int>({0, 1}));
    instrSetToVec(2, ids);
    EXPECT_EQ(ids, std::vector<int>({1}));
    // Bits beyond the two families name no instrument.
    instrSetToVec(4, ids);
    EXPECT_TRUE(ids.empty());
}

TEST(RecogInstrSets, NamesIdentifiersAndColours)
{
    EXPECT_EQ(RecogInstr::instrToString(0), QString("Klavier"));
    EXPECT_EQ(RecogInstr::instrToString(1), QString::fromUtf8("Bläser"));
    EXPECT_TRUE(RecogInstr::instrToString(2).isEmpty());
    EXPECT_EQ(RecogInstr::instrToId(0), QString("PIANO"));
    EXPECT_EQ(RecogInstr::instrToId(1), QString("WIND"));
    EXPECT_TRUE(RecogInstr::instrToId(-1).isEmpty());

    EXPECT_EQ(RecogInstr::instrFromId("PIANO"), 0);
    EXPECT_EQ(RecogInstr::instrFromId("WIND"), 1);
    // An unknown or empty identifier falls back to 0, the piano.
    EXPECT_EQ(RecogInstr::instrFromId("STRINGS"), 0);
    EXPECT_EQ(RecogInstr::instrFromId(""), 0);

    EXPECT_EQ(RecogInstr::colorForInstr(0), QColor(0, 128, 255));
    EXPECT_EQ(RecogInstr::colorForInstr(1), QColor(255, 0, 0));
    // An index that is not a family gets black.
    EXPECT_EQ(RecogInstr::colorForInstr(5), QColor(0, 0, 0));

    // Importance rank 0 is the wind and rank 1 the piano, matching mostImportantInstr.
    EXPECT_EQ(RecogInstr::instrOfImportance(0), 1);
    EXPECT_EQ(RecogInstr::instrOfImportance(1), 0);
    std::vector<int> similar = {1};
    // The result is cleared even when it had entries before.
    RecogInstr::getSimilarInstrs(0, similar);
    EXPECT_TRUE(similar.empty());
}

TEST(RecogInstrSets, SetArchiveFormIsOneInt32)
{
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QDataStream ds(&buf);
        CArchive ar(&ds, true, true);
        int set = 3;
        serializeInstrSet(ar, set);
    }
    // The set is stored as one 32-bit int, least significant byte first.
    EXPECT_EQ(bytes, QByteArray("\x03\x00\x00\x00", 4));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QDataStream ds(&buf);
    CArchive ar(&ds, false, true);
    int set = 0;
    serializeInstrSet(ar, set);
    EXPECT_EQ(set, 3);
}
