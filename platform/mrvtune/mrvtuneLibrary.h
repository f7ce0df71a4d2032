#pragma once
// The tune library's entry table. The library is built into the program: its entry points
// are the functions behind the numbers of mrvtuneRecords.h, found here by number or by their
// exported names "C00" ... "C186".

#include <QIcon>
#include <QString>

namespace MrvTune {

// The address of entry `index`, or null for an entry the library does not implement.
void* builtinEntry(int index);
// The same by the entry's name ("C" followed by the number with at least two digits).
void* builtinSymbol(const QString& name);
// The name of entry `index`.
QString entryName(int index);

// The icon the program handed to the library under `id` (E_SET_ICON); null when none.
QIcon programIcon(int id);

class TuneSynth;
// The running library's synthesiser (null before E_START and after E_END). Only for the
// library's own dialogs and for tests that look at the sound.
TuneSynth* runningSynth();

} // namespace MrvTune
