#pragma once

// Every file the program saves goes through saveAtomically, so that a save either replaces the
// file with complete new content or leaves the old file as it was, also on a full disk.

#include <QIODevice>
#include <QString>

#include <functional>

// Where a failed save stopped.
enum class SaveStep {
    Open,  // the temporary file beside the target could not be created
    Write, // the writer gave up, or the content did not reach the disk
    Commit // the complete content could not replace the target
};

// Writes path through a temporary file beside it that replaces path only once every byte is on
// the disk. write gets a device that writes in order (no seeking) and returns false to give up;
// the target is then untouched. On failure returns false, sets *reason to the system's text for
// the failure (e.g. "No space left on device"; empty when only the writer gave up) and
// *failedStep to where it stopped.
bool saveAtomically(const QString& path, const std::function<bool(QIODevice& out)>& write, QString* reason = nullptr,
                    SaveStep* failedStep = nullptr);
