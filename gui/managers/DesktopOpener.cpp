/*
 * Opens a file with the desktop's default program. On Unix other than macOS it starts the opener
 * command as a child process without a parent; elsewhere it uses QDesktopServices. Failures reach
 * the caller's handler as a translated message.
 */
#include "gui/managers/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString& opener()
{
    // A function-local static, so setOpenerProgram replaces the command for all later calls.
    static QString program = QStringLiteral("xdg-open");
    return program;
}

// A local tr, so the texts are translated under the context "DesktopOpener".
QString tr(const char* text)
{
    return QCoreApplication::translate("DesktopOpener", text);
}

} // namespace

QString DesktopOpener::openerProgram()
{
    return opener();
}

void DesktopOpener::setOpenerProgram(const QString& program)
{
    opener() = program;
}

QString DesktopOpener::failureMessage(const QString& file)
{
    return tr("Die Datei '%1' konnte nicht geöffnet werden: Es ist kein Programm eingerichtet, das Dateien dieser "
              "Art öffnet.")
        .arg(QDir::toNativeSeparators(file));
}

void DesktopOpener::openFile(const QString& file, QObject* context, const FailureHandler& onFailure)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The command is looked up on PATH before anything starts; if it is not found, the handler
    // gets its own message and no process is created.
    const QString program = QStandardPaths::findExecutable(openerProgram());
    if (program.isEmpty()) {
        onFailure(tr("Die Datei '%1' konnte nicht geöffnet werden: Das Programm '%2', das Dateien mit dem passenden "
                     "Programm öffnet, fehlt.")
                      .arg(QDir::toNativeSeparators(file), openerProgram()));
        return;
    }
    // Without a parent: the opener may wait for the viewer it started (on desktops without their
    // own opener), and ending this program must not end the viewer. The process deletes itself
    // when it ends.
    auto* process = new QProcess;
    process->setProgram(program);
    // An absolute path never starts with "-", so the opener cannot take it for an option.
    process->setArguments({QFileInfo(file).absoluteFilePath()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The handler runs later from the process's signals; with a context it is skipped once that
    // object is gone, and without one it always runs.
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    auto report = [guarded, guard, file, onFailure]() {
        if (!guarded || guard)
            onFailure(failureMessage(file));
    };
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         // A crash or any non-zero exit code, such as 1, reports the failure
                         // message.
                         if (status != QProcess::NormalExit || exitCode != 0)
                             report();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        // Only a failed start is handled here, because finished() is not emitted in that case.
        if (error != QProcess::FailedToStart)
            return;
        report();
        process->deleteLater();
    });
    process->start();
#else
    // Here the result is known at once, so no context guard is needed.
    Q_UNUSED(context)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        onFailure(failureMessage(file));
#endif
}
