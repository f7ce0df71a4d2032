#pragma once
// The playback settings of one document view: volumes, the mix between the resynthesised
// recording and the recognised notes, the playback flags and the tempo factor. Each view keeps
// its own copy, stores it with its view state and hands it to the sound manager on change.

#include <QMetaType>

class CArchive;

class SoundSettings
{
public:
  SoundSettings() = default;

  // Writes or reads the record. Reading data of a newer version throws
  // WrongVersionException. Damaged data (a stream that fails, values that cannot be
  // playback settings) marks the archive corrupt and leaves this record unchanged.
  void serialize(CArchive& ar);

  // The technical amplitude factor of the recording and the perceived volume factor of
  // the notes for the current mix: 0 recording only, 50 both at full level, 100 notes only.
  // A mix outside 0..100 counts as the nearest end.
  void getMixFactors(double& waveFactor, double& midiFactor) const;

  bool operator==(const SoundSettings& o) const;
  bool operator!=(const SoundSettings& o) const { return !(*this == o); }

  double waveVolume = 1.0;       // technical amplitude factor of the recording
  double midiVolume = 1.0;       // volume of the recognised notes
  double metronomeVolume = 1.0;
  int waveMidiMix = 100;         // 0 recording only .. 100 notes only
  bool midiQuant = true;         // notes at their score positions instead of their recognised times
  bool metronome = true;
  bool recordingBeats = false;   // playback runs for tapping beats (read by the tool bar only)
  double tempoF = 1.0;           // tempo factor of auto play, > 0

private:
  bool isPlausible() const;
};

Q_DECLARE_METATYPE(SoundSettings)
