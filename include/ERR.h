#pragma once
// Fatal report of a broken internal invariant.
//
// ERR never returns: it logs the message, shows it to the user when a GUI can answer a box,
// and ends the process with exit status 1. Callers therefore need no error path behind it.
//
// The core library does not link Qt Widgets, so the message box itself is shown by a handler
// that the GUI layer installs with setErrReportHandler(). ERR calls that handler only when a
// widget application is running on a platform where someone can answer the box; a call from a
// worker thread hands the handler to the application's thread and waits for it there.
// Without a handler, without a widget application, on the "offscreen"/"minimal" platforms, or
// when the application's thread does not pick the box up (it may itself be blocked waiting for
// the failing worker), ERR ends the process without a box.

#include <QString>

// Shows the fatal message box (title and full text, already translated) and returns once the
// user has closed it. Always called on the application's (GUI) thread.
using ErrReportHandler = void (*)(const QString& title, const QString& text);

// Installs the handler that shows the fatal message box; nullptr removes it. Thread-safe.
void setErrReportHandler(ErrReportHandler handler);
ErrReportHandler errReportHandler();

// Reports a broken invariant ("Class::method - Reason") and ends the process with status 1.
[[noreturn]] void ERR(const QString& message);

namespace MrvHelper {
// The widget library's copy: the same texts in its own translation context, without the
// debug line. With no box to show, the text goes to stderr so that the failure stays visible.
[[noreturn]] void ERR(const QString& message);
}

// Title and text of the fatal message box for a message, translated in the given context
// ("Tools_ERR" for ERR, "MrvHelper::Tools_ERR" for MrvHelper::ERR).
void errBoxTexts(const char* context, const QString& message, QString& title, QString& text);
