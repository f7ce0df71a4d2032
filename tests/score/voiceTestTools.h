#pragma once
// Shared helpers of the voice-table tests.

#include "score/ColorPalette.h"
#include "score/VoiceValues.h"

#include <QColor>
#include <QDataStream>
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

// Stands in for the GUI's per-voice record: a type registered under the one name a voice's
// stored user data may have.
struct TestVoiceUserData {
    int value = 0;
};
inline QDataStream& operator<<(QDataStream& s, const TestVoiceUserData& d) { return s << qint32(d.value); }
inline QDataStream& operator>>(QDataStream& s, TestVoiceUserData& d)
{
    qint32 v = 0;
    s >> v;
    d.value = v;
    return s;
}

inline QVariant testUserData(int value)
{
    static const int type = [] {
        const int id = qRegisterMetaType<TestVoiceUserData>(VoiceValues::UserDataTypeName);
        qRegisterMetaTypeStreamOperators<TestVoiceUserData>(VoiceValues::UserDataTypeName);
        return id;
    }();
    const TestVoiceUserData d{value};
    return QVariant(type, &d);
}

inline int testUserDataValue(const QVariant& v)
{
    return v.typeName() == QByteArray(VoiceValues::UserDataTypeName)
               ? static_cast<const TestVoiceUserData*>(v.constData())->value
               : -1;
}
