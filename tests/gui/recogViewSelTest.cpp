/*
 * Tests how the view handles selections and cursors on a document loaded from a synthetic
 * recording written once per suite. Each test builds a fresh document and view; setSelection
 * filters out what the display mode cannot show, repairs out-of-range references and may move the
 * play cursor, while the play cursor in turn moves the tone cursor and scrolls the time axis.
 * Several tests show the view first so the axes have real pixel sizes; ViewServices supplies
 * shared answers such as the sound state and is reset after each test.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/kernel/synthRecording.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/BeatWidget.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"

#include "sysTools.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using View = RecogView;

// A view on a document made from a short synthetic recording (a melody over a bass line),
// with recognised tones, beats and a score.
class RecogViewSelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Written once for the suite and shared by every test; deleted in TearDownTestSuite.
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath("song.wav"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        RecogDocCom com;
        doc = std::make_unique<RecogDoc>();
        QString error;
        // A failed load stops the test here with the loader's message.
        ASSERT_TRUE(doc->load(dir->filePath("song.wav"), error)) << qPrintable(error);
        // Markers only for selecting them; the beats stay as recognised.
        doc->beatTable.markers = {BeatMarker(50, BeatMarker::BarLine), BeatMarker(150, BeatMarker::AnyBeat)};
        view = std::make_unique<RecogView>(doc.get());
    }
    void TearDown() override
    {
        // The view goes before the document it was built on; resetting ViewServices drops
        // sound-state answers set by single tests.
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    ScrollZoomWidget* timeAxis() const { return view->widgetForZoomKind(View::ZoomTime); }
    // Waits until the layout has given the time axis more than 400 pixels, which the scroll tests
    // need.
    void showView()
    {
        view->resize(900, 600);
        view->show();
        QTRY_VERIFY(timeAxis()->pixelB() > 400);
    }
    RecogSel markerSel(QVector<int> markers) const
    {
        RecogSel sel;
        sel.setBeatMarkers(markers);
        return sel;
    }
    RecogSel toneSel() const
    {
        RecogSel sel;
        sel.setTones({RecogSelTone(0, 0)});
        return sel;
    }
    void pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        // Sent straight to the view, so key handling works without showing the view or giving it
        // focus.
        QApplication::sendEvent(view.get(), &event);
    }

    static inline QTemporaryDir* dir = nullptr;
    AppStateGuard appState;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};

} // namespace

TEST_F(RecogViewSelTest, TheDocumentHasWhatTheTestsNeed)
{
    // Preconditions of the other tests: at least two markers, tones in voice 0, three chord starts
    // in voice 0 and two voices.
    ASSERT_GE(doc->beatTable.markers.size(), 2);
    ASSERT_FALSE(doc->toneTable.tones.value(0).isEmpty());
    ASSERT_GE(doc->scoreTable.chordStarts.at(0).size(), 3u);
    ASSERT_GE(doc->voiceTable.voiceCount, 2);
}

TEST_F(RecogViewSelTest, SameSelectionTwiceSignalsOnce)
{
    view->setDisplayMode(View::DisplayBarLines);
    QSignalSpy changes(view.get(), &RecogView::si_selectionChanged);
    view->setSelection(markerSel({0, 1}), false, View::ScrollAllButAlways);
    // The identical selection changes nothing, so no second signal.
    view->setSelection(markerSel({0, 1}), false, View::ScrollAllButAlways);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(view->selection().isBeatMarkers());
    // userData begins with the display mode the selection was made in, 1 for the bar-line mode.
    EXPECT_EQ(view->selection().userData.toList().value(0).toInt(), 1);
    EXPECT_TRUE(view->fitsToSelection(view->selection()));
}

TEST_F(RecogViewSelTest, WhatTheModeCannotShowIsDropped)
{
    struct Case {
        int mode;
        bool alwaysEditable;
        bool tones;
        bool kept;
    };
    // Marker selections survive in mode 1, and in modes 2 and 5 only with bar lines always
    // editable, but not in mode 0 even then; tone selections survive in mode 3 but not in 4 or 1.
    // The cursor voice and time are kept in every case.
    const Case cases[] = {{2, false, false, false}, {2, true, false, true}, {5, true, false, true},
                          {1, false, false, true},  {0, true, false, false}, {4, false, true, false},
                          {3, false, true, true},   {1, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " always " << c.alwaysEditable << " tones " << c.tones);
        RecogView v(doc.get());
        RecogViewSettings settings = v.viewSettings();
        settings.barLinesAlwaysEditable = c.alwaysEditable;
        v.setViewSettings(settings);
        v.setDisplayMode(View::DisplayMode(c.mode));
        RecogSel sel = c.tones ? toneSel() : markerSel({1});
        sel.cursorVoice = 1;
        sel.cursorTime = rational(1, 4);
        v.setSelection(sel, false, View::ScrollAllButAlways);
        EXPECT_EQ(!v.selection().isNone(), c.kept);
        EXPECT_EQ(v.selection().cursorVoice, 1);
        EXPECT_EQ(v.selection().cursorTime, rational(1, 4));
    }
}

TEST_F(RecogViewSelTest, ModeChangeDropsWhatTheNewModeCannotShow)
{
    view->setSelection(toneSel(), false, View::ScrollAllButAlways);
    ASSERT_TRUE(view->selection().isTones());
    view->setDisplayMode(View::DisplayBarLines);
    // The tone selection is dropped by the switch, and userData now records mode 1.
    EXPECT_TRUE(view->selection().isNone());
    EXPECT_EQ(view->selection().userData.toList().value(0).toInt(), 1);
}

TEST_F(RecogViewSelTest, SelectionAdaptsTheViewToShowMarkers)
{
    // true lets the view change its settings to show the selection: bar lines become always
    // editable and the beat widget appears.
    view->setSelection(markerSel({0}), true, View::ScrollAllButAlways);
    EXPECT_TRUE(view->selection().isBeatMarkers());
    EXPECT_TRUE(view->viewSettings().barLinesAlwaysEditable);
    EXPECT_TRUE(view->beatWidget()->isVisibleTo(view.get()));
}

TEST_F(RecogViewSelTest, StaleReferencesAreRepaired)
{
    view->setDisplayMode(View::DisplayBarLines);
    const int count = doc->beatTable.markers.size();
    // Indices at and beyond the marker count are removed, leaving only 0.
    view->setSelection(markerSel({0, count, count + 5}), false, View::ScrollAllButAlways);
    EXPECT_EQ(view->selection().markers, QVector<int>({0}));
    RecogSel sel;
    sel.cursorVoice = 99;
    view->setSelection(sel, false, View::ScrollAllButAlways);
    // Voice 99 is clamped to the last voice.
    EXPECT_EQ(view->selection().cursorVoice, doc->voiceTable.voiceCount - 1);
}

TEST_F(RecogViewSelTest, ToneCursorMovesThePlayCursorOnlyWhenActive)
{
    // The tone cursor starts inactive, so moving the cursor time leaves the play cursor at 0.
    EXPECT_FALSE(view->isToneCursorVisible(true));
    RecogSel sel = view->selection();
    sel.cursorTime = rational(1, 4);
    view->setSelection(sel, false, View::ScrollAllButAlways);
    EXPECT_EQ(doc->playCursor, 0);

    // Overrides stack: false, then true on top, makes the cursor active.
    view->setToneCursorVisibleOverride(false);
    view->setToneCursorVisibleOverride(true);
    EXPECT_TRUE(view->isToneCursorVisible(false));
    sel.cursorTime = rational(1, 2);
    view->setSelection(sel, false, View::ScrollAllButAlways);
    // While active, the cursor time 1/2 is turned into seconds through the beat table and becomes
    // the play cursor.
    EXPECT_NEAR(doc->playCursor, doc->beatTable.rhythmT2Time(0.5), 1e-9);
    // Popping the true override returns true and leaves the cursor inactive under the false one;
    // the next pop returns false.
    EXPECT_TRUE(view->resetToneCursorVisibleOverride());
    EXPECT_FALSE(view->isToneCursorVisible(false));
    EXPECT_FALSE(view->canEditTones());
    EXPECT_FALSE(view->resetToneCursorVisibleOverride());
    // One pop too many leaves the cursor as the edition has it instead of ending the program.
    EXPECT_FALSE(view->resetToneCursorVisibleOverride());
    EXPECT_FALSE(view->isToneCursorVisible(true));
}

TEST_F(RecogViewSelTest, PassiveToneCursorFollowsThePlayCursor)
{
    showView();
    const std::vector<rational>& places = doc->scoreTable.chordStarts.at(0);
    const rational target = places.at(2);
    // Just after the chord start: the cursor falls back onto it.
    doc->setPlayCursor(doc->beatTable.rhythmT2Time(target.getD()) + 0.01);
    EXPECT_EQ(view->selection().cursorTime, target);
    // A play-cursor time before the start maps to the first place, 0.
    EXPECT_EQ(view->playCursorToToneCursor(-5, false), rational(0, 1));
}

TEST_F(RecogViewSelTest, FinePlacesOfADocumentWithoutTonesAreTheRaster)
{
    // With every tone removed and the score recomputed without upbeat, only the work raster gives
    // places.
    for (QVector<ToneTableTone>& voice : doc->toneTable.tones)
        voice.clear();
    doc->toneTable.updateSortsMaps(-1, true, true);
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
    doc->beatTable.upbeat = rational(0, 1);
    struct Case {
        int raster;
        bool triplet;
        QVector<rational> places;
    };
    // Raster 8 lists the eighths from 0 to 1/2; raster 4 with triplet lists the quarters 0, 1/4,
    // 1/2 together with the triplet places 1/6 and 1/3.
    const Case cases[] = {
        {8, false, {rational(0, 1), rational(1, 8), rational(1, 4), rational(3, 8), rational(1, 2)}},
        {4, true, {rational(0, 1), rational(1, 6), rational(1, 4), rational(1, 3), rational(1, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raster);
        RecogViewSettings settings = view->viewSettings();
        settings.workRaster.raster = c.raster;
        settings.workRaster.triplet = c.triplet;
        view->setViewSettings(settings);
        EXPECT_EQ(view->toneCursorFinePlaces(rational(0, 1), rational(1, 2)), c.places);
    }

    // A tone adds its borders.
    ToneTableTone tone;
    tone.rhythmStart = rational(3, 16);
    tone.rhythmEnd = rational(5, 16);
    doc->toneTable.tones[0].append(tone);
    doc->toneTable.updateSortsMaps(0, true, true);
    // The triplet-quarter raster is still set: between 1/8 and 1/4 it gives 1/6 and 1/4, the
    // tone's start 3/16 is added, and its end 5/16 lies outside the range.
    const QVector<rational> places = view->toneCursorFinePlaces(rational(1, 8), rational(1, 4));
    EXPECT_EQ(places, QVector<rational>({rational(1, 6), rational(3, 16), rational(1, 4)}));
}

TEST_F(RecogViewSelTest, ArrowKeysMoveAnActiveToneCursor)
{
    const std::vector<rational>& places = doc->scoreTable.chordStarts.at(0);
    // The tone cursor is not active yet, so the arrow leaves it at 0.
    pressKey(Qt::Key_Right);
    EXPECT_EQ(view->selection().cursorTime, rational(0, 1));

    // Once active, Right and Left step through the chord starts of voice 0; Up and Down change the
    // voice and keep the time.
    view->setToneCursorVisibleOverride(true);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(view->selection().cursorTime, places.at(1));
    pressKey(Qt::Key_Right);
    EXPECT_EQ(view->selection().cursorTime, places.at(2));
    pressKey(Qt::Key_Left);
    EXPECT_EQ(view->selection().cursorTime, places.at(1));
    pressKey(Qt::Key_Up);
    EXPECT_EQ(view->selection().cursorVoice, 0);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(view->selection().cursorVoice, 1);
    EXPECT_EQ(view->selection().cursorTime, places.at(1));

    // Without Shift a tone selection ends; with Shift it grows to the cursor.
    RecogSel sel = toneSel();
    sel.cursorVoice = 0;
    sel.cursorTime = rational(0, 1);
    view->setSelection(sel, false, View::ScrollAllButAlways);
    // The expected result is built with the same expansion the Shift arrow should perform.
    RecogSel grown = view->selection();
    grown.expandTonesShift(doc.get(), 0, places.at(1));
    pressKey(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->selection().kind, grown.kind);
    EXPECT_EQ(view->selection().tones, grown.tones);
    EXPECT_EQ(view->selection().cursorTime, places.at(1));
    view->setSelection(sel, false, View::ScrollAllButAlways);
    pressKey(Qt::Key_Right);
    EXPECT_TRUE(view->selection().isNone());
    // Pops the override pushed above.
    view->resetToneCursorVisibleOverride();
}

TEST_F(RecogViewSelTest, LightingTimeLineAndTones)
{
    QSignalSpy lines(view.get(), &RecogView::si_lightingTimeLineChanged);
    struct Case {
        double time;
        double stored;
    };
    // Times before 0 or after the document's end are stored as -1, the value meaning no line.
    const Case cases[] = {{-5, -1}, {0.5, 0.5}, {doc->duration + 1, -1}, {0, 0}};
    for (const Case& c : cases) {
        view->setLightingTimeLine(c.time, false);
        EXPECT_EQ(view->lightingTimeLine(), c.stored) << c.time;
    }
    // -5 stores the -1 the view starts with: no signal.
    EXPECT_EQ(lines.count(), 3);
    // Same time but a thick line counts as a change and signals.
    view->setLightingTimeLine(0, true);
    EXPECT_TRUE(view->isLightingTimeLineThick());
    EXPECT_EQ(lines.count(), 4);

    QSignalSpy tones(view.get(), &RecogView::si_lightingTonesChanged);
    view->setLightingTones({RecogSelTone(0, 0)}, Qt::red);
    // Repeating the same tones and colour sends no signal; a new colour alone does.
    view->setLightingTones({RecogSelTone(0, 0)}, Qt::red);
    view->setLightingTones({RecogSelTone(0, 0)}, Qt::blue);
    EXPECT_EQ(tones.count(), 2);
    EXPECT_EQ(view->ligthingTonesColor(), QColor(Qt::blue));
}

TEST_F(RecogViewSelTest, PressOnTheBeatFillerClearsAMarkerSelection)
{
    showView();
    view->setDisplayMode(View::DisplayBarLines);
    view->setSelection(markerSel({0}), false, View::ScrollAllButAlways);
    QWidget* filler = view->findChild<QFrame*>("beatLWidget");
    // The filler must have its size before its point can be clicked.
    QTRY_VERIFY(filler->width() > 2);
    const QPoint pos = filler->mapTo(view.get(), QPoint(2, 2));
    // A right click on the filler leaves the marker selection.
    QTest::mouseClick(filler, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(view->selection().isBeatMarkers());
    // The left click is sent to the view at the filler's point and clears the selection.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, pos);
    EXPECT_TRUE(view->selection().isNone());
}

TEST_F(RecogViewSelTest, StoppedPlayCursorNearTheEdgeIsScrolledIntoView)
{
    showView();
    ScrollZoomWidget* time = timeAxis();
    // At zoom 5 one sample index spans 5 pixels, so pixel distances are divided by 5 to get axis
    // units.
    view->setZoom(View::ZoomTime, 5);
    time->setX1(100);
    ASSERT_EQ(time->x1(), 100);
    // 20 pixels from the left edge: 30 pixels back, at once.
    doc->setPlayCursor(view->extSampleIndToTime(100 + 20 / 5.0));
    EXPECT_FALSE(time->isAnimRunning());
    // The axis start moves from 100 to 94, leaving the cursor at 104 and 50 pixels inside.
    EXPECT_NEAR(time->x1(), 100 - 30 / 5.0, 1e-6);
    // Well inside: nothing moves.
    doc->setPlayCursor(view->extSampleIndToTime(time->x1() + 60));
    EXPECT_NEAR(time->x1(), 94, 1e-6);
}

TEST_F(RecogViewSelTest, PlayingFollowsThePlayCursorUnlessTheUserScrolledJustNow)
{
    showView();
    // The sound state 1 is answered for the whole test and makes the view follow the cursor as in
    // playback.
    ViewServices::instance().soundState = [] { return 1; };
    ScrollZoomWidget* time = timeAxis();
    view->setZoom(View::ZoomTime, 5);
    time->setX1(0);
    // The axis was never controlled by hand; that must lie two seconds back on the tick clock.
    QTRY_VERIFY_WITH_TIMEOUT(getTickSecs() > 2.2, 5000);

    // Cursor at 20 samples, 100 pixels inside, needs no scroll.
    doc->setPlayCursor(view->extSampleIndToTime(20));
    EXPECT_FALSE(time->isAnimRunning());
    // At 100 samples the view scrolls with an animation that ends with the cursor 10 pixels, two
    // samples, from the left edge: x1 = 98.
    doc->setPlayCursor(view->extSampleIndToTime(100));
    EXPECT_TRUE(time->isAnimRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!time->isAnimRunning(), 5000);
    EXPECT_NEAR(time->x1(), 100 - 10 / 5.0, 1e-6);

    time->setX1(0);
    // A fresh manual scroll stops the following: the cursor at 110 samples would otherwise be
    // followed, but the axis stays at 0.
    time->forceLastManControlTime();
    doc->setPlayCursor(view->extSampleIndToTime(110));
    EXPECT_FALSE(time->isAnimRunning());
    EXPECT_EQ(time->x1(), 0);
}

TEST_F(RecogViewSelTest, SelectionGoesToTheViewThatFitsIt)
{
    RecogView barView(doc.get());
    barView.setDisplayMode(View::DisplayBarLines);
    QSignalSpy current(&ViewServices::instance(), &ViewServices::si_currViewChanged);
    RecogSel sel = markerSel({0});
    // The bar-line view writes its own data into the selection, which setSelectionToFittingView
    // uses to pick it.
    barView.saveSelUserData(sel);

    View::setSelectionToFittingView(doc.get(), sel);
    EXPECT_TRUE(barView.selection().isBeatMarkers());
    EXPECT_TRUE(view->selection().isNone());
    ASSERT_EQ(current.count(), 1);
    // The chosen view becomes the document's current view, with one signal.
    EXPECT_EQ(ViewServices::instance().currViewOfDoc(doc.get()), &barView);
}

TEST_F(RecogViewSelTest, TempoCurveToggleKeepsTheRightTimeEdge)
{
    showView();
    view->setDisplayMode(View::DisplayBarLines);
    ScrollZoomWidget* time = timeAxis();
    view->setZoom(View::ZoomTime, 9);
    // The test waits until the view allows updates again before reading the axis.
    QTRY_VERIFY(view->updatesEnabled());
    time->setX1(20);
    const double x2 = time->x2();
    const int length = time->pixelB();

    RecogViewSettings settings = view->viewSettings();
    settings.showTempoCurve = true;
    view->setViewSettings(settings);
    EXPECT_EQ(view->scaleStackPage()->objectName(), "TempoScaleWidget");
    QTRY_VERIFY(view->updatesEnabled());
    // The tempo scale changes the axis length in pixels, but its right edge x2 is kept.
    EXPECT_NE(time->pixelB(), length);
    EXPECT_NEAR(time->x2(), x2, 1e-6);
}

TEST_F(RecogViewSelTest, MouseAtThePaneEdgeScrollsWhilePlayingTheFrameUnderIt)
{
    showView();
    QWidget* pane = view->toneWidget();
    QCursor::setPos(pane->mapToGlobal(QPoint(10, 50)));
    // Some platforms ignore setPos; the test then cannot run.
    if (pane->mapFromGlobal(QCursor::pos()) != QPoint(10, 50))
        GTEST_SKIP() << "the platform does not place the mouse";
    ScrollZoomWidget* time = timeAxis();
    view->setZoom(View::ZoomTime, 5);
    time->setX1(100);

    // Without a sound state answer the timer moves nothing.
    view->on_timer();
    EXPECT_EQ(time->x1(), 100);
    ViewServices::instance().soundState = [] { return 2; };
    EXPECT_EQ(view->mouseModeWidget(), pane);
    // 10 pixels inside the left edge: d = -20, a step of -6 pixels per tick.
    view->on_timer();
    // −6 pixels at zoom 5 is −1.2 axis units.
    EXPECT_NEAR(time->x1(), 100 - 6 / 5.0, 1e-9);
    // In the middle of the pane the timer scrolls no further.
    QCursor::setPos(pane->mapToGlobal(QPoint(pane->width() / 2, 50)));
    view->on_timer();
    EXPECT_NEAR(time->x1(), 100 - 6 / 5.0, 1e-9);
}
