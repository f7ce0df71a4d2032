#pragma once
// The readers that take bytes from outside, each wrapped as one fuzz target: the bytes go in
// as a file (or a message) the way the program meets them, and come back read or refused.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MrvFuzz {

enum class Outcome {
    Read,
    Refused,         // with a message for the user
    RefusedSilently, // a fault: the user would learn nothing
};

// Creates the application object the readers need (translations, fonts for engraving) once.
void ensureApp();

// Names of the targets: "wav", "mp3", "project", "score", "voice", "ipc".
QStringList targetNames();
// Runs the named target's reader on the bytes; an unknown name counts as refused silently.
Outcome runTarget(const QString& name, const QByteArray& bytes);
// Writes a few small, valid inputs of the target into the folder (the seed corpus).
bool writeSeeds(const QString& name, const QString& folder, QString& error);

} // namespace MrvFuzz
