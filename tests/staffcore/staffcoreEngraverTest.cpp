#include "staffcoreTestTools.h"

#include "platform/staffcore/StaffCoreEngraver.h"
#include "platform/staffcore/StaffCoreGlyphs.h"
#include "platform/staffcore/StaffCoreView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace G = StaffCoreGlyphs;

namespace {

// Widgets and fonts need an application object; one serves the whole test program.
void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_staffcore";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A one-staff score in the key given by fifths with the chords in voice 0, in 4/4.
void fillScore(StaffCoreDoc& doc, const QVector<ScoreChord>& chords, int fifths = 0, int staves = 1)
{
    ScoreLayoutTemplateParams p;
    p.repeatSignatures = true;
    p.staffKeys = QVector<int>(staves, fifths);
    QVector<TestStaff> layout;
    for (int s = 0; s < staves; ++s)
        layout.append(TestStaff(QString("S%1").arg(s), s == 0 ? "treble" : "bass"));
    doc.layout()->createEmptyTemplate(p, testLayoutXml(layout));
    QVector<QPair<int, int>> voices;
    QVector<QVector<ScoreChord>> lists;
    for (int s = 0; s < staves; ++s) {
        voices.append({s, 0});
        lists.append(chords);
    }
    appendChords(doc, voices, lists);
}

ScoreChord chordOf(int step, const QVector<ScoreNote>& notes, int flags = 0)
{
    ScoreChord c;
    c.durStep = step;
    c.flags = flags;
    c.notes = notes;
    return c;
}

int countGlyphs(const EngravedPage& page, char16_t glyph)
{
    int n = 0;
    for (const EngravedItem& item : page.items)
        n += item.kind == EngravedItem::glyphItem && item.glyph == glyph ? 1 : 0;
    return n;
}

// Pages of a PDF file, counted by their page objects.
int pdfPageCount(const QByteArray& pdf)
{
    return pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/")
         + pdf.count("/Type /Page>");
}

class EngraverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApp(); }
};

} // namespace

// --- font -------------------------------------------------------------------------------------

TEST_F(EngraverTest, FontGlyphsAndMetadataComeFromTheResources)
{
    ASSERT_TRUE(G::available());
    for (char16_t g : {char16_t(G::gClef), char16_t(G::noteheadBlack), char16_t(G::accidentalSharp),
                       char16_t(G::restWhole + 2), char16_t(G::timeSig0 + 4)}) {
        EXPECT_FALSE(G::path(g).isEmpty()) << int(g);
        EXPECT_GT(G::bbox(g).width(), 0.0) << int(g);
    }
    // A black note head is a little more than a space wide and its stem anchors lie on its sides.
    EXPECT_NEAR(G::bbox(G::noteheadBlack).width(), 1.18, 0.05);
    EXPECT_NEAR(G::stemUpSE(G::noteheadBlack).x(), G::bbox(G::noteheadBlack).right(), 0.05);
    EXPECT_NEAR(G::stemDownNW(G::noteheadBlack).x(), 0.0, 0.05);
    EXPECT_GT(G::defaults().beamThickness, G::defaults().stemThickness);
}

TEST_F(EngraverTest, MusicFontCodesMapToSmuflCodePoints)
{
    const struct { unsigned code; char16_t smufl; } cases[] = {
        {65, G::gClef}, {0xF041, G::gClef}, {69, G::fClef}, {67, G::cClef}, {83, G::accidentalSharp},
        {0xF051, G::accidentalFlat}, {73, G::restWhole}, {229, G::noteheadBlack}, {32, 0}, {200, 0},
        {0xE0A4, 0xE0A4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::smuflForMusicFontCode(c.code), c.smufl) << c.code;
}

// --- engraving ----------------------------------------------------------------------------------

TEST_F(EngraverTest, AccidentalsFollowKeyAndBar)
{
    // D major (F# and C#): F and C need naturals, F# none; within a bar an accidental holds for
    // the same note, a new bar shows it again, a tied continuation shows none.
    const ScoreNote f{38, 0}, fSharp{38, 1}, c{42, 0}, g{39, 0}, gSharp{39, 1};
    const struct {
        const char* name;
        QVector<ScoreChord> chords;
        int naturals, sharps;
    } cases[] = {
        {"key notes", {chordOf(2, {fSharp}), chordOf(2, {fSharp}), chordOf(1, {g})}, 0, 0},
        {"natural holds in the bar", {chordOf(2, {f}), chordOf(2, {f}), chordOf(2, {c}), chordOf(2, {fSharp})}, 2, 1},
        {"new bar repeats", {chordOf(0, {gSharp}), chordOf(0, {gSharp})}, 0, 2},
        {"tie carries over", {chordOf(0, {gSharp}, ScoreChord::tieToNext), chordOf(0, {gSharp}, ScoreChord::tieFromPrev)}, 0, 1},
        {"chord of two", {chordOf(1, {f, c}), chordOf(1, {fSharp})}, 2, 1},
    };
    for (const auto& t : cases) {
        StaffCoreDoc doc("doc");
        fillScore(doc, t.chords, 2);
        const EngravedPage page = StaffCoreEngraver(doc).engravePage(0);
        // The key signature itself draws two sharps per staff.
        EXPECT_EQ(countGlyphs(page, G::accidentalNatural), t.naturals) << t.name;
        EXPECT_EQ(countGlyphs(page, G::accidentalSharp) - 2, t.sharps) << t.name;
    }
}

TEST_F(EngraverTest, NotesSitOnTheirStaffPositionsAndBarsRunLeftToRight)
{
    StaffCoreDoc doc("doc");
    // C5 E5 G5 as a chord, then single notes rising through two bars.
    QVector<ScoreChord> chords{chordOf(2, {{42, 0}, {44, 0}, {46, 0}})};
    for (int k = 0; k < 7; ++k)
        chords.append(testNote(2, 35 + k));
    fillScore(doc, chords);
    const EngravedPage page = StaffCoreEngraver(doc).engravePage(0);
    ASSERT_EQ(page.chords.size(), 8);
    const EngravedSystem& sys = page.systems.first();
    const double space = sys.space;
    const EngravedChord& chord = page.chords.first();
    ASSERT_EQ(chord.heads.size(), 3);
    // Treble clef: C5 in the third space from the bottom, one space above it E5, G5.
    EXPECT_NEAR(chord.heads[0].center().y(), sys.staffTops[0] + 1.5 * space, 1.0);
    EXPECT_NEAR(chord.heads[1].center().y(), chord.heads[0].center().y() - space, 1.0);
    EXPECT_NEAR(chord.heads[2].center().y(), chord.heads[0].center().y() - 2 * space, 1.0);
    for (int i = 1; i < page.chords.size(); ++i) {
        EXPECT_GT(page.chords[i].rect.left(), page.chords[i - 1].rect.left()) << i;
        EXPECT_EQ(page.chords[i].pos.obj, page.chords[i - 1].pos.obj + 1);
        EXPECT_GE(page.chords[i].rect.left(), sys.musicLeft - space);
        EXPECT_LE(page.chords[i].rect.right(), page.size.width());
    }
    // Middle C needs one ledger line; the notes above the staff's middle have stems down.
    EXPECT_GT(countGlyphs(page, G::noteheadBlack), 9);
}

TEST_F(EngraverTest, RendersInkWithinThePage)
{
    StaffCoreDoc doc("doc");
    QVector<ScoreChord> chords;
    for (int k = 0; k < 16; ++k)
        chords.append(testNote(3 + k % 2, 38 + k % 5, 0));
    fillScore(doc, chords, -3, 2);
    closeWithFinalBarline(doc);
    const EngravedPage page = StaffCoreEngraver(doc).engravePage(0);
    const double scale = 0.05;
    QImage image(qRound(page.size.width() * scale), qRound(page.size.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    StaffCoreEngraver::paint(painter, page, false);
    painter.end();
    const QRectF staff = page.systems.first().rect;
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            const QPointF p(x / scale, y / scale);
            ++dark;
            if (!staff.adjusted(-3000, -2000, 200, 2000).contains(p))
                ++darkOutside;
        }
    }
    EXPECT_GT(dark, 500);
    EXPECT_EQ(darkOutside, 0);
    EXPECT_EQ(countGlyphs(page, G::accidentalFlat), 6); // three flats on each of two staves
}

// --- PDF ---------------------------------------------------------------------------------------

TEST_F(EngraverTest, PdfHasOnePagePerScorePage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StaffCoreDoc doc("doc");
    QVector<ScoreChord> chords;
    for (int k = 0; k < 60; ++k)
        chords.append(testNote(1, 36 + k % 9));
    fillScore(doc, chords, 1, 2);
    closeWithFinalBarline(doc);
    divideUniform(doc, 2); // 15 systems of two staves: more than one page
    const int pages = StaffCoreEngraver(doc).numPages();
    ASSERT_GE(pages, 2);

    StaffCoreView view;
    view.setDoc(&doc);
    const QString file = dir.filePath("score.pdf");
    {
        QPdfWriter writer(file);
        ASSERT_TRUE(view.savePDF(&writer)) << view.lastError().toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdfPageCount(pdf), pages);
    // A4 in points.
    EXPECT_TRUE(QRegularExpression("/MediaBox \\[0 0 595(\\.0*)? 84[12](\\.0*)?\\]").match(QString::fromLatin1(pdf.mid(pdf.indexOf("/MediaBox"), 40))).hasMatch());
}

TEST_F(EngraverTest, PdfFailuresAreReported)
{
    QTemporaryDir dir;
    StaffCoreView view;
    {
        QPdfWriter writer(dir.filePath("none.pdf"));
        EXPECT_FALSE(view.savePDF(&writer));
        EXPECT_FALSE(view.lastError().isEmpty());
    }
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40)});
    view.setDoc(&doc);
    QPdfWriter writer(dir.filePath("missing/folder/x.pdf"));
    EXPECT_FALSE(view.savePDF(&writer));
    EXPECT_FALSE(view.lastError().isEmpty());
}

// --- view ---------------------------------------------------------------------------------------

namespace {

// A score frame as the time-aligned score pane builds it: one bar per page, pages side by side.
void fillPagedFrame(StaffCoreDoc& doc, int bars, const QVector<int>& widths)
{
    ScoreLayoutTemplateParams p;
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
    for (int b = 1; b <= bars; ++b)
        doc.setExplSystemDuration(b, SCORE_TICKS_PER_WHOLE);
    doc.setSpecialPageWidths(widths);
}

} // namespace

TEST_F(EngraverTest, ViewAsksForEveryPageOnceUntilInvalidated)
{
    StaffCoreDoc doc("doc");
    fillPagedFrame(doc, 3, {800, 4000, 4000, 4000});
    StaffCoreView view;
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
    view.forcePageDraw(2);
    EXPECT_EQ(asked, (QVector<int>{0, 1, 2, 3}));
    // The filled bar's chords can be found; the lead-in page holds none.
    EXPECT_FALSE(view.noteObjItemRect(TPos(2, 0, 0, 0, 0, 0, 0), -1, false).isEmpty());
    EXPECT_TRUE(view.noteObjItemRect(TPos(0, 0, 0, 3, 0, 0, 0), -1, false).isEmpty());
    const QRect chord = view.noteObjItemRect(TPos(2, 0, 0, 1, 0, 0, 0), -1, false);
    EXPECT_TRUE(view.pageRect(2).contains(chord.center()));
    view.invalidatePages();
    view.forcePageDraw(2);
    EXPECT_EQ(asked.last(), 2);
    EXPECT_EQ(asked.size(), 5);
}

TEST_F(EngraverTest, ViewZoomAndCursorRectangles)
{
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40), testNote(2, 42), testNote(1, 44)});
    StaffCoreView view;
    view.resize(400, 300);
    view.setDoc(&doc);
    // One page fills the width at the zoom for one page.
    view.setZoom(view.zoomForPageW(1));
    EXPECT_NEAR(view.sceneSizePix().width(), view.viewport()->width(), 1);
    // Cursor rectangles follow the chords from left to right; the end of the voice is last.
    const int sig = doc.numSignatureObjs(0);
    QVector<QRect> rects;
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

TEST_F(EngraverTest, ViewReportsClicksHoverAndContextOnSignatures)
{
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40), chordOf(2, {{38, 0}, {42, 0}}), testNote(1, 44)});
    StaffCoreView view;
    view.resize(800, 600);
    view.setDoc(&doc);
    view.setZoom(view.zoomForPageW(1));
    view.show();
    const int sig = doc.numSignatureObjs(0);
    const TPos chord(0, 0, 0, sig + 1, 0, 0, 0);
    const QRect headRect = view.noteObjItemRect(chord, 1, false);
    ASSERT_FALSE(headRect.isEmpty());
    const QPoint at = view.mapFromScene(headRect.center()).toPoint();

    QSignalSpy clicked(&view, &StaffCoreView::si_chordClicked);
    QSignalSpy selected(&view, &StaffCoreView::si_selectionChanged);
    QSignalSpy hovered(&view, &StaffCoreView::si_chordHoverEnter);
    QSignalSpy context(&view, &StaffCoreView::si_contextClicked);
    QTest::mouseMove(view.viewport(), at);
    ASSERT_GE(hovered.size(), 1);
    EXPECT_EQ(hovered.last()[0].value<TPos>().obj, chord.obj);
    EXPECT_EQ(hovered.last()[1].toInt(), 1);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<TPos>().obj, chord.obj);
    EXPECT_EQ(clicked[0][1].toInt(), 1);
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

TEST_F(EngraverTest, ViewForgetsADocumentThatIsDestroyed)
{
    StaffCoreView view;
    {
        StaffCoreDoc doc("doc");
        fillScore(doc, {testNote(2, 40)});
        view.setDoc(&doc);
        EXPECT_EQ(view.numPages(), 1);
    }
    EXPECT_EQ(view.doc(), nullptr);
    EXPECT_EQ(view.numPages(), 0);
    EXPECT_TRUE(view.cursorRect(TSelection()).isEmpty());
    view.grab(); // paints without a document
}
