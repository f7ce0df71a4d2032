/*
 * Tests CToneTable, which keeps one row of tone elements per frame. The elements of one note are
 * linked from frame to frame through the prevInd and nextInd column indices and share a CNote that
 * holds the note's attributes. addNote inserts a chain and returns the column of its first
 * element, and checkLinks is called after each edit to confirm that the links still agree. The
 * tests cover walking a chain, reading and writing per-frame pitch, amplitude and overtone tracks,
 * editing MIDI and profile areas, splitting, duplicating and deleting notes, and the archive forms
 * of notes, whole tables and single frames. They also check that damaged or forged input is
 * refused without changing the target.
 */
#include "wave/CToneTable.h"

#include "CArchive.h"
#include "tests/music/archiveTestTools.h"
#include "valueCodes.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <limits>

namespace {

// Appends a note of `length` frames from `row`; each used profile is present with amplitude
// `ampl` on both channels. Returns the column of its first element.
int addNote(CToneTable& t, int row, int length, std::vector<int> profiles = {}, double ampl = 0.5)
{
    CNote* note = t.createNote();
    // There is one element per frame, each pointing to the new note, and each listed profile gets
    // the same encoded amplitude on channels 0 and 1.
    std::vector<CToneElement> chain(static_cast<size_t>(length));
    for (CToneElement& e : chain) {
        e.note = note;
        for (int p : profiles) {
            e.profAmpl[p][0] = e.profAmpl[p][1] = realc8::encode(ampl);
        }
    }
    // The profiles are marked as used on the note as well as filled in on its elements.
    for (int p : profiles)
        note->profUsed[p] = true;
    int col = -1;
    // insertNote chooses the column in the first row and writes it to col.
    t.insertNote(chain, row, col);
    return col;
}

// Frame rows covered by the note through (row, col), start to end.
std::vector<int> noteRows(const CToneTable& t, int row, int col)
{
    CNoteArea a;
    // getNoteArea gives the first and last frame of the whole chain, whatever its MIDI or profile
    // areas are.
    t.getNoteArea(row, col, a);
    std::vector<int> rows;
    for (int r = a.startRow; r <= a.endRow; ++r)
        rows.push_back(r);
    return rows;
}

template <class Load>
bool loadBytes(QByteArray bytes, Load load)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    CArchive ar(&stream, false, true);
    // Returns the archive's state after load has run, so a refused read shows up as false.
    load(ar);
    return ar.isOk();
}

} // namespace

// ---- navigation ----

TEST(CToneTableNavigation, OneElementNoteIsItsOwnStartAndEnd)
{
    CToneTable t;
    t.setNumSamples(3);
    const int col = addNote(t, 1, 1);
    EXPECT_EQ(t.getNoteLength(1, col), 1);
    EXPECT_TRUE(t.isMidiStart(1, col));
    EXPECT_TRUE(t.isMidiEnd(1, col));
    t.getElement(1, col).midi = false;
    EXPECT_FALSE(t.isMidiStart(1, col));
    EXPECT_FALSE(t.isMidiEnd(1, col));
}

TEST(CToneTableNavigation, ChainsAcrossFramesWithOtherNotes)
{
    CToneTable t;
    t.setNumSamples(8);
    addNote(t, 0, 3);                // occupies column 0 in frames 0..2
    addNote(t, 3, 2);                // column 0 in frames 3..4
    const int col = addNote(t, 1, 6); // frames 1..6: column 1 in 1..4, column 0 in 5..6
    ASSERT_TRUE(t.checkLinks());

    std::vector<int> inds;
    // getNoteIndsY lists the column of every frame of the note from its start: column 1 in frames
    // 1..4, where the first two notes hold column 0, and column 0 in frames 5..6.
    t.getNoteIndsY(1, col, inds);
    EXPECT_EQ(inds, (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(t.getNoteLength(3, 1), 4);
    int r = 0, c = 0;
    t.getNoteStart(5, 0, r, c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 1));
    t.getNoteEnd(2, 1, r, c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(6, 0));
    // getNoteIndY follows the chain from (row, col) to another frame and gives -1 for frames
    // outside the note, here frame 7 after its end and frame 0 before its start.
    EXPECT_EQ(t.getNoteIndY(1, 1, 6), 0);
    EXPECT_EQ(t.getNoteIndY(6, 0, 4), 1);
    EXPECT_EQ(t.getNoteIndY(1, 1, 7), -1);
    EXPECT_EQ(t.getNoteIndY(1, 1, 0), -1);

    // Left windows run backward from the given frame, so frames 5, 4, 3 give 0, 1, 1. When fewer
    // frames exist than asked for, false is returned together with the columns that do exist, here
    // those of frames 2 and 1.
    EXPECT_TRUE(t.getNoteIndsYLeft(5, 0, 3, inds));
    EXPECT_EQ(inds, (std::vector<int>{0, 1, 1}));
    EXPECT_FALSE(t.getNoteIndsYLeft(2, 1, 4, inds));
    EXPECT_EQ(inds, (std::vector<int>{1, 1}));
    // Right windows run forward, so frames 4, 5, 6 give 1, 0, 0; from frame 5 only frames 5 and 6
    // remain.
    EXPECT_TRUE(t.getNoteIndsYRight(4, 1, 3, inds));
    EXPECT_EQ(inds, (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(t.getNoteIndsYRight(5, 0, 3, inds));
    EXPECT_EQ(inds, (std::vector<int>{0, 0}));
}

TEST(CToneTableNavigation, LeftRightWindowNeedsRoomOnBothSides)
{
    CToneTable t;
    t.setNumSamples(6);
    const int col = addNote(t, 1, 4); // frames 1..4
    std::vector<int> inds;
    // One frame before frame 2 and two after it cover frames 1..4, the whole note. Any window that
    // reaches past either end fails and empties the list.
    EXPECT_TRUE(t.getNoteIndsYLR(2, col, 1, 2, inds));
    EXPECT_EQ(inds.size(), 4u);
    EXPECT_FALSE(t.getNoteIndsYLR(2, col, 2, 0, inds)); // only one frame before
    EXPECT_TRUE(inds.empty());
    EXPECT_FALSE(t.getNoteIndsYLR(2, col, 0, 3, inds)); // only two frames after
    EXPECT_TRUE(inds.empty());
}

TEST(CToneTableNavigation, MidiAndProfileAreasAreTheFirstRun)
{
    CToneTable t;
    t.setNumSamples(10);
    const int col = addNote(t, 0, 8, {2});
    // MIDI is off in frames 0, 1, 6 and 7, which leaves one run, 2..5. Profile 2 is absent in
    // frames 0, 4, 5 and 6, which leaves the runs 1..3 and 7, and the area reports the first of
    // them.
    for (int r : {0, 1, 6, 7})
        t.getElement(r, col).midi = false;
    for (int r : {0, 4, 5, 6})
        t.getElement(r, col).setAbsent(2);

    CNoteArea midi;
    t.getNoteMidiArea(0, col, midi);
    EXPECT_EQ(midi.startRow, 2);
    EXPECT_EQ(midi.endRow, 5);
    CNoteArea prof;
    t.getNoteProfileArea(0, col, 2, prof);
    EXPECT_EQ(prof.startRow, 1);
    EXPECT_EQ(prof.endRow, 3);
    // The lone present frame 7 is both the start and the end of its profile run.
    EXPECT_TRUE(t.isProfileStart(7, col, 2));
    EXPECT_TRUE(t.isProfileEnd(7, col, 2));
    EXPECT_FALSE(t.isProfileStart(2, col, 3)); // slot 3 is not used by the note

    for (int r = 0; r < 8; ++r)
        t.getElement(r, col).midi = false;
    // With no MIDI frame left the area is not written at all, so the marker value 42 stays.
    CNoteArea untouched;
    untouched.startRow = 42;
    t.getNoteMidiArea(0, col, untouched);
    EXPECT_EQ(untouched.startRow, 42);

    // Slot 0 is not used by this note, and asking for its area ends the program with code 1.
    EXPECT_EXIT(t.getNoteProfileArea(0, col, 0, prof), ::testing::ExitedWithCode(1),
                "CToneTable::getNoteProfileArea - Invalid wave profile");
}

TEST(CToneTableNavigation, ProfileAreaIndexMapsByRelativePosition)
{
    CNoteArea src, dst;
    src.startRow = 10;
    src.endRow = 20;
    dst.startRow = 100;
    dst.endRow = 120;
    // Rows map by relative position: 15 lies halfway through 10..20, so it maps halfway through
    // 100..120, to 110.
    EXPECT_EQ(CToneTable::getSrcProfileInd(dst, src, 10), 100);
    EXPECT_EQ(CToneTable::getSrcProfileInd(dst, src, 15), 110);
    EXPECT_EQ(CToneTable::getSrcProfileInd(dst, src, 20), 120);
}

// ---- profile tracks ----

TEST(CToneTableTracks, PitchesAreClampedToTheCodeRange)
{
    CToneTable t;
    t.setNumSamples(5);
    const int col = addNote(t, 0, 5, {0});
    // Pitches are stored as codes from 0 to 65534, with 0 at 32767 and a range of ±150, so 200 and
    // −200 clamp to the ends. One code step is 300/65534 ≈ 0.0046, which is the tolerance allowed
    // for 12.5.
    t.setNotePitches(0, col, 0, {200.0, -200.0, 0.0, 12.5});
    EXPECT_EQ(t.getElement(0, col).profPitch[0], 65534);
    EXPECT_EQ(t.getElement(1, col).profPitch[0], 0);
    EXPECT_EQ(t.getElement(2, col).profPitch[0], 32767);
    std::vector<double> pitches;
    // Reading up to frame 3 gives the four frames 0..3.
    t.getNotePitches(0, col, 3, 0, pitches);
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_EQ(pitches[0], 150.0);
    EXPECT_EQ(pitches[1], -150.0);
    EXPECT_EQ(pitches[2], 0.0);
    EXPECT_NEAR(pitches[3], 12.5, 300.0 / 65534);
}

TEST(CToneTableTracks, WritingStopsAtTheChainEnd)
{
    CToneTable t;
    t.setNumSamples(6);
    const int col = addNote(t, 0, 2, {1});
    // The second note starts at frame 2, directly after the first note ends.
    const int other = addNote(t, 2, 3, {1}, 0.25);
    // Four values are given to a two-frame note, so only two are written, and the other note keeps
    // its 0.25 when read up to frame 5.
    t.setNoteAmpls(0, col, 1, 0, {1.0, 1.0, 1.0, 1.0});
    std::vector<double> ampl;
    t.getNoteAmpls(2, other, 5, 1, 0, ampl);
    // The expected value goes through encode and decode because amplitudes are stored as one-byte
    // codes.
    EXPECT_EQ(ampl, std::vector<double>(3, realc8::decode(realc8::encode(0.25))));
    t.getNoteAmpls(0, col, 5, 1, 0, ampl);
    EXPECT_EQ(ampl, std::vector<double>(2, 1.0));
}

TEST(CToneTableTracks, ChannelMeanDependsOnTheChannelCount)
{
    CToneTable t;
    t.setNumSamples(2);
    const int col = addNote(t, 0, 2, {0});
    t.setNoteAmpls(0, col, 0, 0, {1.0, 1.0});
    t.setNoteAmpls(0, col, 0, 1, {0.0, 0.0});
    std::vector<double> ampl;
    // Channel -1 asks for the mean. With the table's single channel that is channel 0 alone, 1.0;
    // after setNumChan(2) it is (1.0 + 0.0)/2 = 0.5.
    t.getNoteAmpls(0, col, 1, 0, -1, ampl);
    EXPECT_EQ(ampl, std::vector<double>(2, 1.0));
    t.setNumChan(2);
    t.getNoteAmpls(0, col, 1, 0, -1, ampl);
    EXPECT_EQ(ampl, std::vector<double>(2, 0.5));
    EXPECT_EXIT(t.setNumChan(3), ::testing::ExitedWithCode(1),
                "CToneTable::setNumChan - Invalid channel count");
}

TEST(CToneTableTracks, OvertoneStructuresRoundTripThroughCodes)
{
    CToneTable t;
    t.setNumSamples(3);
    const int col = addNote(t, 0, 3, {4});
    std::vector<COTStruct> ots;
    t.getNoteOts(0, col, 2, 4, ots);
    ASSERT_EQ(ots.size(), 3u);
    EXPECT_EQ(ots[0][0], 1.0); // a new element holds the pure fundamental
    EXPECT_EQ(ots[0][1], 0.0);
    COTStruct nat;
    nat.setNat();
    // setNoteOts starts at frame 1 and writes one structure, so frames 0 and 2 keep the pure
    // fundamental. The natural structure's second entry comes back near 0.5 after the code round
    // trip.
    t.setNoteOts(1, t.getNoteIndY(0, col, 1), 4, {nat});
    t.getNoteOts(0, col, 2, 4, ots);
    EXPECT_EQ(ots[1][0], 1.0);
    EXPECT_NEAR(ots[1][1], 0.5, 0.02);
    EXPECT_EQ(ots[2][1], 0.0);
}

TEST(CToneElementChannels, ConversionOfPresentUsedProfiles)
{
    const unsigned char a = realc8::encode(0.8);
    const unsigned char b = realc8::encode(0.2);
    struct Case
    {
        bool toStereo;
        int mode;
        unsigned char ch0, ch1;
    };
    // Conversion into stereo: mode 0 copies channel 0 to both sides, modes 1 and 2 keep it on one
    // side and put 127 on the other, and mode 7 keeps both. Conversion into mono, for modes 0 to
    // 3: only channel 0 changes, becoming the mean, channel 0, channel 1 or the difference.
    const Case cases[] = {
        {true, 0, a, a},   {true, 1, a, 127}, {true, 2, 127, a}, {true, 7, a, b},
        {false, 0, realc8::encode(0.5 * (realc8::decode(a) + realc8::decode(b))), b},
        {false, 1, a, b},  {false, 2, b, b},
        {false, 3, realc8::encode(realc8::decode(a) - realc8::decode(b)), b},
    };
    CToneTable t;
    CNote* note = t.createNote();
    // Slots 0 and 1 are used and slot 2 is not; slot 1 is then made absent on each element, so
    // only slot 0 may change.
    note->profUsed[0] = note->profUsed[1] = true;
    for (const Case& k : cases) {
        CToneElement e;
        e.note = note;
        for (int p : {0, 1, 2}) {
            e.profAmpl[p][0] = a;
            e.profAmpl[p][1] = b;
        }
        e.setAbsent(1);
        if (k.toStereo)
            e.switchMoToSt(k.mode);
        else
            e.switchStToMo(k.mode);
        SCOPED_TRACE(testing::Message() << "stereo " << k.toStereo << " mode " << k.mode);
        EXPECT_EQ(e.profAmpl[0][0], k.ch0);
        EXPECT_EQ(e.profAmpl[0][1], k.ch1);
        EXPECT_EQ(e.profAmpl[1][1], b); // absent slot unchanged
        EXPECT_EQ(e.profAmpl[2][0], a); // unused slot unchanged
        EXPECT_EQ(e.profAmpl[2][1], b);
    }
}

// ---- editing ----

TEST(CToneTableEdit, DeletingColumnZeroRenumbersAndKeepsLinks)
{
    CToneTable t;
    t.setNumSamples(3);
    for (int i = 0; i < 5; ++i)
        addNote(t, 0, 3);
    // Each area lists start row, start column, end row and end column, and the deletion must
    // renumber any of them that point into frame 1 above the deleted column.
    CToneTable::Areas areas(3);
    areas[0] = {0, 4, 1, 3};  // ends at column 3 of frame 1
    areas[1] = {1, 0, 2, 0};  // starts at the deleted column: stays
    areas[2] = {0, 2, 0, 2};  // another frame: stays
    CNote* movedNote = t.getElement(1, 1).note;

    // Frame 1 loses column 0, so columns 1..4 become 0..3. The first area's end moves from 3 to 2,
    // while its start in frame 0, the area starting at the deleted column and the area in frame 0
    // all stay.
    t.deleteNoteElement(1, 0, &areas);
    // The caller of a single deletion relinks the removed element's neighbours.
    t.getElement(0, 0).nextInd = -1;
    t.getElement(2, 0).prevInd = -1;

    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(t.getSample(1).getNumTones(), 4);
    EXPECT_EQ(t.getElement(1, 0).note, movedNote);
    // The note that held column 1 in frame 1 now sits in column 0, and its neighbours in frames 0
    // and 2 point there.
    EXPECT_EQ(t.getElement(0, 1).nextInd, 0);
    EXPECT_EQ(t.getElement(2, 1).prevInd, 0);
    EXPECT_EQ(areas[0].endCol, 2);
    EXPECT_EQ(areas[0].startCol, 4);
    EXPECT_EQ(areas[1].startCol, 0);
    EXPECT_EQ(areas[2].startCol, 2);
}

TEST(CToneTableEdit, DeletingTheRestOfANoteEndsItsFirstPart)
{
    CToneTable t;
    t.setNumSamples(6);
    addNote(t, 0, 6);
    const int col = addNote(t, 0, 6);
    // Deleting from frame 3 removes frames 3..5 of the second note, while the first note keeps all
    // six of its frames.
    t.deleteNote(3, t.getNoteIndY(0, col, 3));
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(t.getNoteLength(0, col), 3);
    EXPECT_EQ(t.getSample(4).getNumTones(), 1);
    EXPECT_EQ(t.getNoteLength(0, 0), 6);
}

TEST(CToneTableEdit, DuplicateCopiesAttributesIntoANewNote)
{
    CToneTable t;
    t.setNumSamples(4);
    const int col = addNote(t, 1, 3, {0, 5});
    CNote* original = t.getElement(1, col).note;
    // A tag and a level are set so that the copy can be checked for them.
    original->tag = 9;
    original->levels[0] = 2.5;
    int copyCol = -1;
    // The copy is a new chain with its own CNote whose toneTable points back to this table, and it
    // has the same three frames and the same used profiles.
    t.duplicateNote(1, col, copyCol);
    ASSERT_NE(copyCol, col);
    EXPECT_TRUE(t.checkLinks());
    CNote* copy = t.getElement(1, copyCol).note;
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->tag, 9);
    EXPECT_EQ(copy->levels[0], 2.5);
    EXPECT_TRUE(copy->profUsed[0] && copy->profUsed[5]);
    EXPECT_EQ(copy->toneTable, &t);
    EXPECT_EQ(t.getNoteLength(1, copyCol), 3);
    EXPECT_EQ(t.getElement(3, t.getNoteIndY(1, copyCol, 3)).note, copy);
}

TEST(CToneTableEdit, MidiAreaExtendedBeforeTheStartPrependsEmptyElements)
{
    CToneTable t;
    t.setNumSamples(10);
    addNote(t, 0, 10); // another note in every frame
    const int col = addNote(t, 4, 3, {1});
    int r = 0, c = 0;
    // The MIDI area 2..6 reaches two frames before the note's start at 4, so two elements are
    // prepended. The note's first element changes, and the new start is returned in r and c.
    t.changeNoteMidiArea(4, col, 2, 6, r, c);
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(r, 2);
    EXPECT_EQ(noteRows(t, r, c), (std::vector<int>{2, 3, 4, 5, 6}));
    for (int row : {2, 3}) {
        const CToneElement& e = t.getElement(row, t.getNoteIndY(r, c, row));
        EXPECT_TRUE(e.midi);
        EXPECT_EQ(e.note, t.getElement(4, col).note);
        // No profile is present on the prepended elements.
        for (int p = 0; p < CNote::NUM_PROF; ++p)
            EXPECT_FALSE(e.isPresent(p));
    }
}

TEST(CToneTableEdit, MidiAreaShrinkCompactsEmptyEnds)
{
    CToneTable t;
    t.setNumSamples(12);
    const int col = addNote(t, 0, 10, {3});
    int unused = 0;
    // Profile 3 is first limited to frames 2..5. The MIDI area 4..8 then keeps frames 2..8,
    // because frames 2 and 3 still carry the profile, and drops frames 0, 1 and 9, which carry
    // neither.
    t.changeNoteProfileArea(0, col, 3, 2, 5, unused, unused); // profile on 2..5
    int r = 0, c = 0;
    t.changeNoteMidiArea(0, col, 4, 8, r, c);
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(noteRows(t, r, c), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(t.getElement(2, c).midi);

    // Beyond the last frame the area is cut at the table's end.
    t.changeNoteMidiArea(r, c, 4, 20, r, c);
    EXPECT_EQ(noteRows(t, r, c).back(), 11);
    EXPECT_TRUE(t.checkLinks());
}

TEST(CToneTableEdit, EmptyingANoteLeavesItWhole)
{
    CToneTable t;
    t.setNumSamples(6);
    const int col = addNote(t, 1, 4);
    int r = 0, c = 0;
    // An area from 3 to 2 is empty; with no profile to keep either, the note is left as it was
    // instead of being removed.
    t.changeNoteMidiArea(1, col, 3, 2, r, c); // empty MIDI area, no profiles
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, col));
    EXPECT_EQ(t.getNoteLength(1, col), 4);
    EXPECT_TRUE(t.checkLinks());
}

TEST(CToneTableEdit, ProfileAreaSetAndDeleted)
{
    CToneTable t;
    t.setNumSamples(10);
    const int col = addNote(t, 3, 3); // MIDI on 3..5, no profiles
    CToneTable::Areas areas(1);
    const int other = addNote(t, 0, 10);
    // Tracks the other note's element in frame 8, so that its column is updated as this note's
    // elements come and go.
    areas[0] = {8, other, 8, other};
    int r = 0, c = 0;
    // Profile 2 on frames 1..8 extends the note from 3..5 to 1..8, and the added elements hold the
    // profile as present with amplitude 0.
    t.changeNoteProfileArea(3, col, 2, 1, 8, r, c, &areas);
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(noteRows(t, r, c), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<double> ampl;
    t.getNoteAmpls(r, c, 8, 2, 0, ampl);
    EXPECT_EQ(ampl, std::vector<double>(8, 0.0)); // present and silent
    CNoteArea prof;
    t.getNoteProfileArea(r, c, 2, prof);
    EXPECT_EQ(prof.startRow, 1);
    EXPECT_EQ(prof.endRow, 8);

    // Deleting the profile area shrinks the note back to its MIDI frames 3..5 and marks slot 2 as
    // unused.
    t.deleteNoteProfileArea(r, c, 2, r, c, &areas);
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(noteRows(t, r, c), (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(t.getElement(r, c).note->profUsed[2]);
    // The other note's end in frame 8 moved down when this note left that frame.
    EXPECT_EQ(areas[0].startCol, 0);
    EXPECT_EQ(t.getElement(8, areas[0].startCol).nextInd, 0);
}

TEST(CToneTableEdit, SplitDistributesProfilesByArea)
{
    CToneTable t;
    t.setNumSamples(10);
    const int col = addNote(t, 0, 10, {0, 1, 2, 3});
    int r = 0, c = col;
    // Profile 0 covers frames 0..3, profile 1 covers 6..9 and profile 2 covers 2..8; the split at
    // frame 5 gives the parts 0..4 and 5..9.
    t.changeNoteProfileArea(r, c, 0, 0, 3, r, c);  // before the split only
    t.changeNoteProfileArea(r, c, 1, 6, 9, r, c);  // after only
    t.changeNoteProfileArea(r, c, 2, 2, 8, r, c);  // across
    for (int row = 0; row < 10; ++row)             // used but never present
        t.getElement(row, t.getNoteIndY(r, c, row)).setAbsent(3);
    CNote* first = t.getElement(r, c).note;
    first->tag = 7;

    int secondCol = -1;
    ASSERT_TRUE(t.splitNote(r, c, 5, secondCol));
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(t.getNoteLength(0, c), 5);
    EXPECT_EQ(t.getNoteLength(5, secondCol), 5);
    CNote* second = t.getElement(5, secondCol).note;
    ASSERT_NE(second, first);
    EXPECT_EQ(t.getElement(9, t.getNoteIndY(5, secondCol, 9)).note, second);
    EXPECT_EQ(second->tag, 7);
    // A slot present only before the split stays used on the first part, one present only after it
    // on the second, and one present across it on both. Slot 3, used but never present, stays used
    // on both parts.
    const bool firstUsed[] = {true, false, true, true, false, false};
    const bool secondUsed[] = {false, true, true, true, false, false};
    for (int p = 0; p < CNote::NUM_PROF; ++p) {
        EXPECT_EQ(first->profUsed[p], firstUsed[p]) << p;
        EXPECT_EQ(second->profUsed[p], secondUsed[p]) << p;
    }

    // Frame 0 would leave the first part empty, and frames 5 and 10 lie outside it now that it
    // ends at frame 4; each refusal sets secondCol to -1.
    for (int splitRow : {0, 5, 10}) // not inside the first part
        EXPECT_FALSE(t.splitNote(0, c, splitRow, secondCol));
    EXPECT_EQ(secondCol, -1);
}

TEST(CToneTableEdit, ShrinkingTheTableEndsNotesAtTheNewLastFrame)
{
    CToneTable t;
    t.setNumSamples(8);
    const int col = addNote(t, 2, 6);
    // Shrinking to 5 frames cuts the note that starts at frame 2 to frames 2..4, and a negative
    // count gives a table with no frames.
    t.setNumSamples(5);
    EXPECT_TRUE(t.checkLinks());
    EXPECT_EQ(t.getNoteLength(2, col), 3);
    t.setNumSamples(-3);
    EXPECT_EQ(t.getNumSamples(), 0);
}

// ---- note attributes ----

TEST(CNoteArchive, DefaultsAndRoundTrip)
{
    CToneTable t;
    CNote note(&t);
    // A new note uses the global quantisation marker, uses the lowest float (the same value
    // invalidateAttr writes) for its cached attributes, and holds 127 in its overtone codes.
    EXPECT_EQ(note.quant.raster, CQuantSettings::GLOBAL_BYTE);
    EXPECT_EQ(note.attrValues[0], std::numeric_limits<float>::lowest());
    EXPECT_EQ(note.attrOt.codes[0], 127);

    note.tag = 3;
    note.profUsed[0] = note.profUsed[5] = true;
    note.levels[1] = -1.25;
    note.byteParams[1] = 99;
    note.quant = CQuantSettings();
    note.shortParam = -7;
    note.attrOt.codes[4] = 200;
    note.attrValues[1] = 3.5f;
    const QByteArray bytes = storeRecord(note);
    // Each note record has the fixed size of 59 bytes.
    EXPECT_EQ(bytes.size(), CNote::getSerializeSize());
    EXPECT_EQ(bytes.size(), 59);

    CNote back(&t);
    ASSERT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back.tag, 3);
    EXPECT_EQ(back.getProfileCount(), 2);
    EXPECT_TRUE(back.profUsed[5]);
    EXPECT_EQ(back.levels[1], -1.25);
    EXPECT_EQ(back.byteParams[1], 99);
    EXPECT_EQ(back.quant, CQuantSettings());
    EXPECT_EQ(back.shortParam, -7);
    EXPECT_EQ(back.attrOt.codes[4], 200);
    EXPECT_EQ(back.attrValues[1], 3.5f);

    // invalidateAttr(2) leaves the attribute at index 1 alone, while invalidateAttr(1) resets it
    // to the lowest float and resets the overtone codes to 127.
    back.invalidateAttr(2);
    EXPECT_EQ(back.attrValues[1], 3.5f);
    back.invalidateAttr(1);
    EXPECT_EQ(back.attrValues[1], std::numeric_limits<float>::lowest());
    EXPECT_EQ(back.attrOt.codes[4], 127);
}

TEST(CNoteArchive, OlderVersionsLoadWithGlobalQuantisation)
{
    CToneTable t;
    CNote source(&t);
    source.quant = CQuantSettings();
    source.shortParam = 5;
    source.attrValues[0] = 1.0f;
    const QByteArray current = storeRecord(source);

    // Version 3: same layout, the triplet choice becomes global.
    QByteArray v3 = current;
    // A record starts with its version as a little-endian 32-bit integer, so a version is forged
    // by overwriting the first four bytes.
    qToLittleEndian<qint32>(3, v3.data());
    CNote n3(&t);
    ASSERT_TRUE(loadRecord(v3, n3));
    EXPECT_EQ(n3.quant.raster, CQuantSettings().raster);
    EXPECT_EQ(n3.quant.triplet, CQuantSettings::GLOBAL_BYTE);
    EXPECT_EQ(n3.shortParam, 5);

    // Version 2: no quantisation and no short parameter.
    QByteArray v2 = current.left(24) + current.mid(24 + 11);
    // A version 2 record is the current one without the 11 bytes after offset 24, which hold the
    // quantisation and the short parameter.
    qToLittleEndian<qint32>(2, v2.data());
    CNote n2(&t);
    // The values set before loading show that fields a version lacks are reset to their defaults,
    // not kept.
    n2.shortParam = 9;
    n2.quant = CQuantSettings();
    ASSERT_TRUE(loadRecord(v2, n2));
    EXPECT_EQ(n2.quant.raster, CQuantSettings::GLOBAL_BYTE);
    EXPECT_EQ(n2.quant.minChordTimeMs, CQuantSettings::GLOBAL_SHORT);
    EXPECT_EQ(n2.shortParam, 0);
    EXPECT_EQ(n2.attrValues[0], 1.0f);

    // Version 1: no cached attributes either.
    QByteArray v1 = v2.left(24);
    qToLittleEndian<qint32>(1, v1.data());
    CNote n1(&t);
    n1.attrValues[0] = 2.0f;
    ASSERT_TRUE(loadRecord(v1, n1));
    EXPECT_EQ(n1.attrValues[0], std::numeric_limits<float>::lowest());

    QByteArray v5 = current;
    qToLittleEndian<qint32>(5, v5.data());
    CNote n5(&t);
    // Version 5 throws WrongVersionException instead of making the load return false.
    EXPECT_THROW(loadRecord(v5, n5), WrongVersionException);
}

// ---- table archive ----

namespace {

// Two channels; three notes, the first one with two profiles, the last with a profile
// reaching beyond its MIDI area.
void fillExample(CToneTable& t)
{
    t.setNumChan(2);
    t.setNumSamples(12);
    int r = 0, c = 0;
    // The first note covers frames 0..4 with profiles 0 and 3 at 0.4, the second fills all 12
    // frames, and the third has MIDI on 4..6 with profile 5 on 2..9.
    c = addNote(t, 0, 5, {0, 3}, 0.4);
    t.getElement(0, c).note->tag = 11;
    t.setNoteAmpls(0, c, 3, 1, {0.1, 0.2, 0.3});
    t.setNotePitches(0, c, 0, {1.5, -2.5, 3.5, 4.5, 5.5});
    COTStruct nat;
    nat.setNat();
    t.setNoteOts(0, c, 3, {nat, nat});
    addNote(t, 0, 12);
    c = addNote(t, 4, 3, {5});
    t.changeNoteProfileArea(4, c, 5, 2, 9, r, c); // the profile reaches beyond the MIDI area
}

// Every note in the order of its first element: start row, tag, used slots, then per frame
// the MIDI flag and the codes of each used and present profile.
std::vector<std::vector<int>> describe(const CToneTable& t)
{
    std::vector<std::vector<int>> notes;
    for (int r = 0; r < t.getNumSamples(); ++r) {
        for (int c = 0; c < t.getSample(r).getNumTones(); ++c) {
            // Only an element with no predecessor starts a note, so each note is described exactly
            // once.
            if (t.getElement(r, c).prevInd >= 0)
                continue;
            const CNote* note = t.getElement(r, c).note;
            std::vector<int> d = {r, note->tag, note->getProfileCount()};
            // Follows nextInd one frame down per step until it reaches -1.
            for (int row = r, col = c; col >= 0; col = t.getElement(row++, col).nextInd) {
                const CToneElement& e = t.getElement(row, col);
                d.push_back(e.midi ? 1 : 0);
                for (int p = 0; p < CNote::NUM_PROF; ++p) {
                    if (!e.isUsedAndPresent(p))
                        continue;
                    d.insert(d.end(), {p, e.profAmpl[p][0], e.profPitch[p]});
                    // Channel 1's amplitude is compared only in a two-channel table.
                    if (t.getNumChan() > 1)
                        d.push_back(e.profAmpl[p][1]);
                    d.insert(d.end(), e.profOt[p].codes, e.profOt[p].codes + 16);
                }
            }
            notes.push_back(d);
        }
    }
    return notes;
}

void expectSameTable(const CToneTable& a, const CToneTable& b)
{
    EXPECT_EQ(a.getNumChan(), b.getNumChan());
    EXPECT_EQ(a.getNumSamples(), b.getNumSamples());
    EXPECT_EQ(describe(a), describe(b));
}

} // namespace

TEST(CToneTableArchive, RoundTripKeepsEveryNote)
{
    CToneTable t;
    fillExample(t);
    ASSERT_TRUE(t.checkLinks());
    const QByteArray bytes = storeRecord(t);
    CToneTable back;
    ASSERT_TRUE(loadRecord(bytes, back));
    EXPECT_TRUE(back.checkLinks());
    expectSameTable(t, back);
    EXPECT_EQ(back.getNumNotes(), 3);
    EXPECT_EQ(back.getNote(0)->toneTable, &back);
    // Storing the loaded table gives the same bytes, so a round trip loses and reorders nothing.
    EXPECT_EQ(storeRecord(back), bytes);
}

TEST(CToneTableArchive, ProfileBeyondMidiAreaReadsBackAsOneChain)
{
    CToneTable t;
    t.setNumSamples(10);
    const int col = addNote(t, 4, 3, {1}); // MIDI 4..6
    int r = 0, c = 0;
    t.changeNoteProfileArea(4, col, 1, 2, 8, r, c);
    // MIDI is on only in frames 4..6, so frames 2, 3, 7 and 8 carry only the profile.
    for (int row = 2; row <= 8; ++row)
        t.getElement(row, t.getNoteIndY(r, c, row)).midi = row >= 4 && row <= 6;
    CToneTable back;
    ASSERT_TRUE(loadRecord(storeRecord(t), back));
    // The loaded note is a single chain of seven frames, with MIDI only in its middle frames.
    ASSERT_EQ(back.getSample(2).getNumTones(), 1);
    EXPECT_EQ(noteRows(back, 2, 0), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    CNoteArea midi;
    back.getNoteMidiArea(2, 0, midi);
    EXPECT_EQ(midi.startRow, 4);
    EXPECT_EQ(midi.endRow, 6);
    EXPECT_FALSE(back.getElement(3, 0).midi);
}

TEST(CToneTableArchive, NoteWithoutMidiAreaKeepsItsProfile)
{
    CToneTable t;
    t.setNumSamples(4);
    const int col = addNote(t, 0, 4, {0});
    // With MIDI off everywhere, the note is kept only through its profile.
    for (int r = 0; r < 4; ++r)
        t.getElement(r, col).midi = false;
    CToneTable back;
    ASSERT_TRUE(loadRecord(storeRecord(t), back));
    expectSameTable(t, back);
}

TEST(CToneTableArchive, DamagedDataIsRefusedAndKeepsTheTable)
{
    CToneTable source;
    fillExample(source);
    const QByteArray good = storeRecord(source);

    CToneTable kept;
    // kept is a separate table, and a refused load must leave it byte for byte as it was.
    addNote(kept, 0, 1, {2});
    const QByteArray before = storeRecord(kept);

    // Every truncation fails cleanly.
    for (int n = 0; n < good.size(); ++n) {
        // Every prefix of the record, from empty up to one byte short, must fail.
        ASSERT_FALSE(loadRecord(good.left(n), kept)) << n;
        ASSERT_EQ(storeRecord(kept), before) << n;
    }

    // Forged header fields and areas. Offsets: version 0, channels 4, frames 8, notes 12,
    // first note 16 (59 bytes), its MIDI rows 75 and 79 (0..4), its first profile rows 83
    // and 87 (0..4).
    struct Forgery
    {
        int offset;
        qint32 value;
    };
    const Forgery forgeries[] = {
        {4, 0}, {4, 3}, {8, -1}, {8, CToneTable::MAX_LOAD_SAMPLES + 1}, {12, -1},
        {12, 0x7fffffff}, {75, -5}, {79, 12}, {75, 5}, {79, -1}, {83, 5}, {83, -2}, {87, 100},
        {16, -1},
    };
    // Each forged field must make the load return false and leave the kept table unchanged.
    for (const Forgery& f : forgeries) {
        QByteArray bad = good;
        qToLittleEndian<qint32>(f.value, bad.data() + f.offset);
        EXPECT_FALSE(loadRecord(bad, kept)) << f.offset << " " << f.value;
        EXPECT_EQ(storeRecord(kept), before);
    }

    QByteArray newer = good;
    // Version 2 in the table header and version 5 in the note record both throw
    // WrongVersionException, and kept still matches its earlier bytes.
    qToLittleEndian<qint32>(2, newer.data());
    EXPECT_THROW(loadRecord(newer, kept), WrongVersionException);
    QByteArray newerNote = good;
    qToLittleEndian<qint32>(5, newerNote.data() + 16);
    EXPECT_THROW(loadRecord(newerNote, kept), WrongVersionException);
    EXPECT_EQ(storeRecord(kept), before);
}

TEST(CToneTableArchive, ElementCountIsBoundedEvenWhenAreasCostNoBytes)
{
    // A MIDI area needs no bytes per frame, so only the element bound stops a note that
    // claims more frames than any analysis keeps.
    const int frames = CToneTable::MAX_LOAD_SAMPLES;
    ASSERT_GT(frames, CToneTable::MAX_LOAD_ELEMENTS);
    // The header holds version, channel count, frame count and note count, followed by one note
    // record and its MIDI area from frame 0 to the last frame.
    const QByteArray bytes = writeBytes([&](CArchive& ar) {
        serInt32O(ar, 1);
        serInt32O(ar, 1);
        serInt32O(ar, frames);
        serInt32O(ar, 1);
        CToneTable owner;
        CNote note(&owner);
        note.serialize(ar);
        serInt32O(ar, 0);
        serInt32O(ar, frames - 1);
    });
    CToneTable t;
    EXPECT_FALSE(loadRecord(bytes, t));
    // A new table has one frame, and it still has one after the refused load.
    EXPECT_EQ(t.getNumSamples(), 1);
}

// ---- standalone frame forms ----

TEST(CToneSampleArchive, SizesMatchAndNotesResolveThroughTheTable)
{
    CToneTable t;
    fillExample(t);
    // Frame 4 holds all three notes of fillExample, and slot 0 of the first note is then made
    // absent there.
    const int row = 4;
    CToneSample& s = t.getSample(row);
    ASSERT_EQ(s.getNumTones(), 3);
    t.getElement(row, 0).setAbsent(0);

    const QByteArray bytes = writeBytes([&](CArchive& ar) { s.serialize(ar, t); });
    // getSerializeSize must predict exactly the bytes that are written.
    EXPECT_EQ(bytes.size(), s.getSerializeSize());
    // Absent slot 0 (1 byte) and present slot 3 (20 bytes), no profile, present slot 5.
    EXPECT_EQ(s.tones[0].getSerializeSize(), 8 + 1 + 20 + 5);
    EXPECT_EQ(s.tones[1].getSerializeSize(), 13);
    EXPECT_EQ(s.tones[2].getSerializeSize(), 8 + 20 + 5);

    CToneSample back;
    ASSERT_TRUE(loadBytes(bytes, [&](CArchive& ar) { back.serialize(ar, t); }));
    ASSERT_EQ(back.getNumTones(), 3);
    for (int c = 0; c < 3; ++c) {
        // The note pointers come back because note ids are resolved through t.
        EXPECT_EQ(back.tones[size_t(c)].note, s.tones[size_t(c)].note);
        EXPECT_EQ(back.tones[size_t(c)].prevInd, s.tones[size_t(c)].prevInd);
        EXPECT_EQ(back.tones[size_t(c)].nextInd, s.tones[size_t(c)].nextInd);
        EXPECT_EQ(back.tones[size_t(c)].profPitch[3], s.tones[size_t(c)].profPitch[3]);
    }

    const QByteArray ampl = writeBytes([&](CArchive& ar) { s.serializeAmpl(ar); });
    EXPECT_EQ(ampl.size(), s.getSerializeAmplSize());
    EXPECT_EQ(ampl.size(), (1 + 2) + 0 + 2);
    const QByteArray pitch = writeBytes([&](CArchive& ar) { s.serializePitch(ar); });
    EXPECT_EQ(pitch.size(), s.getSerializePitchSize());
    EXPECT_EQ(pitch.size(), 2 + 2);

    // An unknown note id, a forged count or a broken link is refused; the frame keeps what
    // it held.
    QByteArray badId = bytes;
    // The first element's note id is a 64-bit value directly after the 32-bit element count.
    qToLittleEndian<qint64>(99, badId.data() + 4);
    QByteArray badCount = bytes;
    qToLittleEndian<qint32>(1 << 20, badCount.data());
    QByteArray badLink = bytes;
    // The last two bytes hold a link of the last element, and -2 is refused there.
    qToLittleEndian<qint16>(-2, badLink.data() + bytes.size() - 2);
    // A record one byte short must fail as well.
    for (const QByteArray& bad : {badId, badCount, badLink, bytes.left(bytes.size() - 1)}) {
        EXPECT_FALSE(loadBytes(bad, [&](CArchive& ar) { back.serialize(ar, t); }));
        EXPECT_EQ(back.getNumTones(), 3);
    }
}
