#include "gui/managers/FileHandOver.h"

#include "gui/managers/AppConfig.h"
#include "mrvHelper/instanceMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FileHandOver::handOver(const QString& file)
{
    m_lastFileOpen = file;
    emit si_fileOpen(m_lastFileOpen);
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
