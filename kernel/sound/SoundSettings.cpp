#include "SoundSettings.h"

#include "CArchive.h"

#include <algorithm>
#include <cmath>

namespace {
const int SOUND_SETTINGS_VERSION = 1;

bool isFiniteNonNegative(double x) { return std::isfinite(x) && x >= 0.0; }
}  // namespace

void SoundSettings::serialize(CArchive& ar)
{
  int version = SOUND_SETTINGS_VERSION;
  PROVIDE_VERS(ar, version);
  // Loading goes into a copy so that damaged data never replaces good settings.
  SoundSettings s = *this;
  serDouble(ar, s.waveVolume);
  serDouble(ar, s.midiVolume);
  serDouble(ar, s.metronomeVolume);
  serInt32(ar, s.waveMidiMix);
  serBool8(ar, s.midiQuant);
  serBool8(ar, s.metronome);
  serBool8(ar, s.recordingBeats);
  serDouble(ar, s.tempoF);
  if (ar.isStoring())
    return;
  if (!ar.isOk() || !s.isPlausible()) {
    ar.setCorrupt();
    return;
  }
  *this = s;
}

bool SoundSettings::isPlausible() const
{
  return isFiniteNonNegative(waveVolume) && isFiniteNonNegative(midiVolume) &&
         isFiniteNonNegative(metronomeVolume) && waveMidiMix >= 0 && waveMidiMix <= 100 &&
         std::isfinite(tempoF) && tempoF > 0.0;
}

void SoundSettings::getMixFactors(double& waveFactor, double& midiFactor) const
{
  const double m = std::clamp(waveMidiMix, 0, 100) / 100.0;
  const double waveRamp = m <= 0.5 ? 1.0 : 1.0 - 2.0 * (m - 0.5);
  const double midiRamp = m < 0.5 ? 2.0 * m : 1.0;
  // Both ramps are perceived volumes. The recording is mixed as an amplitude, so its
  // perceived factor sqrt(ramp) goes back through the square: the ramp itself. The note
  // output takes a perceived volume.
  waveFactor = waveRamp;
  midiFactor = std::sqrt(midiRamp);
}

bool SoundSettings::operator==(const SoundSettings& o) const
{
  return waveVolume == o.waveVolume && midiVolume == o.midiVolume &&
         metronomeVolume == o.metronomeVolume && waveMidiMix == o.waveMidiMix &&
         midiQuant == o.midiQuant && metronome == o.metronome &&
         recordingBeats == o.recordingBeats && tempoF == o.tempoF;
}
