/*
 * Starts the help viewer as a child process with a remote-control argument and writes
 * newline-ended commands to its standard input. Every show method calls start() first, so the
 * first request launches the viewer, later ones reuse it, and a viewer the user has closed is
 * launched again. Before each launch workaround12050 may clear the viewer's cache. Failures go to
 * the replaceable error reporter.
 */
#include "mrvHelper/QtAssistant.h"

#include "mrvHelper/msgBoxTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

namespace MrvHelper {

namespace {

const int kStartWaitMsec = 30000;
const int kCloseWaitMsec = 2000;

QString tr(const char* text)
{
    return QCoreApplication::translate("MrvHelper::QtAssistant", text);
}

void showStartError(const QString& message)
{
    showMsgBoxCrit(nullptr, tr("Aufruf der Hilfe"), message, QString());
}

bool isSingleLine(const QString& command)
{
    for (const QChar c : command)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// A cache folder below the data folder: relative and without steps upwards.
bool isContainedCacheDir(const QString& dir)
{
    // Example: "a/../../b" cleans to "../b" and is refused, as is any absolute path; "cache/help"
    // passes.
    return !QDir::isAbsolutePath(dir) && !QDir::cleanPath(dir).startsWith(QLatin1String(".."));
}

} // namespace

QtAssistant::QtAssistant() : m_reportError(&showStartError), m_process(new QProcess) {}

QtAssistant::~QtAssistant()
{
    // The process is ended before its object is deleted.
    close();
    delete m_process;
}

bool QtAssistant::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

bool QtAssistant::start()
{
    if (isRunning())
        return true;
    if (m_dir.isEmpty()) {
        m_reportError(tr("Fehler: Verzeichnis wurde nicht gesetzt."));
        return false;
    }
    if (m_collectionFile.isEmpty()) {
        m_reportError(tr("Fehler: Collection-Datei wurde nicht gesetzt."));
        return false;
    }
    workaround12050();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANG in the child's environment selects the viewer's interface language; without a language
    // set, the inherited value stays.
    if (!m_guiLanguage.isEmpty())
        environment.insert(QStringLiteral("LANG"), m_guiLanguage);
    m_process->setProcessEnvironment(environment);
    const QString exe = QDir(m_dir).filePath(m_exeName);
    m_process->start(exe,
                     {QStringLiteral("-collectionFile"), m_collectionFile, QStringLiteral("-enableRemoteControl")},
                     QIODevice::ReadWrite);
    // Waits up to 30 s; on failure the optional hint is appended to the message.
    if (m_process->waitForStarted(kStartWaitMsec))
        return true;

    QString message = tr("Fehler beim Starten von Qt Assistant ('%1').").arg(exe);
    if (!m_loadErrorHint.isEmpty())
        message += QStringLiteral("\n\n") + m_loadErrorHint;
    m_reportError(message);
    return false;
}

bool QtAssistant::showContents()
{
    if (!start())
        return false;
    sendCommand(QStringLiteral("show contents"));
    return true;
}

bool QtAssistant::showIndex()
{
    if (!start())
        return false;
    sendCommand(QStringLiteral("show index"));
    return true;
}

bool QtAssistant::showPage(const QString& url)
{
    if (!start())
        return false;
    sendCommand(QStringLiteral("setSource ") + url);
    return true;
}

void QtAssistant::sendCommand(const QString& command)
{
    if (!isRunning() || !isSingleLine(command))
        return;
    // Each command ends with a newline and is written in the local 8-bit encoding.
    m_process->write(command.toLocal8Bit() + '\n');
}

void QtAssistant::close()
{
    if (!isRunning())
        return;
    m_process->terminate();
    m_process->waitForFinished(kCloseWaitMsec);
}

void QtAssistant::workaround12050()
{
    if (m_workaroundCacheDir.isEmpty() || m_workaroundKey.isEmpty())
        return;
    QSettings settings;
    // The cache is removed only when the viewer folder differs from the stored one and the cache
    // folder stays within the data folder.
    if (settings.value(m_workaroundKey).toString() != m_dir && isContainedCacheDir(m_workaroundCacheDir)) {
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // With no data folder the joined path would start at the root, so nothing is removed.
        if (!dataDir.isEmpty())
            QDir(dataDir + QLatin1Char('/') + m_workaroundCacheDir).removeRecursively();
    }
    // The folder is stored on every call, so the next start compares against this one.
    settings.setValue(m_workaroundKey, m_dir);
}

} // namespace MrvHelper
