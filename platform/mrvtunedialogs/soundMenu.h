#pragma once
// The library's sound menu: the General MIDI sound set as a menu to choose a voice's sound from.

class QMenu;
class QWidget;

namespace MrvTune {

// A menu with one sub-menu per group, its programs as checkable actions, then the drum kit;
// the current sound is checked. Each action's data is its program or GM_PERCUSSION_ENTRY.
QMenu* createSoundMenu(QWidget* parent, int currentProgram, bool currentPercussion);

} // namespace MrvTune
