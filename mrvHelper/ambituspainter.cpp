/*
 * Lays out and draws an ambitus: two notes on a staff, with octave lines and a joining stroke.
 * init stores the unit, the row pattern and the clef, and marks the layout dirty. calcxy then
 * converts both pitches into staff positions, where y = top + position * unit / 2, with larger
 * positions lower on the staff. It shifts notes far off the staff by whole octaves and caches the
 * note points. draw uses only those cached values, so calcxy must run after each init and before
 * drawing. calcinnerlimits separately narrows the two editable pitch ranges.
 */
#include "ambituspainter.h"

#include "staffSymbols.h"

#include <QPainter>

namespace MrvHelper {

namespace {

// Pattern index of the highest row; rows are read downward from here and upward from 0.
constexpr int PATTERN_TOP = 10;

// Empty rows ('_') counted from index `from` in steps of `step`, at most five.
int emptyRows(const char* lines, int from, int step)
{
    int n = 0;
    // Counting stops at the first non-empty row, or after five rows.
    while (n < 5 && lines[from + n * step] == '_')
        ++n;
    return n;
}

bool isBlackKey(int pitch)
{
    int accidental = 0;
    // The accidental comes from the default clef. Any nonzero accidental counts as a black key,
    // which draw shows with a sharp.
    midi2npos(Clef(), pitch, accidental);
    return accidental != 0;
}

} // namespace

void ambituspainter::init(double unit, char* lines, Clef clef)
{
    m_unit = unit;
    m_lines = lines;
    m_clef = clef;
    m_dirty = true;
}

void ambituspainter::calcinnerlimits()
{
    // Example: highest 72 and m_minGap 2 make the low range end at 70, unless its own start is
    // already higher.
    m_lowRange[1] = static_cast<signed char>(qMax<int>(m_lowRange[0], m_ambitus.highest - m_minGap));
    // Likewise, the high range starts no lower than lowest + m_minGap, capped by its own end.
    m_highRange[0] = static_cast<signed char>(qMin<int>(m_highRange[1], m_ambitus.lowest + m_minGap));
}

bool ambituspainter::calcxy(double x, double top)
{
    // Positions are recomputed only after init; otherwise x and top are ignored and the cached
    // points stay.
    if (!m_dirty)
        return false;
    m_dirty = false;
    m_top = top;
    // The pattern's index 10 is the highest row, at staff position -6.
    m_topLine = qMin(4, -6 + 2 * emptyRows(m_lines, PATTERN_TOP, -1));
    // Likewise from the bottom: no empty rows give 14, five give 4.
    m_bottomLine = qMax(4, 14 - 2 * emptyRows(m_lines, 0, 1));
    int accidental = 0;
    int pL = midi2npos(m_clef, m_ambitus.lowest, accidental);
    int pH = midi2npos(m_clef, m_ambitus.highest, accidental);
    m_lowShift = 0;
    m_highShift = 0;
    if (pL > m_bottomLine + 8) {
        const int k = qMax(pL - m_bottomLine - 9, 6) / 7;
        m_lowShift = -(k + 1);
        pL -= 7 * (k + 1);
    }
    if (pH < m_topLine - 8) {
        // Same for a note high above the staff, moving it down; a positive shift stands for an
        // octave-up line.
        const int k = qMax(m_topLine - 9 - pH, 6) / 7;
        m_highShift = k + 1;
        pH += 7 * (k + 1);
    }
    // A note that ends up far on the other side of the staff goes along with its partner.
    if (pH > m_bottomLine + 12) {
        m_highShift = m_lowShift;
        pH += 7 * m_lowShift;
    }
    if (pL < m_topLine - 12) {
        m_lowShift = m_highShift;
        pL += 7 * m_highShift;
    }
    m_lowPos = pL;
    m_highPos = pH;
    // The low note sits 3 units right of x and the high note 4 units right of x.
    m_lowPt = QPointF(x + 3 * m_unit, top + pL * m_unit / 2);
    m_highPt = QPointF(x + 4 * m_unit, top + pH * m_unit / 2);
    return true;
}

void ambituspainter::draw(QPainter* p, bool active) const
{
    const double u = m_unit;
    const double size = 4 * u;
    drawNote(p, m_lowPt.x(), m_top, size, m_lowPos, 0,
             isBlackKey(m_ambitus.lowest) ? ACCIDENTAL_SHARP : 0, 0, false, m_lines, active);
    drawNote(p, m_highPt.x(), m_top, size, m_highPos, 0,
             isBlackKey(m_ambitus.highest) ? ACCIDENTAL_SHARP : 0, 0, false, m_lines, active);
    // Equal shifts let a single octave line run under or over both notes.
    const bool shared = m_lowShift == m_highShift;
    if (m_lowShift < 0) {
        const double end = (shared ? m_highPt.x() : m_lowPt.x()) + 2 * u;
        drawOctava(p, m_lowPt.x() - 3 * u, m_lowPt.y() + 2.5 * u, end, size, m_lowShift, active);
    }
    if (m_highShift > 0) {
        const double start = (shared ? m_lowPt.x() : m_highPt.x()) - 3 * u;
        drawOctava(p, start, m_highPt.y() - 2.5 * u, m_highPt.x() + 2 * u, size, m_highShift, active);
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(active ? Qt::black : Qt::gray, u / 5));
    const QLineF join(m_lowPt, m_highPt);
    const double length = join.length();
    // The joining stroke is drawn only when the notes are more than 2 units apart, and it stops
    // one unit short of each note.
    if (length > 2 * u) {
        const QPointF step = (m_highPt - m_lowPt) * (u / length);
        p->drawLine(m_lowPt + step, m_highPt - step);
    }
    // save and restore keep the antialiasing and pen from leaking into later drawing.
    p->restore();
}

} // namespace MrvHelper
