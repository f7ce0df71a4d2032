#pragma once
// Keeps the sample that sounds in every tune-library voice. Given a new sample for a voice it
// switches off the notes that ended and switches on those that began, all offs in one call
// before all ons in one call, and leaves the notes that go on untouched.

#include "kernel/sound/CSoundSample.h"

#include <QObject>

#include <map>
#include <vector>

namespace MrvHelper {
class ScoreSound;
}

class CSoundSamplePlayer : public QObject
{
  Q_OBJECT

public:
  CSoundSamplePlayer() = default;

  // Not owned; without it the player changes nothing and emits nothing.
  void setScoreSound(MrvHelper::ScoreSound* sound) { scoreSound = sound; }

  // The voice's current sample; empty for a voice without one.
  void getCurrSample(int voice, CSoundSample& sample) const;
  void setCurrSample(int voice, const CSoundSample& sample);
  // Makes samples[i] the current sample of voices[i] (vectors of equal length; negative
  // voices are skipped).
  void setCurrSamples(const std::vector<int>& voices, const std::vector<CSoundSample>& samples);
  // Ends every sounding note, voice after voice in ascending order.
  void resetAllVoices();

signals:
  void si_noteOn(int hVoice, int nNote, int nVel, int nUserData, double dUserData);
  void si_noteOff(int hVoice, int nNote);

private:
  MrvHelper::ScoreSound* scoreSound = nullptr;
  std::map<int, CSoundSample> currSamples;
  // The tune library's handle of the tone last switched on per voice and pitch.
  std::map<int, std::map<int, int>> toneHandles;
};
