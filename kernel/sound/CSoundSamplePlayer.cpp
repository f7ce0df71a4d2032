/*
 * Switches each voice from its current sample to a new one through the tune-library front end. A
 * note is left sounding when the other sample's first note of its pitch has the same identity.
 * setCurrSamples collects the offs of all voices and sends them in one toneOff call. It then
 * collects the ons, sends them in one toneOn call and records the returned handles per voice and
 * pitch. The new samples are stored only after that, so both passes compare against the old
 * samples.
 */
#include "kernel/sound/CSoundSamplePlayer.h"

#include "ERR.h"
#include "mrvHelper/ScoreSound.h"

namespace {

// True when `note` goes on in `other`: the first note of its pitch there has its identity.
bool goesOn(const CSoundSampleNote& note, const CSoundSample& other)
{
  const int i = other.findNote(note.pitch);
  return i >= 0 && other.notes[size_t(i)].identity == note.identity;
}

}  // namespace

void CSoundSamplePlayer::getCurrSample(int voice, CSoundSample& sample) const
{
  const auto it = currSamples.find(voice);
  sample = it != currSamples.end() ? it->second : CSoundSample();
}

void CSoundSamplePlayer::setCurrSample(int voice, const CSoundSample& sample)
{
  setCurrSamples({voice}, {sample});
}

void CSoundSamplePlayer::setCurrSamples(const std::vector<int>& voices,
                                        const std::vector<CSoundSample>& samples)
{
  if (voices.size() != samples.size())
    ERR("CSoundSamplePlayer::setCurrSamples - Invalid vector sizes");
  // Without a front end the new samples are not stored either.
  if (!scoreSound)
    return;
  CSoundSample old;
  QList<int> off;
  for (size_t i = 0; i < voices.size(); ++i) {
    const int voice = voices[i];
    if (voice < 0)
      continue;
    getCurrSample(voice, old);
    for (const CSoundSampleNote& o : old.notes) {
      if (goesOn(o, samples[i]))
        continue;
      // The handle sent is the one recorded when this pitch was last switched on in this voice.
      off << toneHandles[voice][o.pitch];
      emit si_noteOff(voice, o.pitch);
    }
  }
  scoreSound->toneOff(off);

  QList<MrvHelper::ScoreSoundTone> on;
  for (size_t i = 0; i < voices.size(); ++i) {
    const int voice = voices[i];
    if (voice < 0)
      continue;
    getCurrSample(voice, old);
    for (const CSoundSampleNote& n : samples[i].notes) {
      if (goesOn(n, old))
        continue;
      MrvHelper::ScoreSoundTone tone;
      tone.voice = voice;
      tone.pitch = n.pitch;
      tone.velocity = n.velocity;
      tone.detune = n.detune;
      on << tone;
      emit si_noteOn(voice, n.pitch, n.velocity, n.userInt, n.userDouble);
    }
  }
  const QList<int> handles = scoreSound->toneOn(on);
  // Handles pair with tones by position. If fewer handles come back, the remaining tones keep
  // their previous entries.
  for (int k = 0; k < on.size() && k < handles.size(); ++k)
    toneHandles[on[k].voice][on[k].pitch] = handles[k];

  for (size_t i = 0; i < voices.size(); ++i)
    if (voices[i] >= 0)
      currSamples[voices[i]] = samples[i];
}

void CSoundSamplePlayer::resetAllVoices()
{
  std::vector<int> voices;
  for (const auto& entry : currSamples)
    voices.push_back(entry.first);  // std::map: ascending voice handles
  for (int voice : voices)
    setCurrSample(voice, CSoundSample());
}
