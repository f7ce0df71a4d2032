#pragma once
// Paints an ambitus (a lowest and a highest note joined by a line) on a staff whose lines follow a
// staff-line pattern. Notes far outside the staff are drawn octaves nearer with an octave line.

#include "platform/staffcore/ScoreRecords.h"

#include <QPointF>

class QPainter;

namespace MrvHelper {

// Lowest and highest MIDI pitch.
struct Ambitus {
    signed char lowest = 0;
    signed char highest = 127;
};

class ambituspainter
{
public:
    explicit ambituspainter(Clef clef) : m_clef(clef) {}

    void init(double unit, char* lines, Clef clef);
    // Recomputes the note points for a staff with its top line at top and the notes from x on;
    // false when nothing changed since the last time.
    bool calcxy(double x, double top);
    // Keeps each note's range from passing the other note (less the minimum gap).
    void calcinnerlimits();
    void draw(QPainter* p, bool active) const;

    Clef m_clef;
    double m_unit = 1;
    char* m_lines = nullptr;
    double m_top = 0;
    int m_topLine = 0;
    int m_bottomLine = 8;
    int m_highShift = 0;
    int m_lowShift = 0;
    QPointF m_lowPt;
    QPointF m_highPt;
    // Staff positions the notes are drawn at, after the octave shifts.
    int m_lowPos = 0;
    int m_highPos = 0;
    Ambitus m_ambitus;
    signed char m_lowRange[2] = {0, 127};
    signed char m_highRange[2] = {0, 127};
    int m_minGap = 0;
    bool m_dirty = true;
};

} // namespace MrvHelper
