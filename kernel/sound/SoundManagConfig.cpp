/*
 * Reads and writes the sound configuration through QSettings, driven by a table that pairs each
 * integer key with a pointer to its member. The same table serves serialize in both directions and
 * operator== for comparison, so a field in the table is stored, read and compared alike.
 * waveOutDev, the only string, is handled separately. readSettings and writeSettings open the
 * application's settings and enter the sound manager's group, and serialize then enters the config
 * subgroup.
 */
#include "SoundManagConfig.h"

#include "kernel/kernelIdentity.h"

#include <QSettings>

namespace {

const QString SOUND_CONFIG_GROUP = QStringLiteral("config");

struct IntKey
{
  const char* key;
  // A pointer to an int member, applied with ->* or .* to any configuration object.
  int SoundManagConfig::*field;
};

// The integer keys in the order they are stored, after "waveOutDev".
const IntKey INT_KEYS[] = {
  {"waveOutBufLatMs", &SoundManagConfig::waveOutBufLatMs},
  {"waveOutIFFTRate", &SoundManagConfig::waveOutIFFTRate},
  {"waveOutPhaseCorrMode", &SoundManagConfig::waveOutPhaseCorrMode},
  {"waveOutPhaseCorrParam", &SoundManagConfig::waveOutPhaseCorrParam},
  {"waveOutLatMs", &SoundManagConfig::waveOutLatMs},
  {"midiOutLatMs", &SoundManagConfig::midiOutLatMs},
  {"recordBeatsLatMs", &SoundManagConfig::recordBeatsLatMs},
};

const char WAVE_OUT_DEV_KEY[] = "waveOutDev";

// Writes a key when it differs from the default or was written before.
void storeValue(QSettings* s, const QString& key, const QVariant& value, const QVariant& def)
{
  // Because of the contains check, a key that was written once keeps being written, even after its
  // value returns to the default.
  if (value != def || s->contains(key))
    s->setValue(key, value);
}

}  // namespace

void SoundManagConfig::serialize(QSettings* settings, const QString& group, bool storing)
{
  // The default-constructed object supplies both the values compared against when writing and the
  // starting point when reading.
  const SoundManagConfig defaults;
  settings->beginGroup(group);
  if (storing) {
    storeValue(settings, WAVE_OUT_DEV_KEY, waveOutDev, defaults.waveOutDev);
    for (const IntKey& k : INT_KEYS)
      storeValue(settings, k.key, this->*k.field, defaults.*k.field);
  } else {
    *this = defaults;
    // The fallback for a missing key is the current value, which was just reset to its default.
    waveOutDev = settings->value(WAVE_OUT_DEV_KEY, waveOutDev).toString();
    for (const IntKey& k : INT_KEYS)
      this->*k.field = settings->value(k.key, this->*k.field).toInt();
  }
  settings->endGroup();
}

void SoundManagConfig::readSettings()
{
  QSettings settings(ORG_NAME, APP_NAME);
  settings.beginGroup(SETTINGS_SOUND_MANAGER);
  serialize(&settings, SOUND_CONFIG_GROUP, false);
  settings.endGroup();
}

void SoundManagConfig::writeSettings()
{
  QSettings settings(ORG_NAME, APP_NAME);
  settings.beginGroup(SETTINGS_SOUND_MANAGER);
  serialize(&settings, SOUND_CONFIG_GROUP, true);
  settings.endGroup();
}

int SoundManagConfig::effMidiOutLatMs(const QString& deviceName) const
{
  // Any value of 0 or more is taken as set by the user and returned unchanged.
  if (midiOutLatMs >= 0)
    return midiOutLatMs;
  // Software synthesisers that the system itself provides answer quickly.
  const bool fastSystemSynth = deviceName == QLatin1String("MIDI: Apple DLS Synth") ||
                               deviceName == QLatin1String("MIDI: MIDI-Mapper");
  // Returns 20 ms for the two system synthesisers named above and 50 ms for any other device.
  return fastSystemSynth ? 20 : 50;
}

bool SoundManagConfig::operator==(const SoundManagConfig& o) const
{
  if (waveOutDev != o.waveOutDev)
    return false;
  for (const IntKey& k : INT_KEYS)
    if (this->*k.field != o.*k.field)
      return false;
  return true;
}
