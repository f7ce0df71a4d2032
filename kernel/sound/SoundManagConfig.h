#pragma once
// The sound configuration of the installation: the audio output device, the buffer and
// latency values of the wave and note outputs and the parameters of the spectral
// resynthesis. It lives in the application settings (group "kernel/soundManager", subgroup
// "config"), one key per field under the field's name.

#include <QMetaType>
#include <QString>

class QSettings;

class SoundManagConfig
{
public:
  SoundManagConfig() = default;

  // Enters `group` below the group the caller has entered, reads or writes every key and
  // leaves the group again. Writing stores a key only when its value differs from the
  // default or the key is present already, so fresh settings stay free of defaults.
  // Reading starts from the defaults; a missing key keeps its default, a value that is
  // not a number reads as 0. Consumers check the ranges they need.
  void serialize(QSettings* settings, const QString& group, bool storing);

  // The application's settings file: group "kernel/soundManager", subgroup "config".
  void readSettings();
  void writeSettings();

  // The note latency in force for the note output device the tune library names:
  // midiOutLatMs when it is set (>= 0), else a value that suits the device.
  int effMidiOutLatMs(const QString& deviceName) const;

  bool operator==(const SoundManagConfig& o) const;
  bool operator!=(const SoundManagConfig& o) const { return !(*this == o); }

  QString waveOutDev;               // audio output device; empty: the system's default
  int waveOutBufLatMs = 200;        // how far the resynthesis keeps ahead of the play position
  int waveOutIFFTRate = 50;         // resynthesis blocks per second
  int waveOutPhaseCorrMode = 2;
  int waveOutPhaseCorrParam = 1;
  int waveOutLatMs = 220;           // latency of the wave output, for the latency split
  int midiOutLatMs = -1;            // latency of the note output; -1: automatic
  int recordBeatsLatMs = 80;        // reaction time subtracted from a tapped beat
};

Q_DECLARE_METATYPE(SoundManagConfig)
