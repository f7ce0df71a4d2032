/*
 * Covers the sound settings: their binary archive, the wave/MIDI mix factors, the automatic note
 * latency per device and how SoundManagConfig is stored in QSettings. storeSettings and
 * loadSettings wrap one CArchive over a QDataStream. The stored bytes are a 4-byte version
 * followed by the fields, and tests patch or truncate them to check version and value rejection.
 * The QSettings tests use a temporary directory, so every run starts from an empty file.
 */
#include "kernel/sound/SoundManagConfig.h"
#include "kernel/sound/SoundSettings.h"

#include "CArchive.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The resulting bytes begin with the version that the tests below check, patch or cut off.
QByteArray storeSettings(SoundSettings s)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  CArchive ar(&stream, true, true);
  s.serialize(ar);
  return bytes;
}

// Loads into `s`; returns whether the archive stayed healthy.
bool loadSettings(const QByteArray& bytes, SoundSettings& s)
{
  QDataStream stream(bytes);
  CArchive ar(&stream, false, true);
  s.serialize(ar);
  // False when the data ran out or a value was rejected, as the damaged-data cases expect.
  return ar.isOk();
}

// Gives each listed field a distinct value, so the round trip and the no-change checks compare
// something other than a freshly constructed object.
SoundSettings unusualSettings()
{
  SoundSettings s;
  s.waveVolume = 0.25;
  s.midiVolume = 1.5;
  s.metronomeVolume = 0.0;
  s.waveMidiMix = 37;
  s.midiQuant = false;
  s.metronome = false;
  s.recordingBeats = true;
  s.tempoF = 0.75;
  return s;
}

}  // namespace

TEST(SoundSettingsArchive, RoundTripKeepsEveryFieldInThirtyNineBytesAfterTheVersion)
{
  const SoundSettings written = unusualSettings();
  const QByteArray bytes = storeSettings(written);
  // 39 matches four 8-byte doubles, one 4-byte int and three 1-byte bools as QDataStream writes
  // them.
  ASSERT_EQ(bytes.size(), 4 + 39);
  // Version 1 as a 32-bit value with its low byte first.
  EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01000000"));

  SoundSettings read;
  ASSERT_TRUE(loadSettings(bytes, read));
  EXPECT_EQ(read, written);
}

TEST(SoundSettingsArchive, NewerVersionIsRefused)
{
  QByteArray bytes = storeSettings(SoundSettings());
  // Raising the low byte turns the version into 2; loading throws instead of returning false.
  bytes[0] = 2;
  SoundSettings s;
  EXPECT_THROW(loadSettings(bytes, s), WrongVersionException);
}

TEST(SoundSettingsArchive, DamagedDataIsFlaggedAndChangesNothing)
{
  const auto withDouble = [](double SoundSettings::*field, double value) {
    SoundSettings s;
    s.*field = value;
    return storeSettings(s);
  };
  const auto withMix = [](int mix) {
    SoundSettings s;
    s.waveMidiMix = mix;
    return storeSettings(s);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"truncated", storeSettings(SoundSettings()).left(30)},
    {"empty after version", storeSettings(SoundSettings()).left(4)},
    {"zero tempo", withDouble(&SoundSettings::tempoF, 0.0)},
    {"negative tempo", withDouble(&SoundSettings::tempoF, -1.0)},
    {"NaN tempo", withDouble(&SoundSettings::tempoF, nan)},
    {"negative volume", withDouble(&SoundSettings::midiVolume, -0.5)},
    {"infinite volume", withDouble(&SoundSettings::waveVolume, INFINITY)},
    {"mix above 100", withMix(101)},
    {"negative mix", withMix(-1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundSettings before = unusualSettings();
    SoundSettings s = before;
    // Both checks hold only if no field is assigned before the whole record has been read and
    // checked.
    EXPECT_FALSE(loadSettings(c.bytes, s));
    EXPECT_EQ(s, before);
  }
}

TEST(SoundSettingsMix, FactorsFollowTheMix)
{
  const struct
  {
    int mix;
    double wave;
    double midi;
  } cases[] = {
    {0, 1.0, 0.0},  {25, 1.0, std::sqrt(0.5)}, {50, 1.0, 1.0}, {75, 0.5, 1.0},
    {100, 0.0, 1.0},
    // Out-of-range mixes (hand-edited or old data) count as the nearest end, never NaN.
    {-20, 1.0, 0.0}, {180, 0.0, 1.0},
  };
  // Mix 50 and below keeps wave at 1, and 50 and above keeps MIDI at 1; at 25 MIDI is sqrt(0.5) ≈
  // 0.707, while at 75 wave is 0.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mix);
    SoundSettings s;
    s.waveMidiMix = c.mix;
    // Start at -1 so an output that getMixFactors leaves untouched fails the check.
    double wave = -1, midi = -1;
    s.getMixFactors(wave, midi);
    EXPECT_NEAR(wave, c.wave, 1e-12);
    EXPECT_NEAR(midi, c.midi, 1e-12);
  }
}

TEST(SoundManagConfigLatency, AutomaticNoteLatencyDependsOnTheDevice)
{
  const struct
  {
    int midiOutLatMs;
    const char* device;
    int expected;
  } cases[] = {
    {-1, "MIDI: Apple DLS Synth", 20},
    {-1, "MIDI: MIDI-Mapper", 20},
    {-1, "midi: apple dls synth", 50},
    {-1, "", 50},
    {0, "MIDI: Apple DLS Synth", 0},
    {120, "anything", 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    SoundManagConfig config;
    config.midiOutLatMs = c.midiOutLatMs;
    // -1 means automatic: two exact, case-sensitive device names give 20 ms, and any other name
    // gives 50 ms, as the lowercase case shows; any set value, 0 included, is used as it is.
    EXPECT_EQ(config.effMidiOutLatMs(c.device), c.expected);
  }
}

class SoundManagConfigSettings : public ::testing::Test
{
protected:
  QTemporaryDir dir;
  QString iniPath() const { return dir.filePath("sound.ini"); }
};

TEST_F(SoundManagConfigSettings, DefaultsAreNotWrittenButPresentKeysStay)
{
  ASSERT_TRUE(dir.isValid());
  QSettings settings(iniPath(), QSettings::IniFormat);
  SoundManagConfig config;
  // Writing only the fields that differ from their defaults leaves the file empty here.
  config.serialize(&settings, "config", true);
  EXPECT_TRUE(settings.allKeys().isEmpty());

  config.waveOutLatMs = 300;
  config.waveOutDev = "Speakers";
  config.serialize(&settings, "config", true);
  EXPECT_EQ(settings.allKeys().size(), 2);

  // Back to the defaults: keys written once keep being written.
  config = SoundManagConfig();
  config.serialize(&settings, "config", true);
  settings.sync();
  // Once present the key is rewritten, now with the default of 220.
  EXPECT_EQ(settings.value("config/waveOutLatMs").toInt(), 220);
  EXPECT_EQ(settings.value("config/waveOutDev").toString(), QString());
  EXPECT_EQ(settings.allKeys().size(), 2);
}

TEST_F(SoundManagConfigSettings, ReadingStartsFromDefaultsAndKeepsWhatIsStored)
{
  ASSERT_TRUE(dir.isValid());
  {
    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.setValue("config/waveOutBufLatMs", 120);
    settings.setValue("config/midiOutLatMs", 35);
    // Text that is not a number reads as 0, as the expected config shows.
    settings.setValue("config/recordBeatsLatMs", "not a number");
    settings.setValue("config/waveOutDev", "USB Audio");
  }
  QSettings settings(iniPath(), QSettings::IniFormat);
  SoundManagConfig config;
  config.waveOutIFFTRate = 7;  // not stored: reading returns to the default
  config.serialize(&settings, "config", false);

  SoundManagConfig expected;
  expected.waveOutBufLatMs = 120;
  expected.midiOutLatMs = 35;
  expected.recordBeatsLatMs = 0;
  expected.waveOutDev = "USB Audio";
  EXPECT_EQ(config, expected);
  // serialize leaves the group it entered, so the caller's settings object is back at the top.
  EXPECT_TRUE(settings.group().isEmpty());
}

TEST_F(SoundManagConfigSettings, ApplicationSettingsUseTheSoundManagerGroup)
{
  ASSERT_TRUE(dir.isValid());
  // Both scopes point into the temporary directory, so the user's real settings stay untouched;
  // the file name check below confirms it.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath("system"));

  SoundManagConfig config;
  config.waveOutBufLatMs = 150;
  config.writeSettings();

  QSettings stored("morvane-software", "morvane-notara.1");
  // writeSettings nests the config under kernel/soundManager, and only the one changed field is
  // written.
  EXPECT_EQ(stored.allKeys(), QStringList{"kernel/soundManager/config/waveOutBufLatMs"});
  EXPECT_TRUE(stored.fileName().startsWith(dir.path()));

  SoundManagConfig read;
  read.readSettings();
  EXPECT_EQ(read, config);
}
