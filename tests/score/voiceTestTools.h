#pragma once
// Shared helpers of the voice-table tests.

#include "score/ColorPalette.h"

#include <QColor>
#include <QVector>

#include <vector>

// The palette colours of the given indexes, in order.
inline QVector<QColor> paletteColors(const std::vector<int>& indexes)
{
    QVector<QColor> colors;
    for (int i : indexes)
        colors.append(ColorPalette::inst().color(i));
    return colors;
}
