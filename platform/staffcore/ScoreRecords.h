#pragma once

#include <QVector>

// Records that the score library exchanges with the music model. The score library counts
// diatonic pitch from 0 at the C of MIDI pitch 0 and durations in its own steps.

// Time signature as the score library stores it: numerator and the power of two of the denominator.
struct Meter
{
    unsigned short numerator = 4;
    unsigned char exponent = 2;
};

// One written note: diatonic pitch (0 = C of MIDI pitch 0) and alteration in semitones.
struct ScoreNote
{
    int pitch = 0;
    int alter = 0;
};

// One chord or rest (no notes) of a voice.
struct ScoreChord
{
    int durStep = 2;   // duration step of the library (StaffCore::intDurToStep)
    int flags = 0;     // dot 0x01, triplet 0x02, tie to next 0x04, tie from previous 0x08,
                       // triplet group begin 0x10, triplet group end 0x20
    QVector<ScoreNote> notes;
};
