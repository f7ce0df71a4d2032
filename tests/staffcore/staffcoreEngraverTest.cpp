#include "staffcoreTestTools.h"

#include "platform/staffcore/StaffCoreEngraver.h"
#include "platform/staffcore/StaffCoreGlyphs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace G = StaffCoreGlyphs;

namespace {

// Fonts need a GUI application object; one serves the whole test program.
void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_staffcore";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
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
        {"key notes", {testChord(2, {fSharp}), testChord(2, {fSharp}), testChord(1, {g})}, 0, 0},
        {"natural holds in the bar",
         {testChord(2, {f}), testChord(2, {f}), testChord(2, {c}), testChord(2, {fSharp})},
         2,
         1},
        {"new bar repeats", {testChord(0, {gSharp}), testChord(0, {gSharp})}, 0, 2},
        {"tie carries over",
         {testChord(0, {gSharp}, ScoreChord::tieToNext), testChord(0, {gSharp}, ScoreChord::tieFromPrev)},
         0,
         1},
        {"chord of two", {testChord(1, {f, c}), testChord(1, {fSharp})}, 2, 1},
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
    QVector<ScoreChord> chords{testChord(2, {{42, 0}, {44, 0}, {46, 0}})};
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
    const StaffCoreEngraver engraver(doc);
    const int pages = engraver.numPages();
    ASSERT_GE(pages, 2);

    const QString file = dir.filePath("score.pdf");
    {
        QPdfWriter writer(file);
        QString error;
        ASSERT_TRUE(engraver.savePDF(writer, error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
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
    QString error;
    {
        const StaffCoreDoc empty("doc");
        QPdfWriter writer(dir.filePath("none.pdf"));
        EXPECT_FALSE(StaffCoreEngraver(empty).savePDF(writer, error));
        EXPECT_TRUE(error.contains("keine Seiten")) << error.toStdString();
    }
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40)});
    QPdfWriter writer(dir.filePath("missing/folder/x.pdf"));
    EXPECT_FALSE(StaffCoreEngraver(doc).savePDF(writer, error));
    EXPECT_TRUE(error.contains("PDF-Datei")) << error.toStdString();
}

// A headless program without a GUI application has no fonts: printing is refused, not a crash.
// Run in a process of its own, where no GUI application was made; the exit code is 0 when refused.
int printWithoutGuiApplication(const QString& file)
{
    static int argc = 1;
    static char name[] = "test_staffcore";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StaffCoreDoc doc("doc");
    fillScore(doc, {testNote(2, 40)});
    QPdfWriter writer(file);
    QString error;
    const bool printed = StaffCoreEngraver(doc).savePDF(writer, error);
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return printed ? 1 : 0;
}

TEST(EngraverPdfHeadless, WithoutAGuiApplicationNothingIsPrinted)
{
    QTemporaryDir dir;
    EXPECT_EXIT(std::exit(printWithoutGuiApplication(dir.filePath("x.pdf"))), ::testing::ExitedWithCode(0),
                "grafische Anwendung");
}
