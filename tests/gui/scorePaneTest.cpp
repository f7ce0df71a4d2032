// The score pane of the recognition view: its score document of one page per bar, the notes
// aligned with the time axis, pages filled on demand, the view's selection shown in the score,
// hover and a click in the score.

// Mouse presses go through the window system, so that the application knows the held button.
#define QTEST_QPA_MOUSE_HANDLING

#include "tests/guiTestApp.h"
#include "tests/gui/toneDocTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/ScoreWidget.h"
#include "kernel/recogDoc/RecogOp.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcoreview/StaffCoreView.h"

#include "numTools.h"

#include <QCursor>
#include <QImage>
#include <QSignalSpy>

#include <cmath>

namespace {

class ScorePaneTest : public ToneDocTest
{
protected:
    ScoreWidget* pane() const { return view->scoreWidget(); }
    StaffCoreView* scoreView() const { return pane()->scoreView(); }
    StaffCoreDoc* score() const { return pane()->scoreDoc(); }

    // The score position of a chord, its page filled first.
    TPos chordPos(int voice, int chord) const
    {
        int staff = 0, voiceInStaff = 0;
        doc->voiceTable.getStaffFromVoice(voice, staff, voiceInStaff);
        const rational start = doc->scoreTable.chordStarts[voice][chord];
        scoreView()->forcePageDraw(doc->rhythmT2Tpos(score(), start, staff, voiceInStaff).system);
        return doc->rhythmT2Tpos(score(), start, staff, voiceInStaff);
    }
    // A chord (head -1) or one head in the pane's pixels.
    QRectF chordRectPix(int voice, int chord, int head) const
    {
        const QRect r = scoreView()->noteObjItemRect(chordPos(voice, chord), head, false);
        return QRectF(scoreView()->mapFromScene(r.topLeft()), scoreView()->mapFromScene(r.bottomRight()));
    }
    double timeAxisPix(rational rhythmT) const
    {
        return view->timeToPix(doc->beatTable.rhythmT2Time(rhythmT.getD()), true);
    }
    int eventCount() const
    {
        int n = 0;
        for (int v = 0; v < score()->numStaves(); ++v)
            n += score()->voiceEvents(v, 0).size();
        return n;
    }
    // Every chord with notes: its first head begins at the chord's time on the time axis, and
    // those inside the pane are drawn.
    void expectNotesOnTheTimeAxis(const QImage& image)
    {
        const ScoreTable& table = doc->scoreTable;
        int drawn = 0;
        for (int v = 0; v < int(table.voiceChords.size()); ++v) {
            for (int i = 0; i < int(table.voiceChords[v].size()); ++i) {
                if (table.voiceChords[v][i].notes.empty())
                    continue;
                const QRectF head = chordRectPix(v, i, 0);
                ASSERT_FALSE(head.isEmpty()) << v << " " << i;
                // A note on the bar line keeps a little room behind it.
                EXPECT_NEAR(head.left(), timeAxisPix(table.chordStarts[v][i]), 4.0) << v << " " << i;
                if (!image.rect().contains(head.toAlignedRect()))
                    continue;
                int ink = 0;
                for (int y = int(head.top()); y <= int(head.bottom()); ++y)
                    for (int x = int(head.left()); x <= int(head.right()); ++x)
                        ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
                EXPECT_GT(ink, 4) << "the head is drawn: " << v << " " << i;
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0);
    }
};

} // namespace

TEST_F(ScorePaneTest, NotesStandAtTheirTimeOnTheTimeAxis)
{
    expectNotesOnTheTimeAxis(pane()->grab().toImage());

    // Zooming only the time axis widens the pages, not the score.
    const double scoreZoom = scoreView()->zoom();
    const double pageW = scoreView()->pageRect(2).width();
    view->setZoom(RecogView::ZoomTime, view->zoom(RecogView::ZoomTime) * 2);
    EXPECT_DOUBLE_EQ(scoreView()->zoom(), scoreZoom);
    EXPECT_NEAR(scoreView()->pageRect(2).width(), 2 * pageW, 2);
    expectNotesOnTheTimeAxis(pane()->grab().toImage());

    // Zooming the score axis zooms the score as well, still aligned.
    view->setZoom(RecogView::ZoomScore, view->zoom(RecogView::ZoomScore) * 1.5);
    EXPECT_NEAR(scoreView()->zoom(), 1.5 * scoreZoom, 1e-9);
    expectNotesOnTheTimeAxis(pane()->grab().toImage());
}

TEST_F(ScorePaneTest, OnePagePerBarAfterTheLeadInWithTheUpbeatFirst)
{
    const int bars = int(std::ceil(doc->scoreTable.totalEnd.getD()));
    ASSERT_GT(bars, 2);
    EXPECT_EQ(score()->numSystems(), bars + 1);
    EXPECT_EQ(score()->systemAbsTime0(1), 0);
    EXPECT_EQ(score()->systemAbsTime0(2), 1536);

    doc->beatTable.upbeat = rational(1, 4);
    doc->toneTable.calcScoreTones(-1, doc->beatTable);
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
    pane()->on_docChanged(RecogOp::ChangedBeats);
    EXPECT_EQ(score()->systemAbsTime0(2) - score()->systemAbsTime0(1), 1152);
    EXPECT_EQ(score()->systemAbsTime0(3) - score()->systemAbsTime0(2), 1536);
    // Only the first bar is inserted as a pickup.
    scoreView()->forcePageDraw(2);
    EXPECT_EQ(score()->upbeatTicks(), 0);
    scoreView()->forcePageDraw(1);
    EXPECT_EQ(score()->upbeatTicks(), 1152);
}

TEST_F(ScorePaneTest, PagesAreFilledWhenDrawnAndRefilledAfterToneChanges)
{
    // A view that is never shown inserts no chords at all.
    RecogView hidden(doc.get());
    ScoreWidget* pane = hidden.scoreWidget();
    StaffCoreDoc* score = pane->scoreDoc();
    const int pages = score->numSystems();
    auto events = [score] { return score->voiceEvents(0, 0).size() + score->voiceEvents(1, 0).size(); };
    EXPECT_EQ(events(), 0);

    QSignalSpy asked(pane->scoreView(), &StaffCoreView::si_pageDrawing);
    pane->scoreView()->forcePageDraw(1);
    const int filled = events();
    EXPECT_GT(filled, 0);
    EXPECT_EQ(score->numNoteObjs(TPos(2, 0, 0, 0, 0, 0, 0)), 0);

    // A tone change that keeps the score's length refills the pages in place.
    pane->on_docChanged(RecogOp::ChangedTones);
    EXPECT_EQ(score->numSystems(), pages);
    EXPECT_EQ(events(), filled);
    pane->scoreView()->forcePageDraw(1);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(events(), filled) << "the refill replaces the page's chords";

    // One that lengthens the score by a bar rebuilds the frame.
    doc->scoreTable.totalEnd = doc->scoreTable.totalEnd + rational(1, 1);
    pane->on_docChanged(RecogOp::ChangedTones);
    EXPECT_EQ(score->numSystems(), pages + 1);
    EXPECT_EQ(events(), 0);
}

TEST_F(ScorePaneTest, HoverLightsTheChordsTones)
{
    pane()->on_chordHoverEnter(chordPos(0, 1), -1);
    EXPECT_EQ(view->lightingTones(), QVector<RecogSelTone>{RecogSelTone(0, 0)});
    EXPECT_EQ(view->ligthingTonesColor(), COL_HOVER);
    const RhythmTScaleState state = view->rhythmTScaleState();
    EXPECT_TRUE(state.on);
    EXPECT_EQ(state.barFrom, rational(0, 1));
    EXPECT_EQ(state.barTo, rational(1, 1));
    EXPECT_EQ(state.pitchFrom, 60);
    EXPECT_EQ(state.pitchTo, 60);
    EXPECT_EQ(state.markedBorders, QVector<rational>({rational(1, 2), rational(3, 4)}));

    // A rest has no tones.
    pane()->on_chordHoverEnter(chordPos(0, 0), -1);
    EXPECT_TRUE(view->lightingTones().isEmpty());
    EXPECT_FALSE(view->rhythmTScaleState().on);
}

TEST_F(ScorePaneTest, ViewSelectionShowsAsHeadsOrAsARange)
{
    // A second note in voice 0's first chord.
    setTones({{0, 60, 100, 150, rational(1, 2), rational(3, 4)},
              {0, 67, 100, 150, rational(1, 2), rational(3, 4)},
              {0, 64, 200, 250, rational(1, 1), rational(5, 4)},
              {1, 48, 100, 200, rational(1, 2), rational(1, 1)}});
    pane()->on_docChanged(RecogOp::ChangedTones);
    const TPos chord = chordPos(0, 1);
    auto scoreChords = [this] { return scoreView()->selection().chords; };

    select({RecogSelTone(0, 0)});
    ASSERT_EQ(scoreChords().size(), 1);
    EXPECT_TRUE(isEqualWithoutHeadMask(scoreChords()[0], chord));
    EXPECT_EQ(scoreChords()[0].headMask, 1 << doc->scoreTable.voiceChords[0][1].findNoteUserInfo(0));
    select({RecogSelTone(0, 0), RecogSelTone(0, 1)});
    ASSERT_EQ(scoreChords().size(), 1);
    EXPECT_EQ(scoreChords()[0].headMask, -1);

    // Whole chords of voices 0 and 1 from the cursor's corner: a range.
    view->setToneCursorVisibleOverride(true);
    RecogSel sel;
    sel.setTones({RecogSelTone(0, 0), RecogSelTone(0, 1), RecogSelTone(1, 0)});
    sel.cursorVoice = 0;
    sel.cursorTime = rational(1, 2);
    view->setSelection(sel, false, RecogView::ScrollAllButAlways);
    EXPECT_TRUE(scoreChords().isEmpty());
    EXPECT_EQ(scoreView()->selection().pos, chord);
    EXPECT_EQ(scoreView()->selection().other, doc->rhythmT2Tpos(score(), rational(1, 1), 1, 0));
    // Without one note of the block it is shown head by head, that chord missing the head.
    sel.setTones({RecogSelTone(0, 0), RecogSelTone(1, 0)});
    view->setSelection(sel, false, RecogView::ScrollAllButAlways);
    ASSERT_EQ(scoreChords().size(), 2);
    EXPECT_TRUE(isEqualWithoutHeadMask(scoreChords()[0], chord));
    EXPECT_EQ(numBits1(scoreChords()[0].headMask), 1);
    EXPECT_EQ(scoreChords()[1].headMask, -1);
    view->resetToneCursorVisibleOverride();
}

TEST_F(ScorePaneTest, ClickBesideAChordMovesThePlayCursorToIt)
{
    // Between voice 0's note at 1/2 and the rest after it, on the note's staff.
    const QRectF note = chordRectPix(0, 1, -1);
    const QRectF rest = chordRectPix(0, 2, -1);
    ASSERT_LT(note.right() + 4, rest.left());
    const QPoint at((note.right() + rest.left()) / 2, chordRectPix(0, 1, 0).center().y());
    QWidget* viewport = scoreView()->viewport();
    QCursor::setPos(viewport->mapToGlobal(at));
    if (viewport->mapFromGlobal(QCursor::pos()) != at)
        GTEST_SKIP() << "the platform does not place the mouse";

    // The score reports the new selection after its own mouse handling, while the button is held.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(doc->playCursor, doc->beatTable.rhythmT2Time(0.5));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(view->selection().tones, QVector<RecogSelTone>{RecogSelTone(0, 0)});
    EXPECT_EQ(view->selection().cursorTime, rational(1, 2));
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(ScorePaneTest, DraggingANoteHeadMovesTheToneOnlyWhereEditingIsAllowed)
{
    // The head of voice 0's note at 1/2 (pitch 60), dragged two staff steps up.
    const QPoint at = chordRectPix(0, 1, 0).center().toPoint();
    QWidget* viewport = scoreView()->viewport();
    QCursor::setPos(viewport->mapToGlobal(at));
    if (viewport->mapFromGlobal(QCursor::pos()) != at)
        GTEST_SKIP() << "the platform does not place the mouse";
    const QPoint up = at - QPoint(0, 40);

    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing allowed" : "editing not allowed");
        if (editing)
            allowToneEditing();
        select({});
        QCursor::setPos(viewport->mapToGlobal(at));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->selection().tones, QVector<RecogSelTone>{RecogSelTone(0, 0)}) << "the pick selects";
        EXPECT_EQ(pane()->toneTracking() != nullptr, editing);
        QCursor::setPos(viewport->mapToGlobal(up));
        QTest::mouseMove(viewport, up);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, up);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane()->toneTracking(), nullptr);
        if (editing) {
            EXPECT_GT(tone(0, 0).pitch, 60);
            EXPECT_EQ(steps(), QStringList{"Töne verschieben"});
        } else {
            EXPECT_EQ(tone(0, 0).pitch, 60);
            EXPECT_TRUE(steps().isEmpty());
        }
    }
    view->resetToneCursorVisibleOverride();
}
