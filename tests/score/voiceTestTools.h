#pragma once
// Shared helpers of the voice-table tests.

#include "score/ColorPalette.h"
#include "score/VoiceValues.h"
#include "score/VoiceValuesUserData.h"

#include <QColor>
#include <QVariant>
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

// The GUI's per-voice record, the one type a voice's stored user data may have; value 0 or 1
// is its expanded flag.
inline QVariant testUserData(int value)
{
    VoiceValuesUserData data;
    data.expanded = value != 0;
    return data.toVariant();
}

inline int testUserDataValue(const QVariant& v)
{
    return v.userType() == qMetaTypeId<VoiceValuesUserData>() ? int(v.value<VoiceValuesUserData>().expanded) : -1;
}
