/*
 * Builds and checks the single text message passed between instances of the program.
 */
#include "mrvHelper/instanceMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace MrvHelper {

namespace {

const QString kActivate = QStringLiteral("ACTIVATE");
const QChar kSeparator = QLatin1Char('\r');
// Longer paths than the system's own limit cannot name a file.
const int kMaxPathLength = 4096;

bool isUsablePath(const QString& path)
{
    if (path.size() > kMaxPathLength || !QDir::isAbsolutePath(path))
        return false;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

QByteArray activateMessage(const QString& file)
{
    QString message = kActivate;
    if (!file.isEmpty())
        message += kSeparator + QFileInfo(file).absoluteFilePath();
    return message.toUtf8();
}

bool parseActivateMessage(const QByteArray& message, QString& file)
{
    file.clear();
    // Only the bytes before the first zero byte are decoded.
    const int zero = message.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? message : message.left(zero));
    const QStringList parts = text.split(kSeparator);
    // Splitting yields at least one part, even for an empty message; a path is looked for only in
    // the second part, and further parts are ignored.
    if (parts.first() != kActivate)
        return false;
    if (parts.size() > 1 && isUsablePath(parts[1]))
        file = QDir::fromNativeSeparators(parts[1]);
    return true;
}

} // namespace MrvHelper
