#pragma once

#include <QVector>

// Decides whether a black-key pitch is better written with a sharp or a flat in a key signature,
// from the pitch-class amplitudes around it.
class AlterRecog
{
public:
    // ampl: 12 amplitudes by absolute pitch class. Answers +1 (sharp, also on a tie), -1 (flat), or
    // 0 for a scale tone of the signature. strength receives the summed absolute votes, -1 for a
    // scale tone.
    static int recogAlter(int fifths, int pitch, const QVector<double>& ampl, double* strength = nullptr);
};
