#include "tests/guiTestApp.h"

#include "mrvHelper/musicGlyphs.h"
#include "mrvHelper/staffSymbols.h"

#include <QImage>
#include <QPainter>

using namespace MrvHelper;

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The rows / columns that hold dark pixels, as a rectangle (null when there are none).
QRect inkRect(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(ClefCodesTest, PositionOfMiddleC)
{
    const std::pair<unsigned char, int> cases[] = {
        {88, 10}, {74, -2}, {81, 4}, {73, 2}, {97, 8}, {66, -4},
        // Octave clefs: the octave-down treble clef writes c' an octave higher on the staff.
        {152, 3}, {24, 17}};
    for (const auto& c : cases)
        EXPECT_EQ(clef2nposC1(Clef(c.first)), c.second) << int(c.first);
}

TEST(ClefCodesTest, PositionsAndPitches)
{
    struct Case { unsigned char clef; int position; int accidental; int pitch; };
    const Case cases[] = {
        {88, 10, 0, 60}, {88, 4, 0, 71}, {88, 3, 83, 73}, {88, 2, 83, 75},
        // No sharp on E and B.
        {88, 1, 83, 76}, {88, 0, 83, 78},
        {74, 4, 0, 50}, {81, 4, 0, 60},
        // The octave field goes the way the clef's name and its drawn 8 say.
        {152, 10, 0, 48}, {24, 10, 0, 72}};
    for (const Case& c : cases)
        EXPECT_EQ(npos2midi(Clef(c.clef), c.position, c.accidental), c.pitch) << int(c.clef) << " " << c.position;
    for (unsigned char clef : {88, 74, 81, 152, 24, 66}) {
        for (int pitch = 30; pitch < 100; ++pitch) {
            int accidental = -1;
            const int position = midi2npos(Clef(clef), pitch, accidental);
            EXPECT_EQ(npos2midi(Clef(clef), position, accidental), pitch) << int(clef);
        }
    }
    int a = -1;
    EXPECT_EQ(midi2npos(Clef(88), 61, a), 10);
    EXPECT_EQ(a, 83);
    EXPECT_EQ(midi2npos(Clef(88), 62, a), 9);
    EXPECT_EQ(a, 0);
}

TEST(ClefDrawingTest, NoClefAndMixedPaintNothing)
{
    for (unsigned char clef : {255, 92}) {
        QImage image = canvas(60, 80);
        QPainter p(&image);
        drawClef(&p, 30, 20, 40, Clef(clef), true);
        p.end();
        EXPECT_TRUE(inkRect(image).isNull()) << int(clef);
    }
}

TEST(ClefDrawingTest, OctaveClefsAddTheirEightBelowOrAbove)
{
    auto ink = [](unsigned char clef) {
        QImage image = canvas(80, 160);
        QPainter p(&image);
        drawClef(&p, 40, 50, 40, Clef(clef), true);
        p.end();
        return inkRect(image);
    };
    const QRect plain = ink(88);
    ASSERT_FALSE(plain.isNull());
    EXPECT_GT(ink(152).bottom(), plain.bottom() + 4);
    EXPECT_EQ(ink(152).top(), plain.top());
    EXPECT_LT(ink(24).top(), plain.top() - 4);
    EXPECT_EQ(ink(24).bottom(), plain.bottom());
}

TEST(ClefDrawingTest, LedgerLinesOutsideTheStaff)
{
    // Ledger lines are wider than the head: count the rows whose ink reaches past the head.
    auto ledgerRows = [](int position, const char* lines) {
        QImage image = canvas(60, 200);
        QPainter p(&image);
        drawNote(&p, 30, 60, 40, position, 0, 0, 0, false, lines, true);
        p.end();
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(22, y)) < 128 && qGray(image.pixel(38, y)) < 128 && qGray(image.pixel(30, y)) < 128)
                rows << y;
        return rows;
    };
    EXPECT_EQ(ledgerRows(-4, nullptr), QList<int>({40, 50}));
    EXPECT_EQ(ledgerRows(11, nullptr), QList<int>({110}));
    EXPECT_TRUE(ledgerRows(9, nullptr).isEmpty());
    EXPECT_TRUE(ledgerRows(9, "___|||||___").isEmpty());
    // A pattern without the bottom line needs a ledger line there.
    EXPECT_EQ(ledgerRows(8, "____||||___"), QList<int>({100}));
}

TEST(MusicGlyphTest, InkFitsTheBox)
{
    const QRect box(10, 10, 60, 41);
    QImage image = canvas(100, 80);
    QPainter p(&image);
    const int width = drawmorvanechar(&p, box, 60, 0, 0xF041);
    p.end();
    const QRect ink = inkRect(image);
    // A clef is taller than the box: shrunk so that its ink spans the box height.
    EXPECT_NEAR(ink.top(), box.top(), 1);
    EXPECT_NEAR(ink.bottom(), box.bottom() - 1, 2);
    EXPECT_NEAR(ink.center().x(), box.left() + 30, 2);
    EXPECT_NEAR(ink.width(), width, 2);
    EXPECT_EQ(drawmorvanechar(nullptr, box, 60, 0, 0xF041), width);
}

TEST(MusicGlyphTest, WithoutWidthTheInkStartsAtTheLeftEdge)
{
    QImage image = canvas(100, 80);
    QPainter p(&image);
    // A note head is small: it keeps its size.
    const int width = drawmorvanechar(&p, QRect(20, 10, 60, 60), 0, 0, 229, QString(), nullptr, 20);
    p.end();
    const QRect ink = inkRect(image);
    EXPECT_NEAR(ink.left(), 20, 1);
    EXPECT_LT(ink.height(), 20);
    EXPECT_GT(width, 3);
}

TEST(MusicGlyphTest, SuppressedAndPackedCodes)
{
    QImage image = canvas(100, 60);
    QPainter p(&image);
    EXPECT_EQ(drawmorvanechar(&p, QRect(0, 0, 100, 60), 0, 0, 282), 0);
    EXPECT_TRUE(inkRect(image).isNull());
    const int one = drawmorvanechar(nullptr, QRect(0, 0, 100, 60), 0, 30, 229, QString(), nullptr, 30);
    const int two = drawmorvanechar(nullptr, QRect(0, 0, 100, 60), 0, 30, (229u << 16) | 229u, QString(), nullptr, 30);
    EXPECT_GT(two, one + one / 2);
    // A text after the glyph adds its width and a gap of 5.
    QFont font;
    const int withText = drawmorvanechar(nullptr, QRect(0, 0, 100, 60), 0, 30, 229, QStringLiteral("abc"), &font, 30);
    EXPECT_EQ(withText, one + 5 + QFontMetrics(font).boundingRect(QStringLiteral("abc")).width());
}

// The tune font's codes, plain and composite, are glyphs of the music font.
TEST(MusicGlyphTest, TuneFontCodesDrawTheirGlyphs)
{
    const QFontMetrics metrics(musicFont(40));
    for (unsigned code = 257; code <= 314; ++code) {
        unsigned short seq[2] = {static_cast<unsigned short>(code), 0};
        const QString glyph = musicGlyphText(seq);
        if (glyph.isEmpty())
            continue;
        EXPECT_TRUE(metrics.inFont(glyph.at(0))) << code;
    }
    for (unsigned code : {260u, 279u, 301u, 305u, 309u, 310u, 315u}) {
        QImage image = canvas(200, 60);
        QPainter p(&image);
        const int width = drawmorvanechar(&p, QRect(0, 0, 200, 60), 0, 40, code);
        p.end();
        EXPECT_GT(width, 3) << code;
        EXPECT_FALSE(inkRect(image).isNull()) << code;
    }
    // A composite (302: the sharp in parentheses) is wider than the glyph it frames.
    unsigned short sharpSeq[2] = {306, 0};
    const int sharp = drawmorvanechars(nullptr, QRect(0, 0, 200, 60), 0, 40, sharpSeq, QString(), nullptr, 0);
    const int bracketed = drawmorvanechar(nullptr, QRect(0, 0, 200, 60), 0, 40, 302);
    EXPECT_GT(bracketed, sharp + sharp / 2);
}
