#pragma once
// The GUI's state kept with each voice's values in the document (inside the voice values'
// extra-data variant), so that it is saved and loaded with the project. It lives beside the voice
// values, and reading voice values registers it, so that a program without the GUI (the export
// tool) reads the projects the GUI saves.

#include <QDataStream>
#include <QMetaType>
#include <QVariant>

class CArchive;

class VoiceValuesUserData
{
public:
    // Version 1, then the expanded flag as one byte. A newer version throws WrongVersionException.
    void serialize(CArchive& ar);

    // The record a variant holds; the default record when it holds none.
    static VoiceValuesUserData fromVariant(const QVariant& v);
    QVariant toVariant() const;

    // Registers the type and its stream operators under its own name, so that variants holding
    // it can be written and read. Safe to call more than once.
    static void registerType();

    bool expanded = false;
};

Q_DECLARE_METATYPE(VoiceValuesUserData)

// Go through an archive on the stream, keeping the stream's byte order.
QDataStream& operator<<(QDataStream& out, const VoiceValuesUserData& data);
QDataStream& operator>>(QDataStream& in, VoiceValuesUserData& data);
