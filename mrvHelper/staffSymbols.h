#pragma once
// The score library's one-byte clef (bits 0-2 form, 3-5 line counted from the top, 6-7 octave:
// 0 an octave up, 1 none, 2 an octave down) converted between staff positions and MIDI pitches,
// and clefs, notes and octave lines drawn with the music font.
//
// A staff position counts half line spacings downward from the top line of a five-line staff
// (0 top line, 8 bottom line). For a staff of height size with its top line at y, position p
// lies at y + p * size / 8. Clef 255 (several clefs) and 92 (no clef) are never drawn.

#include "platform/staffcore/ScoreRecords.h"

class QPainter;

namespace MrvHelper {

constexpr unsigned char CLEF_MIXED = 255;
constexpr unsigned char CLEF_NONE = 92;
// The accidental code of a sharp.
constexpr int ACCIDENTAL_SHARP = 83;

// Head widths in 1/1024 of the staff height by head glyph code, ended by a zero entry.
struct SymWidth {
    unsigned short code;
    unsigned short width;
};
extern const SymWidth symwidth[];
int headWidthUnits(int headCode);

// Staff position of c' (MIDI 60).
int clef2nposC1(Clef clef);
// Staff position of a pitch (from 0); accidental becomes ACCIDENTAL_SHARP for black keys, else 0.
int midi2npos(Clef clef, int pitch, int& accidental);
int npos2midi(Clef clef, int position, int accidental);
// Music-font code of the clef's form.
unsigned int clefform2sym(Clef clef);

void drawClef(QPainter* p, double x, double y, double size, Clef clef, bool active);
// One note centred on x; lines is an 11-character staff-line pattern (index i at position
// 14 - 2i) or null; stem 0 draws none.
void drawNote(QPainter* p, double x, double y, double size, int position, int headType, int accidental, int stem,
              bool small, const char* lines, bool active);
void drawOctava(QPainter* p, double x, double y, double xEnd, double size, int octaves, bool active);

} // namespace MrvHelper
