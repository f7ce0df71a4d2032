#pragma once

#include <QChar>
#include <QString>
#include <vector>

class CArchive;
class CMusicClef;

// Key: signature as a signed count of fifths (-6..6 in use, negative = flats) and the mode.
// The mode changes only names; signature, spelling and transposition depend on the fifths.
class CMusicKey
{
public:
    int fifths = 0;
    bool minor = false;

    CMusicKey() = default;
    CMusicKey(int fifths, bool minor) : fifths(fifths), minor(minor) {}

    // Moves the key by semitones (positive = up). The six-accidental key keeps its side when the
    // key had no flats; pref < 0 prefers G flat, pref > 0 F sharp. Returns the new fifths.
    int transpose(int semitones, int pref);
    void limitKey();
    // Alteration (-1, 0, +1) of each step C..B for the signature; fifths must lie in -7..7.
    void getAlterTab(std::vector<int>& tab) const;

    static QString getKeyToneName(int fifths, bool minor);
    static QString getKeyTypeName(bool minor);
    QString getName() const;
    static QString getKeyName(int fifths);
    // Icon names; the GUI layer turns them into icons.
    static QString getKeyIconName(int fifths);
    static QString getTranspIconPath(int direction, bool octave);

    // Key-signature glyph (sharp, flat or null for none) and one staff position per accidental.
    void getDrawInfo(const CMusicClef& clef, QChar& glyph, std::vector<int>& positions) const;

    bool operator==(const CMusicKey& o) const { return fifths == o.fifths && minor == o.minor; }
    bool operator!=(const CMusicKey& o) const { return !(*this == o); }

    // Refuses (marks the archive corrupt, keeps the value) a stored fifths count outside -6..6.
    void serialize(CArchive& ar);
};
