#pragma once

#include <QString>

// A question about a project's audio file (missing, changed or unreadable), and the answer.
class RecogDocComQueryAudioFile
{
public:
    QString text;        // rich text
    QString details;     // HTML: where the program looked, what differs, or the reading error
    QString selectText;  // label of the button that chooses another file
    bool forcePossible = false;  // offer to use the found file anyway
    // "CANCEL", "SELECT" (choose another file) or "FORCE" (use the found file anyway).
    QString answer = QStringLiteral("CANCEL");
};
