/*
 * Turns numeric music codes into characters of a SMuFL music font and draws them fitted into
 * rectangles. glyphFor sends codes from 257 below U+E000 through a local table and all others to
 * StaffCoreGlyphs; musicGlyphText joins the results, dropping suppressed and unmapped codes.
 * drawmorvanechars renders that string into a one-bit image, measures its ink with findInk,
 * shrinks the font when the ink is too tall and draws it placed by its ink. drawmorvanechar
 * expands composite codes into sequences, and drawmorvanestring walks mixed text, drawing
 * private-use characters as glyphs.
 */
#include "musicGlyphs.h"

#include "music/NoteLib.h"
#include "platform/staffcore/StaffCoreGlyphs.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace MrvHelper {

namespace {

// drawmorvanechars sets these bits on codes below FIRST_TUNE_CODE, lifting them to 0xF000 or above
// so glyphFor hands them to StaffCoreGlyphs; 65, for instance, becomes 0xF041.
constexpr unsigned short OLD_FONT_BLOCK = 0xF000;
constexpr unsigned short FIRST_TUNE_CODE = 257;

bool isSuppressed(unsigned code)
{
    // These codes are dropped in musicGlyphText before any lookup.
    return code == 282 || code == 269 || code == 328 || code == 327;
}

// left and right are a half-open column range, top and bottom inclusive rows.
struct InkBox {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Scans a one-bit image (set bits white) for the box of its black pixels.
InkBox findInk(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // The widths made by drawmorvanechars are multiples of 32, so w / 8 bytes cover every column.
    const int bytes = w / 8;
    InkBox ink;
    // Without any ink, top stays h - 1 and bottom 0, so the ink height comes out negative.
    ink.top = h - 1;
    ink.bottom = 0;
    bool any = false;
    // Row 0 becomes the accumulator: each later row is ANDed into it, so a bit stays set only
    // where its column is white in every row. Row 0 is checked for ink before it is overwritten.
    uchar* profile = image.scanLine(0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        bool rowInk = false;
        for (int i = 0; i < bytes; ++i)
            rowInk = rowInk || row[i] != 0xFF;
        if (rowInk) {
            if (!any)
                ink.top = y;
            ink.bottom = y;
            any = true;
        }
        if (y > 0) {
            for (int i = 0; i < bytes; ++i)
                profile[i] &= row[i];
        }
    }
    // Bits are read most significant first: pixel x is bit 7 - x % 8.
    auto white = [&](int x) { return (profile[x / 8] >> (7 - x % 8)) & 1; };
    int left = 0;
    // Example: ink in columns 10 to 19 of a 64 px image gives left 10 and right 20; with no ink
    // both end at w, a width of 0.
    while (left < w && white(left))
        ++left;
    int right = w;
    while (right > left && white(right - 1))
        --right;
    ink.left = left;
    ink.right = right;
    return ink;
}

// The tune font's codes (257 up to U+E000) as SMuFL code points of the music font. The codes
// 300..314 are the parts of the composite codes of drawmorvanechar: brackets (300, 301) and
// parentheses (302, 303) around accidentals, so that the composites draw bracketed natural
// combinations (310..315) and cautionary accidentals (279, 301..309). The suppressed codes keep
// their gaps.
char16_t tuneFontGlyph(unsigned code)
{
    struct Entry
    {
        unsigned short code;
        char16_t smufl;
    };
    static const Entry table[] = {
        // Note values and the dot of tempo marks.
        {257, 0xE1D0}, {258, 0xE1D2}, {259, 0xE1D3}, {260, 0xE1D5}, {261, 0xE1D7}, {262, 0xE1D9},
        {263, 0xE1DB}, {264, 0xE1E7},
        // Rests (269 is suppressed).
        {265, 0xE4E3}, {266, 0xE4E4}, {267, 0xE4E5}, {268, 0xE4E6}, {270, 0xE4E7}, {271, 0xE4E8},
        // Holds, breaths, navigation and repeats.
        {272, 0xE4C0}, {273, 0xE4CE}, {274, 0xE4D1}, {275, 0xE047}, {276, 0xE048}, {277, 0xE040},
        {278, 0xE041},
        // Dynamics and hairpins (282 is suppressed).
        {280, 0xE520}, {281, 0xE521}, {283, 0xE522}, {284, 0xE524}, {285, 0xE525}, {286, 0xE523},
        {287, 0xE53E}, {288, 0xE53F},
        // Articulations, ornaments, pedal and tremolo.
        {289, 0xE4A0}, {290, 0xE4A2}, {291, 0xE4A4}, {292, 0xE4AC}, {293, 0xE566}, {294, 0xE56D},
        {295, 0xE567}, {296, 0xE650}, {297, 0xE655}, {298, 0xE220},
        // Brackets and parentheses of accidentals.
        {300, 0xE26C}, {301, 0xE26D}, {302, 0xE26A}, {303, 0xE26B},
        // Accidentals: flat, natural, sharp, double flat, double sharp, triple flat, triple sharp,
        // quarter-tone flat and sharp, three-quarter-tone flat and sharp.
        {304, 0xE260}, {305, 0xE261}, {306, 0xE262}, {307, 0xE264}, {308, 0xE263}, {309, 0xE266},
        {310, 0xE265}, {311, 0xE280}, {312, 0xE282}, {313, 0xE281}, {314, 0xE283},
    };
    // Linear search; 0 for an absent code, which musicGlyphText then drops.
    for (const Entry& e : table) {
        if (e.code == code)
            return e.smufl;
    }
    return 0;
}

char16_t glyphFor(unsigned code)
{
    if (code >= FIRST_TUNE_CODE && code < 0xE000)
        return tuneFontGlyph(code);
    return StaffCoreGlyphs::smuflForMusicFontCode(code);
}

} // namespace

QFont musicFont(int pixelSize)
{
    return StaffCoreGlyphs::font(pixelSize);
}

QString musicGlyphText(const unsigned short* codes)
{
    QString s;
    for (const unsigned short* c = codes; *c; ++c) {
        if (isSuppressed(*c))
            continue;
        const char16_t smufl = glyphFor(*c);
        if (smufl)
            s += QChar(smufl);
    }
    return s;
}

void drawchar(QPainter* painter, const QString& string, QRect rect, int step)
{
    if (string.isEmpty())
        return;
    // Strings starting at 256 or above are drawn in one call, others one character at a time
    // moving right by step (both callers here pass 0).
    if (string.at(0).unicode() >= 256) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, string);
        return;
    }
    for (const QChar c : string) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString(c));
        rect.setLeft(rect.left() + step);
    }
}

int drawmorvanechars(QPainter* painter, QRect rect, int width, int height, unsigned short* codes, QString text,
                     QFont* textFont, int size)
{
    int top = rect.top();
    int h = rect.bottom() - rect.top();
    // The band of the given height is centred: rect top 10, bottom 50, height 20 give top 20. h is
    // bottom - top, one less than QRect::height().
    if (height != 0) {
        top = rect.top() + (rect.bottom() - rect.top() - height) / 2;
        h = height;
    }
    int count = 0;
    // Changes the caller's array in place and counts its codes. Codes at 257 or above are left
    // alone, so a second pass changes nothing.
    for (unsigned short* c = codes; *c; ++c, ++count) {
        if (*c < FIRST_TUNE_CODE)
            *c |= OLD_FONT_BLOCK;
    }
    const QString glyphs = musicGlyphText(codes);
    // Without a size the font is 13/8 of the band: h 40 gives 65 px.
    QFont font = musicFont(size != 0 ? size : 13 * h / 8);
    QFont savedFont;
    if (painter) {
        savedFont = painter->font();
        painter->setFont(font);
    }
    const QRect bounds = QFontMetrics(font).boundingRect(glyphs);
    int bw = bounds.width();
    int bh = bounds.height();
    // Bounding width 45 with 2 codes gives 40 + 10 + 41 = 91, rounded down to 64; an empty string
    // gives 37, rounded to 32.
    const int e = bw == 0 ? -4 : bw - 5;
    const int imageW = (e + 5 * count + 41) & ~31;
    const int imageH = bh != 0 ? bh : 1;

    QImage image(imageW, imageH, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    if (!glyphs.isEmpty()) {
        QPainter ip(&image);
        ip.setPen(Qt::black);
        ip.setFont(font);
        // Drawn 3 px in from the image's left edge; x below adds that back.
        drawchar(&ip, glyphs, QRect(QPoint(3, 0), QPoint(imageW, imageH)), 0);
    }
    InkBox ink = findInk(image);
    int inkW = ink.right - ink.left;
    int inkH = ink.bottom - ink.top;
    // Scaling by h / inkH estimates the new positions without drawing again: h 20, inkH 30 and a
    // 65 px font give 43 px, with inkW, bh, ink.top and ink.left scaled alike.
    if (inkH > h && inkH > 0) {
        // Too tall: shrink the font so that the ink just fits.
        inkW = inkW * h / inkH;
        bh = bh * h / inkH;
        ink.top = ink.top * h / inkH;
        ink.left = ink.left * h / inkH;
        font.setPixelSize(qMax(1, font.pixelSize() * h / inkH));
        inkH = h;
        if (painter)
            painter->setFont(font);
    }
    // Puts the ink's left edge on rect.left(), since x + ink.left - 3 = rect.left(); with a width
    // the ink is centred in it instead.
    int x = rect.left() - ink.left + 3;
    if (width != 0)
        x += (width - inkW) / 2;
    // Likewise puts the ink's top at top + (h - inkH) / 2, centring it in the band.
    const int y = top - ink.top + (h - inkH) / 2;
    if (painter) {
        drawchar(painter, glyphs, QRect(QPoint(x, y), QPoint(x + imageW, y + bh)), 0);
        painter->setFont(savedFont);
    }
    int result = glyphs.isEmpty() ? 0 : inkW;
    if (!text.isEmpty()) {
        // Text starts 5 px after the glyph area (the width, else the ink width), and the result
        // becomes that offset plus the text's width. Without a painter and a text font the result
        // is 0.
        const int a = width != 0 ? width : result;
        QRect textRect = rect;
        textRect.setLeft(rect.left() + a + 5);
        if (painter) {
            if (textFont)
                painter->setFont(*textFont);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
            result = a + 5 + painter->fontMetrics().boundingRect(text).width();
        } else if (textFont) {
            result = a + 5 + QFontMetrics(*textFont).boundingRect(text).width();
        } else {
            result = 0;
        }
    }
    return result;
}

int drawmorvanechar(QPainter* painter, QRect rect, int width, int height, unsigned int code, QString text,
                    QFont* textFont, int size)
{
    unsigned short seq[5] = {0, 0, 0, 0, 0};
    // Codes 512 to 529 index NoteLib::m_headTypeDict from 0. A head without an open form keeps
    // only its filled form, as the 0 in seq[1] ends the sequence.
    if (code >= 512 && code <= 529) {
        const NoteLib::HeadTypeDictEntry& head = NoteLib::m_headTypeDict[code - 512];
        seq[0] = head.fontFilled;
        seq[1] = 35;
        seq[2] = head.fontOpen;
        if (!head.fontOpen)
            seq[1] = 0;
    } else if (code == 279) {
        seq[0] = 302, seq[1] = 314, seq[2] = 303;
    } else if (code >= 301 && code <= 309) {
        // Example: 301 becomes 302, 305, 303.
        seq[0] = 302, seq[1] = (unsigned short)(code + 4), seq[2] = 303;
    } else if (code >= 310 && code <= 315) {
        // Example: 310 becomes 300, 305, 304, 301.
        seq[0] = 300, seq[1] = 305, seq[2] = (unsigned short)(code - 6), seq[3] = 301;
    } else {
        // Low 16 bits first, then the high 16 bits, which end the sequence when zero.
        seq[0] = code & 0xFFFF;
        seq[1] = code >> 16;
    }
    return drawmorvanechars(painter, rect, width, height, seq, text, textFont, size);
}

double drawmorvanestring(QPainter* painter, QFont font, QString string, double x, double y, double glyphScale)
{
    if (painter)
        painter->setFont(font);
    const QFontMetrics fm(font);
    const int l = fm.height();
    // A nearly unbounded width, so only the left edge and the height of each rectangle matter.
    const QRect line(QPoint(int(x), int(y)), QPoint(int(x) + 32766, int(y) + l - 1));
    // Glyph size follows the line height: l 20 with glyphScale 1.5 gives 30 px.
    const int glyphSize = int(l * glyphScale);
    double p = x;
    int i = 0;
    const int n = string.size();
    while (i < n) {
        if (string.at(i).unicode() >= 0xE000) {
            for (; i < n && string.at(i).unicode() >= 0xE000; ++i) {
                QRect r = line;
                r.setLeft(int(p));
                p += drawmorvanechar(painter, r, 0, 0, string.at(i).unicode(), QString(), &font, glyphSize);
            }
            continue;
        }
        // Leading underscores and U+00AF characters are not drawn; their counts become underlines
        // and overlines of the run that follows.
        int under = 0, over = 0;
        for (; i < n && string.at(i) == QLatin1Char('_'); ++i)
            ++under;
        for (; i < n && string.at(i).unicode() == 0x00AF; ++i)
            ++over;
        const int start = i;
        while (i < n && string.at(i).unicode() < 0xE000)
            ++i;
        const QString run = string.mid(start, i - start);
        if (!painter) {
            p += fm.horizontalAdvance(run);
            continue;
        }
        QRect r = line;
        r.setLeft(int(p));
        painter->setFont(font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, run);
        if (under || over) {
            // Example: line top 0 and l 20 give m 9.5. A run 16 px tall gives g 8, so overlines
            // fall at y 1, -2 and underlines at 17, 20.
            const QRect b = fm.boundingRect(run.trimmed());
            const int t = b.width();
            const double g = b.height() / 2.0;
            const double m = (line.top() + line.bottom()) / 2.0;
            for (int k = 0; k < over; ++k)
                painter->drawLine(QPointF(r.left(), int(m - g) - 3 * k), QPointF(r.left() + t, int(m - g) - 3 * k));
            for (int k = 0; k < under; ++k)
                painter->drawLine(QPointF(r.left(), int(m + g) + 3 * k), QPointF(r.left() + t, int(m + g) + 3 * k));
        }
        p += fm.boundingRect(run).width();
    }
    return p;
}

} // namespace MrvHelper
