#pragma once
// The tune library's dialog part: the SoundFont and sound-configuration dialogs, the sound menu
// and the staff-template editor behind the library's dialog entries.

namespace MrvTune {

// Puts the dialogs behind the library's dialog entries. A program with a GUI calls it once at
// start; calling it again changes nothing.
void installDialogs();

} // namespace MrvTune
