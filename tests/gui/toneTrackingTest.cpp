/*
 * Drives ToneTracking drags directly, without mouse events. Each test selects tones of the
 * fixture's document, starts a drag with init at a fixed cursor point in the tone pane, feeds
 * offsets through changeMouse and ends it with done. It then checks the tones, the undo steps and
 * the view's drag state. Offsets are in pixels taken from the view's own scales (pixels per frame,
 * tone row height), so the expectations follow whatever scales the view has. Every test keeps the
 * order start, changeMouse, done.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/toneDocTest.h"

#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ToneTracking.h"

#include <QCursor>

#include <cmath>

namespace {

class ToneTrackingTest : public ToneDocTest
{
protected:
    // The tone pane the drag works in, looked up by object name; start both places the cursor over
    // it and hands it to init.
    ScrollZoomClientWidget* host() const { return view->findChild<ScrollZoomClientWidget*>("ToneWidget"); }
    // Width of 0.01 s on the view's time axis; the tests use it as the width of one frame.
    double pixPerFrame() const { return view->timeToPix(0.01, false) - view->timeToPix(0, false); }
    // Vertical pixels for `semitones` tone rows, rounded to whole pixels; a negative offset moves
    // up and raises the pitch.
    int toneRowPix(int semitones) const { return int(std::lround(semitones * view->toneH())); }

    // A drag grabbing `grabbed`, pressed at x 300 of the tone pane.
    std::unique_ptr<ToneTracking> start(ToneTracking::Mode mode, RecogSelTone grabbed, bool copyRequested = false)
    {
        // The cursor is placed before init, so init takes this point as the press point; later
        // changeMouse offsets are relative to it, and (0, 0) returns to it.
        QCursor::setPos(host()->mapToGlobal(QPoint(300, 100)));
        auto tracking = std::make_unique<ToneTracking>();
        tracking->init(view.get(), mode, host(), grabbed, copyRequested);
        return tracking;
    }
};

// Modifier query for setKeyboardModifierQuery that reports Control as held on every call.
Qt::KeyboardModifiers controlHeld() { return Qt::ControlModifier; }

} // namespace

TEST(ToneTrackingPlaces, NearestFinePlace)
{
    const QVector<rational> places = {rational(0, 1), rational(1, 4), rational(1, 2)};
    struct Case {
        rational x, expected;
    };
    // Below the first place the result is 0, and beyond the last it is 1/2; 1/8 lies exactly
    // halfway between 0 and 1/4 and goes to the later place; 461/1536 (about 0.300) is 0.050 from
    // 1/4 but 0.200 from 1/2.
    const Case cases[] = {{rational(-1, 8), rational(0, 1)},  {rational(1, 16), rational(0, 1)},
                          {rational(1, 8), rational(1, 4)},   {rational(3, 16), rational(1, 4)},
                          {rational(461, 1536), rational(1, 4)}, {rational(3, 4), rational(1, 2)}};
    for (const Case& c : cases)
        EXPECT_EQ(ToneTracking::nearestFinePlace(places, c.x), c.expected) << c.x.getD();
    // With no places at all the result is -1.
    EXPECT_EQ(ToneTracking::nearestFinePlace({}, rational(1, 4)), rational(-1, 1));
}

TEST_F(ToneTrackingTest, PitchMoveIsOneStepThatUndoes)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    // Starting a move sets an override cursor, hides the tone cursor track and switches the rhythm
    // time scale on, with the grabbed tone's borders 1/2 and 3/4 marked.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(view->isToneCursorTrackVisible());
    EXPECT_TRUE(view->rhythmTScaleState().on);
    EXPECT_EQ(view->rhythmTScaleState().markedBorders, QVector<rational>({rational(1, 2), rational(3, 4)}));

    // Two rows up: the grabbed tone goes from 60 to 62, and pitchTo passes the new pitch to the
    // time scale.
    tracking->changeMouse(0, -toneRowPix(2));
    EXPECT_EQ(tone(0, 0).pitch, 62);
    EXPECT_EQ(tone(0, 1).pitch, 64);
    EXPECT_EQ(view->rhythmTScaleState().pitchTo, 62);
    tracking->done();

    // The drag is committed by done as a single undo step, whatever the number of changeMouse
    // calls.
    EXPECT_EQ(steps(), QStringList({"Töne verschieben"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view->isToneCursorTrackVisible());
    EXPECT_FALSE(view->rhythmTScaleState().on);
    EXPECT_TRUE(view->canEditTones()) << "the test's own override is still in place";
    undo();
    EXPECT_EQ(tone(0, 0).pitch, 60);
}

TEST_F(ToneTrackingTest, CancelledOrUnmovedDragsLeaveNoStep)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    tracking->changeMouse(0, -toneRowPix(3));
    ASSERT_EQ(tone(0, 0).pitch, 63);
    // Escape: the manager moves back to the press point and ends the drag.
    tracking->changeMouse(0, 0);
    tracking->done();
    // Back at the press point the pitch is already restored, so done finds nothing moved.
    EXPECT_EQ(tone(0, 0).pitch, 60);

    // A border drag that is started and ended without any offset.
    tracking = start(ToneTracking::ModeBorderR, RecogSelTone(0, 0));
    tracking->done();
    // Neither the returned move nor the unmoved border drag leaves an undo step.
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(ToneTrackingTest, PitchesStayInTheDocumentsRange)
{
    allowToneEditing();
    select({RecogSelTone(1, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(1, 0));
    // Downward offsets clamp at the document's lowest pitch, and one more row changes nothing; 200
    // rows up clamps at the highest.
    tracking->changeMouse(0, toneRowPix(27));
    EXPECT_EQ(tone(1, 0).pitch, doc->minPitch);
    tracking->changeMouse(0, toneRowPix(28));
    EXPECT_EQ(tone(1, 0).pitch, doc->minPitch);
    tracking->changeMouse(0, -toneRowPix(200));
    EXPECT_EQ(tone(1, 0).pitch, doc->maxPitch);
    tracking->done();
}

TEST_F(ToneTrackingTest, RightBorderDraggedLeftStopsAtTheRhythmOrigin)
{
    // Beats every 50 frames from frame 110 on: the rhythm begins inside tone (0, 0), frames 100..150.
    BeatTable& beats = doc->beatTable;
    // Rebuilds the beat grid with a line every 50 frames from frame 110 up to 1000, numbered bar
    // i/4 and beat i%4 (i = 5 gives bar 1, beat 1); calcBeats2 then derives the origin from it.
    beats.beatLines.clear();
    for (int i = 0; 110 + 50 * i < 1000; ++i)
        beats.beatLines.append(BeatLine(110 + 50 * i, i / 4, i % 4));
    beats.calcBeats2();
    ASSERT_EQ(beats.originSample, 110);
    allowToneEditing();
    setQuantised(false);
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeBorderR, RecogSelTone(0, 0));
    // Far to the left: the end may reach the origin, but not the time before it, which has no
    // rhythm time.
    tracking->changeMouse(-600, 0);
    EXPECT_NEAR(tracking->timeShift(), -beats.time2RhythmT(1.5), 1e-9) << "from the end back to the origin";
    // The start stays at frame 100 and the end lands on the origin at frame 110, so the tone keeps
    // 10 frames.
    EXPECT_EQ(tone(0, 0).startSample, 100);
    EXPECT_EQ(tone(0, 0).endSample, 110);
    tracking->done();
}

TEST_F(ToneTrackingTest, FrameDragHasADeadZone)
{
    allowToneEditing();
    setQuantised(false);
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    // An offset of 10 pixels is still inside the dead zone: neither the frames nor the time shift
    // change.
    tracking->changeMouse(10, 0);
    EXPECT_EQ(tone(0, 0).startSample, 100);
    EXPECT_EQ(tracking->timeShift(), 0);
    // At 11 pixels only the pixel beyond the dead zone counts, so the start moves by about
    // 1/pixPerFrame frames while the length stays 50.
    tracking->changeMouse(11, 0);
    EXPECT_GT(tracking->timeShift(), 0);
    EXPECT_NEAR(tone(0, 0).startSample - 100, 1 / pixPerFrame(), 1.0);
    EXPECT_EQ(tone(0, 0).endSample - tone(0, 0).startSample, 50);
    tracking->done();
}

TEST_F(ToneTrackingTest, RhythmDragSnapsToFinePlaces)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    // 0.1 whole notes (20 frames) to the right: the eighth grid takes the tone one eighth on.
    tracking->changeMouse(int(std::lround(20 * pixPerFrame())), 0);
    // A shift of 1/8 moves 1/2..3/4 to 5/8..7/8; at 20 frames per 0.1 whole notes, 1/8 is 25
    // frames, giving 100 + 25 = 125.
    EXPECT_EQ(tracking->rhythmShift(), rational(1, 8));
    EXPECT_EQ(tone(0, 0).rhythmStart, rational(5, 8));
    EXPECT_EQ(tone(0, 0).rhythmEnd, rational(7, 8));
    // Unquantised and quantised times are edited together: the frames follow.
    EXPECT_EQ(tone(0, 0).startSample, 125);
    // 0.05 whole notes is nearer to no shift.
    tracking->changeMouse(int(std::lround(8 * pixPerFrame())), 0);
    // This offset snaps back to no shift, so done finds nothing changed and records no step.
    EXPECT_EQ(tone(0, 0).rhythmStart, rational(1, 2));
    tracking->done();
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(ToneTrackingTest, ControlTurnsAMoveIntoACopy)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    // The first offset moves the tone without copying; the same offset with Control reported as
    // held turns the drag into a copy.
    tracking->changeMouse(0, -toneRowPix(1));
    EXPECT_FALSE(tracking->isCopying());
    setKeyboardModifierQuery(controlHeld);
    tracking->changeMouse(0, -toneRowPix(1));
    EXPECT_TRUE(tracking->isCopying());
    tracking->done();

    // The dragged tone keeps index 0 and its new pitch 61, a tone at the old pitch 60 is appended
    // as index 2, and the step is named for copying.
    ASSERT_EQ(doc->toneTable.tones[0].size(), 3);
    EXPECT_EQ(tone(0, 0).pitch, 61);
    EXPECT_EQ(tone(0, 2).pitch, 60);
    EXPECT_EQ(steps(), QStringList({"Töne kopieren"}));
}

TEST_F(ToneTrackingTest, ControlClickOnASelectedToneDeselectsIt)
{
    allowToneEditing();
    select({RecogSelTone(0, 0), RecogSelTone(0, 1)});
    // A Control press (copyRequested) on an already selected tone, ended without movement, removes
    // that tone from the selection and edits nothing.
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 1), true);
    tracking->done();
    EXPECT_EQ(view->selection().tones, QVector<RecogSelTone>({RecogSelTone(0, 0)}));
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(ToneTrackingTest, BorderDragsStopAtTheFinePlaceNextToTheOtherBorder)
{
    allowToneEditing();
    select({RecogSelTone(0, 0), RecogSelTone(1, 0)});
    // With tones (0, 0) and (1, 0) selected, the left border may be dragged but the right may not.
    EXPECT_TRUE(ToneTracking::canModeMouseBorderL(view.get()));
    EXPECT_FALSE(ToneTracking::canModeMouseBorderR(view.get()));

    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeBorderR, RecogSelTone(0, 0));
    // Grabbing the right border puts the selection cursor at the tone's end, 3/4.
    EXPECT_EQ(view->selection().cursorTime, rational(3, 4));
    // 100 frames (1/2 whole note) to the left would pass the start at 1/2; the end stops at 5/8,
    // the eighth-grid place after the start, and the vertical offset is ignored.
    tracking->changeMouse(-int(std::lround(100 * pixPerFrame())), -toneRowPix(5));
    EXPECT_EQ(tone(0, 0).rhythmStart, rational(1, 2));
    EXPECT_EQ(tone(0, 0).rhythmEnd, rational(5, 8));
    EXPECT_EQ(tone(0, 0).pitch, 60) << "a border drag keeps the pitch";
    tracking->done();
    EXPECT_EQ(steps(), QStringList({"Tongrenze ziehen"}));
}

TEST_F(ToneTrackingTest, ScorePaneMovesBySemitonesOfHalfAStaffLine)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    // v is the pixel distance per semitone in the score pane, never less than 8 pixels.
    const double v = std::max(8.0, view->scoreLineDistPix() * 0.5 * 0.5833333333333334);
    auto tracking = start(ToneTracking::ModeMoveScore, RecogSelTone(0, 0));
    // ceil(v) upwards is just enough for one semitone.
    tracking->changeMouse(0, -int(std::ceil(v)));
    EXPECT_EQ(tone(0, 0).pitch, 61);
    // floor(2v - 1) downwards is short of two semitones and counts as one, so the pitch goes from
    // 60 to 59.
    tracking->changeMouse(0, int(std::floor(v * 2 - 1)));
    EXPECT_EQ(tone(0, 0).pitch, 59);
    tracking->done();

    // Without a host there is no vertical scale: a vertical offset moves nothing.
    tracking = start(ToneTracking::ModeMoveNoHost, RecogSelTone());
    tracking->changeMouse(0, -100);
    EXPECT_EQ(tone(0, 0).pitch, 59);
    tracking->done();
}

TEST_F(ToneTrackingTest, ADocumentClosedDuringTheDragEndsItQuietly)
{
    allowToneEditing();
    select({RecogSelTone(0, 0)});
    auto tracking = start(ToneTracking::ModeMove, RecogSelTone(0, 0));
    tracking->changeMouse(0, -toneRowPix(1));
    // Measured while the document lives: the view reads its pitch range from it.
    const int twoRows = toneRowPix(2);
    // After the document is gone, changeMouse and done still end the drag, removing the override
    // cursor and showing the track again.
    doc.reset();
    tracking->changeMouse(0, -twoRows);
    tracking->done();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view->isToneCursorTrackVisible());
    // The view is released here, after the document it was made on.
    view.reset();
}
