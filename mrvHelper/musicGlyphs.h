#pragma once
// Drawing music symbols given as the maker's music-font codes so that their ink fits a rectangle
// exactly, whatever the font's metrics say. All codes are drawn with the score library's SMuFL
// font: codes below 257 (the older font's private-use block from U+F000) through the score
// library's code table, the codes from 257 of the tune font through a table of their own, and
// SMuFL code points from U+E001 as they are.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace MrvHelper {

// The music font at a pixel size.
QFont musicFont(int pixelSize);
// The SMuFL text of a zero-terminated code sequence; suppressed and unknown codes are left out.
QString musicGlyphText(const unsigned short* codes);
// Draws the zero-terminated codes with their ink fitted into the box of rect (height: 0 for the
// rectangle's own, else centred vertically) and centred in width (0: ink starts at rect's left),
// then text to the right. painter may be null to measure only; size 0 takes 13/8 of the box
// height. Codes below 257 are or-ed with 0xF000 in place. Returns the used width.
int drawmorvanechars(QPainter* painter, QRect rect, int width, int height, unsigned short* codes, QString text,
                     QFont* textFont, int size);
// The same for one code: a packed pair (high 16 bits a second code), a note-head type (512..529)
// or one of the composite tune-font codes.
int drawmorvanechar(QPainter* painter, QRect rect, int width, int height, unsigned int code, QString text = QString(),
                    QFont* textFont = nullptr, int size = 0);
// Draws string left- and top-aligned in rect: in one go for glyph text (first code from 256),
// else character by character, each step pixels further right.
void drawchar(QPainter* painter, const QString& string, QRect rect, int step);
// A line of text with embedded glyph codes (from U+E000) at (x, y); '_' and U+00AF at the start
// of a text run draw lines under / over it. Returns the x after the line; measures only without
// a painter.
double drawmorvanestring(QPainter* painter, QFont font, QString string, double x, double y, double glyphScale);

} // namespace MrvHelper
