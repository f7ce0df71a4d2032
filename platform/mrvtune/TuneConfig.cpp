/*
 * Keeps the tune library's settings in the application QSettings and a process-wide cached copy of
 * them, read lazily by current() and replaced by setCurrent(). One mutex guards both the cache and
 * the SoundFont search-path override. findSoundFont combines the user's choice with the search
 * list to pick an existing file.
 */
#include "platform/mrvtune/TuneConfig.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace MrvTune {

namespace {

const char* const GROUP = "mrvtune";

// Function-local statics are initialised on first use, and that initialisation is thread-safe in
// C++11 and later.
QMutex& configMutex()
{
  static QMutex m;
  return m;
}

std::optional<TuneConfig>& cachedConfig()
{
  // Stays empty until current() reads the settings or setCurrent() fills it.
  static std::optional<TuneConfig> c;
  return c;
}

} // namespace

TuneConfig TuneConfig::read()
{
  QSettings s;
  s.beginGroup(GROUP);
  TuneConfig c;
  c.outputDevice = s.value("outputDevice", c.outputDevice).toString();
  c.soundFont = s.value("soundFont", c.soundFont).toString();
  // A stored value of 5 becomes 10; a value that is not a number converts to 0 and also becomes
  // 10.
  c.latencyMs = std::clamp(s.value("latencyMs", c.latencyMs).toInt(), MIN_LATENCY_MS, MAX_LATENCY_MS);
  return c;
}

void TuneConfig::write() const
{
  QSettings s;
  s.beginGroup(GROUP);
  s.setValue("outputDevice", outputDevice);
  s.setValue("soundFont", soundFont);
  s.setValue("latencyMs", latencyMs);
}

TuneConfig TuneConfig::current()
{
  // Holding the lock over the first read stops two threads from reading the settings at once and
  // overwriting each other's result.
  QMutexLocker lock(&configMutex());
  if (!cachedConfig())
    cachedConfig() = read();
  return *cachedConfig();
}

void TuneConfig::setCurrent(const TuneConfig& config, bool store)
{
  {
    QMutexLocker lock(&configMutex());
    cachedConfig() = config;
  }
  // Writing happens after the lock is released, so readers of current() are not held up by the
  // settings I/O.
  if (store)
    config.write();
}

QStringList standardSoundFontPaths()
{
  return {
    "/usr/share/sounds/sf2/default-GM.sf2",   // the system's chosen General MIDI SoundFont
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
  };
}

static QStringList& searchPathOverride()
{
  static QStringList paths;
  return paths;
}

QStringList soundFontSearchPaths()
{
  QMutexLocker lock(&configMutex());
  // Returns a copy under the lock, so the caller's list is unaffected by later changes.
  return searchPathOverride().isEmpty() ? standardSoundFontPaths() : searchPathOverride();
}

void setSoundFontSearchPaths(const QStringList& paths)
{
  QMutexLocker lock(&configMutex());
  searchPathOverride() = paths;
}

QString findSoundFont(const QString& chosen, const QStringList& candidates)
{
  // The chosen file wins whenever it exists as a regular file, whether or not it is in the list;
  // its contents are not checked here.
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
    return chosen;
  for (const QString& path : candidates)
    if (QFileInfo(path).isFile())
      return path;
  return QString();
}

} // namespace MrvTune
