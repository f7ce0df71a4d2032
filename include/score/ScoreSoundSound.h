#pragma once
// The playback sound of one voice, as the layout XML of the voice table keeps it in the
// voice's `sound` element and as the tune library receives it.

#include <QString>

class QDomElement;

struct ScoreSoundSound
{
    int instrument = 0;       // program number, normally 0..127 (the library may hand back up to 255)
    bool percussion = false;
    int volume = 80;          // 0..127
    int panorama = 0;         // -64..63
    QString device;           // output device chosen for the voice
    QString sample;           // sample chosen for the voice
    QString genericSound;     // dotted generic sound name such as "hammer.piano.piano"
    int preferredChannel = 0; // 1..16; 0 for none

    // Every field from its attribute; an absent attribute gives the default above and a
    // number that does not parse gives 0.
    static ScoreSoundSound fromElement(const QDomElement& sound);
    // Writes the fields into the element. Instrument and volume are always written (an
    // instrument outside 0..127 as 0); the other attributes only when they differ from the
    // default, else they are removed. The staff's `transpose` and `DataID` stay untouched.
    void writeToElement(QDomElement& sound) const;

    bool operator==(const ScoreSoundSound& o) const;
    bool operator!=(const ScoreSoundSound& o) const { return !(*this == o); }
};
