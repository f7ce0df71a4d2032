#pragma once
// Installs what the layers below the GUI ask the GUI for: the fatal error box of ERR, the
// progress dialogs of long work, the live keyboard modifier query, and the tune library's dialogs,
// sound menu and staff-template editor. The GUI root object calls it once at start, before any
// work can fail or report.

class QString;

void installGuiSeams();

// Only the tune library's dialogs, menu and editor, for the sound manager and the library itself.
void installSoundDialogs();

// The box that ERR shows: a critical message box with the title and the text.
void showFatalErrorBox(const QString& title, const QString& text);
