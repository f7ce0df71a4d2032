#pragma once
// Installs what the layers below the GUI ask the GUI for: the fatal error box of ERR, the
// progress dialogs of long work, and the live keyboard modifier query. The GUI root object calls
// it once at start, before any work can fail or report.

class QString;

void installGuiSeams();

// The box that ERR shows: a critical message box with the title and the text.
void showFatalErrorBox(const QString& title, const QString& text);
