#pragma once

#include "rational.h"

class BeatTable;
class CArchive;
class NeuroRecogTone;

// One recognised tone, placed in three time systems at once: spectrum samples, quantised
// rhythm time and notation time (both in whole notes from the rhythm origin).
class ToneTableTone
{
public:
    int pitch = 60;        // MIDI pitch
    int velocity = 100;    // playback loudness, 0..127
    int alter = 1;         // spelling of a black key: -1 flat, +1 sharp, 0 no preference
    int startSample = 0;
    int endSample = 1;     // exclusive, always greater than startSample
    rational rhythmStart;
    rational rhythmEnd = rational(1, 4);
    rational scoreStart;
    rational scoreEnd = rational(1, 4);

    ToneTableTone() = default;
    // A fresh tone of the recognition: its pitch, spelling and samples, all else default.
    explicit ToneTableTone(const NeuroRecogTone& recognised);

    // Version byte 1 and 44 bytes of fields. Loading refuses a newer version
    // (WrongVersionException) and values no tone can have (archive marked corrupt); in both
    // cases the tone keeps its value.
    void serialize(CArchive& ar);
    static constexpr int SerializeSize = 45;

    // The samples of the rhythm times through the beat table, inside the table's samples.
    void syncSamples(const BeatTable& beats);

    // A tone as it can be in a table: pitch and velocity within 0..127, alter -1..1, samples
    // 0 <= start < end, and no time with a zero denominator.
    bool isPlausible() const;

private:
    void serializeFields(CArchive& ar);
};

// Notation times are derived from the rhythm times and take no part.
bool operator==(const ToneTableTone& a, const ToneTableTone& b);
bool operator!=(const ToneTableTone& a, const ToneTableTone& b);
