/*
 * Converts between staff positions and MIDI pitches for a clef code, and paints clefs, notes with
 * ledger lines, and octave lines in the music font. The conversions all combine the code's line
 * field, the form's c' offset and the octave term in one sum, so npos2midi reverses midi2npos. The
 * drawing functions leave their font and pen set on the painter.
 */
#include "staffSymbols.h"

#include "musicGlyphs.h"

#include "music/NoteLib.h"
#include "platform/staffcore/StaffCoreGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace MrvHelper {

namespace {

// Per form 0..7: c' below the clef line, glyph, "8" above and below (eighths of the staff).
constexpr int C1_OFFSET[8] = {4, 0, -4, 6, 4, 4, 4, 4};
constexpr unsigned char FORM_GLYPH[8] = {0x41, 0x43, 0x45, 0x47, 0x00, 0x00, 0x76, 0xB0};
constexpr int EIGHT_ABOVE[8] = {10, 6, 4, 6, 6, 6, 6, 6};
constexpr int EIGHT_BELOW = 7;
constexpr int STEP_OF_CLASS[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int CLASS_OF_STEP[7] = {0, 2, 4, 5, 7, 9, 11};
// Bit n marks pitch class n as a black key; midi2npos tests that bit.
constexpr int BLACK_KEYS = 1354;
constexpr unsigned GLYPH_EIGHT = 0xF0FE;
constexpr unsigned DIGIT_SHIFT = 0xF0C6;
constexpr int DEFAULT_HEAD_WIDTH = 328;

int form(Clef c) { return c.code & 7; }
int line(Clef c) { return (c.code >> 3) & 7; }
// Octaves below the "octave up" field: 2 for a clef an octave up, 1 plain, 0 an octave down.
int octaveTerm(Clef c) { return 2 - ((c.code >> 6) & 3); }

QString glyph(unsigned code)
{
    const char16_t smufl = StaffCoreGlyphs::smuflForMusicFontCode(code);
    return smufl ? QString(QChar(smufl)) : QString();
}

QColor inkColor(bool active) { return active ? Qt::black : Qt::gray; }

// Whether the pattern draws a line at an even staff position (index i at position 14 - 2i).
bool patternHasLine(const char* lines, int position)
{
    const int index = (14 - position) / 2;
    return index >= 0 && index <= 10 && lines[index] != '_';
}

} // namespace

const SymWidth symwidth[] = {{84, 272},  {216, 128}, {217, 288}, {228, 328}, {229, 328},
                             {238, 336}, {239, 336}, {240, 160}, {241, 160}, {242, 352},
                             {243, 416}, {244, 320}, {245, 320}, {0, 0}};

int headWidthUnits(int headCode)
{
    // A linear scan up to the zero entry, so the table needs no order.
    for (const SymWidth* s = symwidth; s->code; ++s) {
        if (s->code == headCode)
            return s->width;
    }
    return DEFAULT_HEAD_WIDTH;
}

int clef2nposC1(Clef clef)
{
    return 2 * line(clef) + C1_OFFSET[form(clef)] + 7 * octaveTerm(clef) - 7;
}

int midi2npos(Clef clef, int pitch, int& accidental)
{
    const int cls = pitch % 12;
    accidental = (BLACK_KEYS >> cls) & 1 ? ACCIDENTAL_SHARP : 0;
    // A black key shares the step of the white key below it and gets the sharp. For code 88 and
    // pitch 60 this is 4 + 6 - 28 + 28 = 10; pitch 62 gives 9.
    return C1_OFFSET[form(clef)] + 2 * line(clef) + 7 * (octaveTerm(clef) - pitch / 12) + 28 - STEP_OF_CLASS[cls];
}

int npos2midi(Clef clef, int position, int accidental)
{
    // For code 88 and position 10, b = 7 + 28 - 10 + 6 + 4 = 35, so the step is 0 and the pitch is
    // 60.
    const int b = 7 * octaveTerm(clef) + 28 - position + 2 * line(clef) + C1_OFFSET[form(clef)];
    const int step = b % 7;
    int pitch = 12 * (b / 7) + CLASS_OF_STEP[step];
    // Steps 2 and 6 (classes 4 and 11) have a white key a semitone up, so a sharp adds nothing
    // there.
    if (accidental == ACCIDENTAL_SHARP && step != 2 && step != 6)
        ++pitch;
    return pitch;
}

unsigned int clefform2sym(Clef clef)
{
    return 0xF000 | FORM_GLYPH[form(clef)];
}

void drawClef(QPainter* p, double x, double y, double size, Clef clef, bool active)
{
    if (clef.code == CLEF_MIXED || clef.code == CLEF_NONE)
        return;
    p->setFont(musicFont(int(size)));
    p->setPen(inkColor(active));
    const QFontMetricsF fm(p->font());
    const QString sym = glyph(clefform2sym(clef));
    double reference = y + line(clef) * size / 4;
    if (form(clef) == 7)
        reference += size / 8 + 1;
    const double w = fm.boundingRect(sym).width();
    p->drawText(QPointF(int(x - w / 2), int(reference)), sym);
    // Octave field 1 draws no 8. Field 0 puts it EIGHT_ABOVE[form] eighths of the staff above the
    // reference, and field 2 puts it EIGHT_BELOW eighths below.
    const int oct = (clef.code >> 6) & 3;
    if (oct == 1)
        return;
    const QString eight = glyph(GLYPH_EIGHT);
    const double d = oct == 0 ? -EIGHT_ABOVE[form(clef)] * size / 8 : EIGHT_BELOW * size / 8;
    // Under an F clef the 8 is centred as the clef glyph is.
    const double ew = form(clef) == 2 && oct == 2 ? w : fm.boundingRect(eight).width();
    p->drawText(QPointF(int(x - ew / 2), int(reference + d - size / 16)), eight);
}

void drawNote(QPainter* p, double x, double y, double size, int position, int headType, int accidental, int stem,
              bool small, const char* lines, bool active)
{
    p->setFont(musicFont(small ? int(2 * size / 3) : int(size)));
    p->setPen(inkColor(active));
    const int head = NoteLib::m_headTypeDict[qBound(0, headType, NoteLib::HEAD_TYPE_DICT_SIZE - 1)].fontFilled;
    const double s = size / 8;
    // For example, 328 units at size 64 give 328 * 64 / 1024 = 20.5 pixels.
    double w = headWidthUnits(head) * 8 * s / 1024;
    if (small)
        w = w * 2 / 3;
    const double x0 = std::floor(x - w / 2 + 0.5);
    const double yn = y + position * s;
    p->drawText(QPointF(int(x0), int(yn)), glyph(0xF000u | unsigned(head)));
    if (accidental)
        p->drawText(QPointF(int(x0 - 3 * s), int(yn)), glyph(0xF000u + unsigned(accidental)));
    if (stem) {
        // Notes on or above the middle line (position 4) get a downward stem at the head's left
        // edge; lower notes get an upward stem at its right edge.
        if (position <= 4)
            p->drawLine(QPointF(x0, yn), QPointF(x0, yn + 6 * s));
        else
            p->drawLine(QPointF(x0 + w - 1, yn), QPointF(x0 + w - 1, yn - 6 * s));
    }
    const int lx1 = int(x0 - s);
    const int lx2 = int(x0 + w + s);
    auto ledger = [&](int pos) { p->drawLine(lx1, int(y + pos * s), lx2, int(y + pos * s)); };
    if (position <= -2) {
        // Odd positions round toward the staff, so -5 and -4 both draw lines at -4 and -2.
        for (int q = (position + 1) & ~1; q <= -2; q += 2)
            ledger(q);
    } else if (position >= 10) {
        for (int q = position & ~1; q >= 10; q -= 2)
            ledger(q);
    } else if (lines) {
        // On the line it sits on, or for a space on the neighbouring line towards the staff's
        // middle, wherever the pattern leaves that line out.
        const int q = position % 2 == 0 ? position : position + (position < 4 ? 1 : -1);
        if (!patternHasLine(lines, q))
            ledger(q);
    }
}

void drawOctava(QPainter* p, double x, double y, double xEnd, double size, int octaves, bool active)
{
    QString text;
    // One octave gives 8 and two give 15; each digit becomes a music-font glyph by adding
    // DIGIT_SHIFT to its character code.
    for (const QChar c : QString::number(std::abs(octaves) * 7 + 1))
        text += glyph(c.unicode() + DIGIT_SHIFT);
    QFont font = musicFont(int(size));
    font.setLetterSpacing(QFont::PercentageSpacing, 80);
    p->setFont(font);
    const QColor color = inkColor(active);
    p->setPen(color);
    p->drawText(QPointF(int(x), int(y)), text);
    const QPen previous = p->pen();
    QPen dashed(color);
    dashed.setDashPattern({size / 8, size / 12});
    p->setPen(dashed);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const int ly = int(y);
    p->drawLine(int(x + textWidth + size / 7), ly, int(xEnd - size / 4), ly);
    // previous is the solid ink pen set above, so the last size/4 before xEnd is drawn solid.
    p->setPen(previous);
    p->drawLine(int(xEnd - size / 4), ly, int(xEnd), ly);
    // The hook points down for zero or positive octaves and up for negative ones.
    const int hook = octaves >= 0 ? int(y + size / 4) : int(y - size / 4);
    p->drawLine(int(xEnd), ly, int(xEnd), hook);
}

} // namespace MrvHelper
