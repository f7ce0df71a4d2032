// The score view: pages filled on request, zoom and cursor rectangles, mouse reports, printing.
#include "../staffcore/staffcoreTestTools.h"

#include "platform/staffcore/StaffCoreEngraver.h"
#include "platform/staffcoreview/StaffCoreView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

// Creates one QApplication for the whole suite, as the view's widgets need one; gtest calls
// SetUpTestSuite once before the suite's first test.
class StaffCoreViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Only one application object may exist per process, so one made by another suite or by
        // main is reused.
        if (QCoreApplication::instance())
            return;
        // argc and argv are static because QApplication keeps references to them, and they must
        // stay valid for as long as it lives.
        static int argc = 1;
        static char name[] = "test_staffcoreview";
        static char* argv[] = {name, nullptr};
        // The application is never deleted, so it lasts until the process ends.
        new QApplication(argc, argv);
    }
};

// A score frame as the time-aligned score pane builds it: one bar per page, pages side by side.
void fillPagedFrame(StaffCoreDoc& doc, int bars, const QVector<int>& widths)
{
    ScoreLayoutTemplateParams p;
    // One system more than bars: system 0 is the lead-in page and systems 1 to bars hold one bar
    // each, so 3 bars give the 4 pages that the first test asserts.
    p.numSystems = bars + 1;
    p.staffKeys = {0};
    p.marginLeft = p.marginRight = 0;
    p.marginTop = p.marginBottom = 1000;
    p.pageHeight = 5000;
    p.systemPerPage = true;
    p.noFirstIndent = true;
    p.fixedPageWidths = true;
    p.distFirstSystem = 0;
    doc.layout()->createEmptyTemplate(p, testLayoutXml({TestStaff("S")}));
    // Every bar system lasts a whole note; system 0, the lead-in, keeps its own duration.
    for (int b = 1; b <= bars; ++b)
        doc.setExplSystemDuration(b, SCORE_TICKS_PER_WHOLE);
    // One width per page, the lead-in's first: {800, 4000, 4000, 4000} gives a narrow lead-in and
    // three equal bars.
    doc.setSpecialPageWidths(widths);
}

} // namespace

TEST_F(StaffCoreViewTest, AsksForEveryPageOnceUntilInvalidated)
{
    StaffCoreDoc doc("doc");
    fillPagedFrame(doc, 3, {800, 4000, 4000, 4000});
    StaffCoreView view;
    // Page mode 1, unlimited columns and no gap put all pages in one row, so a page's left edge is
    // the sum of the widths before it: page 3 starts at 800 + 4000 + 4000 = 8800.
    view.setPageMode(1);
    view.setPageMultiNumCols(INT_MAX);
    view.setPageGap(0);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setDoc(&doc);
    ASSERT_EQ(view.numPages(), 4);
    // Side by side with the given widths.
    EXPECT_DOUBLE_EQ(view.pageRect(1).left(), 800.0);
    EXPECT_DOUBLE_EQ(view.pageRect(3).left(), 8800.0);
    EXPECT_DOUBLE_EQ(view.pageRect(2).width(), 4000.0);

    QVector<int> asked;
    // The handler records every request; for a bar page it inserts three chords into staff 0 of
    // that page's system, while the lead-in page stays empty.
    QObject::connect(&view, &StaffCoreView::si_pageDrawing, [&](int page) {
        asked.append(page);
        if (page == 0)
            return;
        // The owner fills the bar on request.
        TPos pos(page, 0, 0, 0, 0, 0, 0);
        doc.insertChordSequence({pos}, {{testNote(2, 40), testNote(2, 41), testNote(1, 42)}},
                                ScorePropsChordsTupletsMeta(), {}, QString(), true, false);
    });
    for (int p = 0; p < 4; ++p)
        view.forcePageDraw(p);
    // A second draw of page 2 must not ask again, so the list stays {0, 1, 2, 3}.
    view.forcePageDraw(2);
    EXPECT_EQ(asked, (QVector<int>{0, 1, 2, 3}));
    // The filled bar's chords can be found; the lead-in page holds none.
    EXPECT_FALSE(view.noteObjItemRect(TPos(2, 0, 0, 0, 0, 0, 0), -1, false).isEmpty());
    // Object 3 on the lead-in system has no rectangle because nothing was inserted there.
    EXPECT_TRUE(view.noteObjItemRect(TPos(0, 0, 0, 3, 0, 0, 0), -1, false).isEmpty());
    const QRect chord = view.noteObjItemRect(TPos(2, 0, 0, 1, 0, 0, 0), -1, false);
    EXPECT_TRUE(view.pageRect(2).contains(chord.center()));
    // Invalidation drops what was drawn, so the next draw of page 2 asks for it again and adds a
    // fifth entry.
    view.invalidatePages();
    view.forcePageDraw(2);
    EXPECT_EQ(asked.last(), 2);
    EXPECT_EQ(asked.size(), 5);
}

TEST_F(StaffCoreViewTest, TimeBandsCarryNoSignaturesAndPlaceNotesByTime)
{
    StaffCoreDoc doc("doc");
    fillPagedFrame(doc, 2, {800, 4000, 4000});
    StaffCoreView view;
    view.setPageMode(1);
    view.setPageMultiNumCols(INT_MAX);
    view.setPageGap(0);
    view.setDoc(&doc);
    // No page of the paged frame carries signature objects, whether lead-in or bar.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(doc.numSignatureObjs(page), 0) << page;
    doc.insertChordSequence({TPos(1, 0, 0, 0, 0, 0, 0)},
                            {{testNote(2, 40), testNote(2, 41), testNote(3, 42), testNote(3, 43), testNote(2, 44)}},
                            ScorePropsChordsTupletsMeta(), {}, QString(), true, false);
    // Each head begins where its time lies in the band; the first keeps clear of the bar line.
    const EngravedPage page = StaffCoreEngraver(doc).engravePage(1);
    ASSERT_EQ(page.chords.size(), 5);
    // A bar spans its page's 4000 units, so a start in ticks maps to x = start × 4000 /
    // SCORE_TICKS_PER_WHOLE.
    const double ticksToX = 4000.0 / SCORE_TICKS_PER_WHOLE;
    // The expected starts are running sums of the chord lengths 384, 384, 192 and 192 ticks.
    const int starts[5] = {0, 384, 768, 960, 1152};
    // The first chord is left out here, since it is pushed right of the bar line; the checks below
    // confine it to between 0 and half the second chord's x.
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(page.chords[i].heads.first().left(), starts[i] * ticksToX, 1.0) << i;
    EXPECT_GT(page.chords[0].heads.first().left(), 0.0);
    EXPECT_LT(page.chords[0].heads.first().left(), page.chords[1].heads.first().left() / 2);

    // New widths reach the view at once.
    doc.setSpecialPageWidths({800, 6000, 4000});
    // Page 1 grows to 6000, so page 2 now starts at 800 + 6000 = 6800 without any call to the
    // view.
    EXPECT_DOUBLE_EQ(view.pageRect(2).left(), 6800.0);
}

TEST_F(StaffCoreViewTest, ZoomAndCursorRectangles)
{
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40), testNote(2, 42), testNote(1, 44)});
    StaffCoreView view;
    view.resize(400, 300);
    view.setDoc(&doc);
    // One page fills the width at the zoom for one page.
    view.setZoom(view.zoomForPageW(1));
    // zoomForPageW(1) scales one page to the viewport width, within a pixel.
    EXPECT_NEAR(view.sceneSizePix().width(), view.viewport()->width(), 1);
    // Cursor rectangles follow the chords from left to right; the end of the voice is last.
    const int sig = doc.numSignatureObjs(0);
    QVector<QRect> rects;
    // The loop runs through numNoteObjs itself, the position after the last chord, which must also
    // get a rectangle to the right of the others.
    for (int obj = sig; obj <= doc.numNoteObjs(TPos()); ++obj)
        rects.append(view.cursorRect(TSelection(TPos(0, 0, 0, obj, 0, 0, 0))));
    for (int i = 0; i < rects.size(); ++i) {
        EXPECT_FALSE(rects[i].isEmpty()) << i;
        if (i > 0) {
            EXPECT_GT(rects[i].left(), rects[i - 1].left()) << i;
        }
    }
    const QRect head = view.noteObjItemRect(TPos(0, 0, 0, sig, 0, 0, 0), 0, false);
    EXPECT_TRUE(head.intersects(rects[0]));
    // A position of no staff spans the whole system; a position outside the score has none.
    TPos anyStaff(0, -1, 0, 0, 0, 0, 0);
    EXPECT_GE(view.cursorRect(TSelection(anyStaff)).height(), rects[0].height());
    EXPECT_TRUE(view.cursorRect(TSelection(TPos(5, 0, 0, 0, 0, 0, 0))).isEmpty());
}

TEST_F(StaffCoreViewTest, CursorLiesUnderTheNoteItStandsOn)
{
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40), testNote(2, 42)});
    StaffCoreView view;
    view.resize(400, 300);
    view.setDoc(&doc);
    view.setZoom(view.zoomForPageW(1));
    const QColor cursorColor(0, 200, 0);
    view.setCursorColor(cursorColor);
    view.setCursorFlags(3, 255);
    const TSelection first(TPos(0, 0, 0, doc.numSignatureObjs(0), 0, 0, 0));
    view.setSelection(first, false, false);
    // Scene rectangles are mapped corner by corner into viewport pixels, so they can be compared
    // with the grabbed image.
    auto pixels = [&view](const QRect& scene) {
        return QRectF(view.mapFromScene(scene.topLeft()), view.mapFromScene(scene.bottomRight())).toRect();
    };
    const QRect cursor = pixels(view.cursorRect(first));
    const QRect head = pixels(view.noteObjItemRect(first.pos, 0, false));
    ASSERT_TRUE(cursor.intersects(head));
    // Grabbing the viewport paints the view into an image that the pixel checks read.
    const QImage shown = view.viewport()->grab().toImage();
    // The note head stays black on the cursor; beside the head the cursor shows.
    EXPECT_LT(shown.pixelColor(head.center()).lightness(), 80);
    int cursorPixels = 0;
    // A vertical scan through the cursor's centre counts only pixels that exactly match the cursor
    // colour; more than half the height must show it.
    for (int y = cursor.top(); y <= cursor.bottom(); ++y)
        cursorPixels += shown.pixelColor(QPoint(cursor.center().x(), y)) == cursorColor ? 1 : 0;
    EXPECT_GT(cursorPixels, cursor.height() / 2);
}

TEST_F(StaffCoreViewTest, ReportsClicksHoverAndContextOnSignatures)
{
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40), testChord(2, {{38, 0}, {42, 0}}), testNote(1, 44)});
    StaffCoreView view;
    view.resize(800, 600);
    view.setDoc(&doc);
    view.setZoom(view.zoomForPageW(1));
    view.show();
    const int sig = doc.numSignatureObjs(0);
    const TPos chord(0, 0, 0, sig + 1, 0, 0, 0);
    // Head index 1 is the second note of the two-note chord, with pitches 38 and 42.
    const QRect headRect = view.noteObjItemRect(chord, 1, false);
    ASSERT_FALSE(headRect.isEmpty());
    const QPoint at = view.mapFromScene(headRect.center()).toPoint();

    QSignalSpy clicked(&view, &StaffCoreView::si_chordClicked);
    QSignalSpy selected(&view, &StaffCoreView::si_selectionChanged);
    QSignalSpy hovered(&view, &StaffCoreView::si_chordHoverEnter);
    QSignalSpy context(&view, &StaffCoreView::si_contextClicked);
    QTest::mouseMove(view.viewport(), at);
    ASSERT_GE(hovered.size(), 1);
    // The hover report carries the position and the head index under the pointer.
    EXPECT_EQ(hovered.last()[0].value<TPos>().obj, chord.obj);
    EXPECT_EQ(hovered.last()[1].toInt(), 1);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<TPos>().obj, chord.obj);
    EXPECT_EQ(clicked[0][1].toInt(), 1);
    // Argument 3 of the click report holds the keyboard modifiers held during the click.
    EXPECT_EQ(clicked[0][3].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(view.selection().head, 1);
    EXPECT_EQ(view.selection().pos.obj, chord.obj);

    // A right click on the clef is a signature context at object 0.
    const QRect clef = view.cursorRect(TSelection(TPos(0, 0, 0, 0, 0, 0, 0)));
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, view.mapFromScene(clef.center()).toPoint());
    ASSERT_EQ(context.size(), 1);
    EXPECT_EQ(context[0][0].value<StaffCoreView::ClickContext>(), StaffCoreView::ccSignature);
    EXPECT_EQ(context[0][1].value<TSelection>().pos.obj, 0);

    // Without interaction the view reports nothing.
    view.setInteractionFlags(0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(StaffCoreViewTest, ForgetsADocumentThatIsDestroyed)
{
    StaffCoreView view;
    {
        StaffCoreDoc doc("doc");
        fillScore(doc, {testNote(2, 40)});
        view.setDoc(&doc);
        EXPECT_EQ(view.numPages(), 1);
    }
    // The view drops a destroyed document by itself and then reports no pages and empty
    // rectangles.
    EXPECT_EQ(view.doc(), nullptr);
    EXPECT_EQ(view.numPages(), 0);
    EXPECT_TRUE(view.cursorRect(TSelection()).isEmpty());
    view.grab(); // paints without a document
}

TEST_F(StaffCoreViewTest, PrintsEveryPageAfterTheOwnerFilledIt)
{
    QTemporaryDir dir;
    StaffCoreView view;
    {
        // Without a document, saving fails and sets an error text.
        QPdfWriter writer(dir.filePath("none.pdf"));
        EXPECT_FALSE(view.savePDF(&writer));
        EXPECT_FALSE(view.lastError().isEmpty());
    }
    StaffCoreDoc doc("doc");
    fillPagedFrame(doc, 3, {800, 4000, 4000, 4000});
    view.setDoc(&doc);
    QVector<int> asked;
    QObject::connect(&view, &StaffCoreView::si_pageDrawing, [&](int page) { asked.append(page); });
    const QString file = dir.filePath("score.pdf");
    {
        // The writer is destroyed at the end of the block, so the file is complete before it is
        // read.
        QPdfWriter writer(file);
        ASSERT_TRUE(view.savePDF(&writer)) << view.lastError().toStdString();
    }
    // Printing asks for every page exactly once and in order, so the owner can fill each one
    // before it is drawn.
    EXPECT_EQ(asked, (QVector<int>{0, 1, 2, 3}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
}
