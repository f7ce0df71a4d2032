#pragma once
// The message a second start sends to the running instance: "ACTIVATE", and when a file is to be
// opened a carriage return and its path, in UTF-8. The receiver brings its window to the front
// and opens the file as a document.
//
// The bytes come from another process. Only an absolute local path of sensible length is taken
// as a file; anything else still brings the window to the front but opens nothing.

#include <QByteArray>
#include <QString>

namespace MrvHelper {

// The path is made absolute here: the receiver runs in another working folder.
QByteArray activateMessage(const QString& file);

// True for an "ACTIVATE" message; file receives its path, or an empty text when it names none or
// nothing usable. Bytes after a zero byte are ignored.
bool parseActivateMessage(const QByteArray& message, QString& file);

} // namespace MrvHelper
