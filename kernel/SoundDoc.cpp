/*
 * Refuses every load and save of a sound document, each time setting the translated
 * not-implemented message as the error.
 */
#include "kernel/SoundDoc.h"

#include <QCoreApplication>

namespace {
QString notImplemented()
{
    return QCoreApplication::translate("SoundDoc", "Noch nicht implementiert.");
}
}  // namespace

bool SoundDoc::load(const QString&, QString& error)
{
    error = notImplemented();
    return false;
}

bool SoundDoc::save(const QString&, QString& error)
{
    error = notImplemented();
    return false;
}
