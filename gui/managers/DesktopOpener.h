#pragma once
// Opens a file with the program the desktop associates with its type, and says so when nothing
// opened it.
//
// On Linux the desktop's opener (xdg-open) is started as a process of its own and its exit code
// is read: Qt's own call only reports whether the opener could be started, so a file type without
// an application looked like success and nothing happened on screen.

#include <QObject>
#include <QString>

#include <functional>

class DesktopOpener
{
public:
    using FailureHandler = std::function<void(const QString& message)>;

    // Opens the file; when that fails, `onFailure` receives a message that names the file, at
    // once or from the event loop, but only while `context` still exists.
    static void openFile(const QString& file, QObject* context, const FailureHandler& onFailure);

    // The program that opens files, found through PATH unless absolute; tests put another in its
    // place.
    static QString openerProgram();
    static void setOpenerProgram(const QString& program);

    static QString failureMessage(const QString& file);
};
