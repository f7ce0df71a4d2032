#pragma once

#include "rational.h"

#include <QVector>
#include <QMetaType>

// What the rhythm time scale shows while tones are dragged: the bar range, the pitch range of
// the dragged tones, the snap places and the dragged borders. Run-time only.
class RhythmTScaleState
{
public:
    RhythmTScaleState() = default;

    bool on = false;
    rational barFrom = rational(0, 1); // whole notes
    rational barTo = rational(1, 1);
    int pitchFrom = 60;
    int pitchTo = 60;
    QVector<rational> finePlaces;
    QVector<rational> markedBorders;
};

Q_DECLARE_METATYPE(RhythmTScaleState)
