#pragma once

#include "CArchive.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

// Writes a record through a little-endian archive and returns the bytes.
template <class T>
QByteArray storeRecord(T& record)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    CArchive ar(&stream, true, true);
    record.serialize(ar);
    return bytes;
}

// Reads a record from bytes; answers whether the archive stayed healthy.
template <class T>
bool loadRecord(QByteArray bytes, T& record)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    CArchive ar(&stream, false, true);
    record.serialize(ar);
    return ar.isOk();
}

// Little-endian bytes written by a callback on a storing archive (for hand-made records).
template <class F>
QByteArray writeBytes(F write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    CArchive ar(&stream, true, true);
    write(ar);
    return bytes;
}
