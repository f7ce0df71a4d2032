/*
 * Checks that a RecogSel survives a round trip through CArchive over a QDataStream, and that bad
 * input is refused. store writes a selection into bytes; load reads them into an existing
 * selection and reports the archive's status. Tones and cursor come back, while user data and
 * markers not in force do not. Damaged or cut-short bytes leave the target unchanged, and a newer
 * version byte throws.
 */
#include "kernel/recogDoc/RecogSel.h"

#include "CArchive.h"

#include <QDataStream>

#include <gtest/gtest.h>

namespace {

QByteArray store(RecogSel sel)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    CArchive ar(&stream, true, true);
    sel.serialize(ar);
    return bytes;
}

// Damaged input gives false rather than an exception, but a newer version in byte 0 raises
// WrongVersionException, as the last test shows.
bool load(const QByteArray& bytes, RecogSel& sel)
{
    QDataStream stream(bytes);
    CArchive ar(&stream, false, true);
    sel.serialize(ar);
    return ar.isOk();
}

RecogSel toneSelection()
{
    RecogSel sel;
    sel.setTones({RecogSelTone(0, 1), RecogSelTone(0, 5), RecogSelTone(2, 0)});
    sel.cursorVoice = 2;
    sel.cursorTime = rational(5, 4);
    return sel;
}

TEST(RecogSelArchiveTest, ToneSelectionReadsBackWithoutUserData)
{
    RecogSel stored = toneSelection();
    stored.markers = {4, 7}; // not in force: neither stored nor compared
    stored.userData = 3;
    RecogSel loaded;
    loaded.userData = 9;
    ASSERT_TRUE(load(store(stored), loaded));
    EXPECT_TRUE(loaded.isTones());
    EXPECT_EQ(loaded.tones, toneSelection().tones);
    EXPECT_TRUE(loaded.markers.isEmpty());
    EXPECT_FALSE(loaded.userData.isValid());
    EXPECT_EQ(loaded, toneSelection());
    EXPECT_NE(loaded, stored); // the user data differs
}

TEST(RecogSelArchiveTest, EmptyListSelectsNothingButKeepsTheOldOne)
{
    RecogSel sel = toneSelection();
    sel.setTones({});
    EXPECT_TRUE(sel.isNone());
    EXPECT_EQ(sel.tones.size(), 3);
    RecogSel fresh;
    fresh.cursorVoice = 2;
    fresh.cursorTime = rational(5, 4);
    EXPECT_EQ(sel, fresh);
}

TEST(RecogSelArchiveTest, DamagedSelectionsAreRefused)
{
    RecogSel unsorted;
    unsorted.setBeatMarkers({3, 1});
    RecogSel noDenominator = toneSelection();
    QByteArray zeroDenominator = store(noDenominator);
    // The final four bytes are replaced by zeros, which loading must refuse.
    zeroDenominator.chop(4);
    zeroDenominator.append(QByteArray(4, '\0'));
    QByteArray unknownKind = store(RecogSel());
    unknownKind[4] = 7;
    const QByteArray cases[] = {store(unsorted), zeroDenominator, unknownKind, store(toneSelection()).left(20)};
    for (const QByteArray& bytes : cases) {
        RecogSel sel = toneSelection();
        EXPECT_FALSE(load(bytes, sel));
        // A refused load must not have overwritten any part of the earlier selection.
        EXPECT_EQ(sel, toneSelection());
    }

    QByteArray newer = store(toneSelection());
    newer[0] = 2;
    RecogSel sel;
    EXPECT_THROW(load(newer, sel), WrongVersionException);
}

} // namespace
