#pragma once

#include <QChar>
#include <QString>

class CArchive;

// A clef: type 0 treble, 1 alto, 2 tenor, 3 bass; octave shift -1, 0 or +1.
class CMusicClef
{
public:
    int clefType = 0;
    int clefOctave = 0;

    CMusicClef() = default;
    CMusicClef(int type, int octave) : clefType(type), clefOctave(octave) {}

    // Staff position of a diatonic pitch in steps from the middle line, and back.
    int getPitchLinePos(int pitch) const;
    int getLinePosPitch(int pos) const;

    static QString getTypeName(int type, bool full);
    static QString getOctName(int octave);
    static QString getTypeIconPath(int type);
    static QString getOctIconPath(int octave);

    // Clef glyph with its staff position and, with an octave shift, the octave glyph and its position
    // (a null glyph without a shift).
    void getDrawInfo(QChar& clefGlyph, int& clefPos, QChar& octGlyph, int& octPos) const;

    bool operator==(const CMusicClef& o) const { return clefType == o.clefType && clefOctave == o.clefOctave; }
    bool operator!=(const CMusicClef& o) const { return !(*this == o); }

    // Refuses (marks the archive corrupt, keeps the value) a type outside 0..3 or a shift outside -1..1.
    void serialize(CArchive& ar);
};
