#pragma once
// The notes that sound in one voice at one moment, as exchanged between the note player and
// the sound manager's note callback.

#include <cstdint>
#include <vector>

// One sounding note. A note sounds on only while the same pitch comes again with the same
// identity; velocity, detune and the user values alone never restart it.
struct CSoundSampleNote
{
  uint8_t pitch = 60;      // MIDI pitch 0..127
  uint8_t velocity = 80;   // 0..127
  int16_t detune = 0;      // thousandths of a semitone, passed on to the tune library
  int32_t identity = 0;
  int32_t userInt = 0;     // passed through to the note signals as nUserData
  double userDouble = 0.0; // passed through to the note signals as dUserData

  bool operator==(const CSoundSampleNote& o) const;
  bool operator!=(const CSoundSampleNote& o) const { return !(*this == o); }
};

class CSoundSample
{
public:
  bool operator==(const CSoundSample& o) const { return notes == o.notes; }
  bool operator!=(const CSoundSample& o) const { return !(*this == o); }

  // The pitches of the notes, in order.
  void getNoteVec(std::vector<int>& pitches) const;
  // 128 entries each, 0 where no note sounds: the velocity and the identity per pitch.
  void getComplNoteVec(std::vector<int>& velocities, std::vector<int>& identities) const;
  // The index of the first note of this pitch, or -1.
  int findNote(int pitch) const;
  // Moves every note by the semitones, then by whole octaves into 0..127.
  void transpose(int semitones);

  std::vector<CSoundSampleNote> notes;
};
