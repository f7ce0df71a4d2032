#pragma once
// The General MIDI sound set: 128 programs in 16 groups of 8, and the drum kit, as the
// library's sound menu (platform/mrvtunedialogs/soundMenu.h) offers them.

#include <QString>

namespace MrvTune {

constexpr int GM_GROUPS = 16;
constexpr int GM_PROGRAMS_PER_GROUP = 8;
// Action data of the drum-kit entry of the sound menu (program entries carry 0..127).
constexpr int GM_PERCUSSION_ENTRY = -1;

QString gmGroupName(int group);     // empty outside 0..15
QString gmProgramName(int program); // empty outside 0..127
QString gmPercussionName();
// The group name for a program, or the drum kit's name.
QString gmSoundGroupName(int program, bool percussion);

} // namespace MrvTune
