#include "gui/managers/FileHandOver.h"

#include "gui/managers/AppConfig.h"
#include "mrvHelper/instanceMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FileHandOver::handOver(const QString& file)
{
    // The receivers open the file with dialogs and event loops, during which the next hand-over
    // replaces the last file: they are given a copy of their own, never the member.
    const QString handed = file;
    m_lastFileOpen = handed;
    emit si_fileOpen(handed);
}

bool FileHandOver::mustHandOver(bool isSecondary, const AppConfig& config)
{
    return isSecondary && !config.allowSeveralInstances;
}

QByteArray FileHandOver::message(const QString& file)
{
    return MrvHelper::activateMessage(file);
}

QString FileHandOver::cmdLineFile(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QString path = QDir::fromNativeSeparators(argument);
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (!suffix.isEmpty() && suffix != QLatin1String("exe") && QFile::exists(path))
            return path;
    }
    return QString();
}

void FileHandOver::on_receivedMessage(quint32 nInstanceId, QByteArray message)
{
    Q_UNUSED(nInstanceId)
    QString file;
    if (MrvHelper::parseActivateMessage(message, file))
        handOver(file);
}
