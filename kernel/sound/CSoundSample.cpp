/*
 * Compares, lists, looks up and transposes the notes of one sample. Equality compares every note
 * field and the order of the notes, so two samples that hold the same notes in a different order
 * are unequal.
 */
#include "kernel/sound/CSoundSample.h"

#include "wave/pitchTools.h"

bool CSoundSampleNote::operator==(const CSoundSampleNote& o) const
{
  return pitch == o.pitch && velocity == o.velocity && detune == o.detune &&
         identity == o.identity && userInt == o.userInt && userDouble == o.userDouble;
}

void CSoundSample::getNoteVec(std::vector<int>& pitches) const
{
  pitches.clear();
  for (const CSoundSampleNote& n : notes)
    pitches.push_back(n.pitch);
}

void CSoundSample::getComplNoteVec(std::vector<int>& velocities,
                                   std::vector<int>& identities) const
{
  velocities.assign(128, 0);
  identities.assign(128, 0);
  // A later note of the same pitch overwrites an earlier one here, so the vectors hold the last
  // note of each pitch. findNote, by contrast, returns the first.
  for (const CSoundSampleNote& n : notes) {
    if (n.pitch > 127)
      continue;  // outside the MIDI range there is no entry
    velocities[n.pitch] = n.velocity;
    identities[n.pitch] = n.identity;
  }
}

int CSoundSample::findNote(int pitch) const
{
  for (size_t i = 0; i < notes.size(); ++i)
    if (notes[i].pitch == pitch)
      return int(i);
  return -1;
}

void CSoundSample::transpose(int semitones)
{
  for (CSoundSampleNote& n : notes)
    n.pitch = uint8_t(limitToneWithOct(n.pitch + semitones, 0, 127));
}
