#pragma once
// The tune library's own settings: which output the user prefers for its sound, which
// SoundFont it plays and how far ahead its sound is rendered. They live in the application
// settings under the group "mrvtune".

#include <QString>
#include <QStringList>

namespace MrvTune {

struct TuneConfig
{
  QString outputDevice;   // empty: the program's own audio output device
  QString soundFont;      // chosen .sf2 file; empty: the first installed one
  int latencyMs = 100;    // how far ahead the program's output pulls the rendered sound

  static constexpr int MIN_LATENCY_MS = 10;
  static constexpr int MAX_LATENCY_MS = 1000;

  // Reads from or writes to the application settings. Reading keeps the defaults for missing
  // keys and limits the latency to its range.
  static TuneConfig read();
  void write() const;

  // The configuration in force: read from the settings at the first use, then kept in
  // memory; setCurrent also writes it.
  static TuneConfig current();
  static void setCurrent(const TuneConfig& config, bool store = true);

  bool operator==(const TuneConfig& o) const
  {
    return outputDevice == o.outputDevice && soundFont == o.soundFont && latencyMs == o.latencyMs;
  }
  bool operator!=(const TuneConfig& o) const { return !(*this == o); }
};

// The SoundFont files Debian installs, the most complete first.
QStringList standardSoundFontPaths();

// Where the library looks for an installed SoundFont: the standard paths unless replaced
// (an empty list restores them).
QStringList soundFontSearchPaths();
void setSoundFontSearchPaths(const QStringList& paths);

// The SoundFont to play: the chosen file when it exists, otherwise the first file of the
// search list that exists; empty when there is none.
QString findSoundFont(const QString& chosen, const QStringList& candidates = soundFontSearchPaths());

} // namespace MrvTune
