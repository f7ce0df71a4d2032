// The library through its entry table, as the front end calls it, and its render interface.

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/TuneSynth.h"
#include "platform/mrvtune/mrvtuneLibrary.h"
#include "platform/mrvtune/mrvtuneObject.h"
#include "platform/mrvtune/mrvtuneRecords.h"
#include "platform/mrvtune/mrvtuneRender.h"
#include "tuneEntry.h"
#include "tuneTestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace MrvTune;

namespace {

using TuneTest::entry;

// Every TEST_F runs between E_START and E_END. It starts from a configuration that names the small
// SoundFont, set with setCurrent(config, false).
class MrvtuneLibrary : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TuneConfig config;
    config.soundFont = TuneTest::SMALL_SOUNDFONT;
    TuneConfig::setCurrent(config, false);
    entry<void()>(E_START)();
  }
  void TearDown() override { entry<void()>(E_END)(); }

  // Builds a voice record. program is copied into ext.instrument, and volume and panorama are
  // narrowed to uint8_t and int8_t.
  static mrvtunevoiceQ record(int program, int volume, int panorama)
  {
    mrvtunevoiceQ r;
    r.origin = 255;
    r.program = uint8_t(program);
    r.volume = uint8_t(volume);
    r.panorama = int8_t(panorama);
    r.ext.instrument = program;
    r.extPtr = &r.ext;
    return r;
  }
};

TEST(MrvtuneEntries, NamesAndAddresses)
{
  // Names are "C" followed by the index with at least two digits: 7 gives "C07" and 186 gives
  // "C186".
  EXPECT_EQ(entryName(0), "C00");
  EXPECT_EQ(entryName(7), "C07");
  EXPECT_EQ(entryName(186), "C186");
  EXPECT_EQ(builtinSymbol("C14"), builtinEntry(E_CREATE_VOICE));
  EXPECT_NE(builtinSymbol("C00"), nullptr);
  // Only the exact names resolve; entries the library lacks have no address.
  for (const char* name : {"C0", "C014", "C187", "X14", "C", "C-1"})
    EXPECT_EQ(builtinSymbol(name), nullptr) << name;
  // Index 2 is a gap in the table, and ENTRY_COUNT is past its end; both return no address.
  EXPECT_EQ(builtinEntry(2), nullptr);
  EXPECT_EQ(builtinEntry(ENTRY_COUNT), nullptr);
}

TEST(MrvtuneEntries, VersionAndDescriptions)
{
  uint32_t version = 0;
  int32_t unused = 7;
  entry<void(uint32_t*, int32_t*)>(E_VERSION)(&version, &unused);
  // The major version sits in the top byte of the 32-bit value.
  EXPECT_EQ(version >> 24, 1u);

  const struct { int instrument; QString name; QString group; } cases[] = {
    {0, "Acoustic Grand Piano", "Klaviere"},
    {40, "Violin", "Streicher"},
    {127, "Gunshot", "Geräuscheffekte"},
    {PERCUSSION_INSTRUMENT, "Schlagzeug", "Schlagzeug"},
  };
  auto describe = entry<void(const mrvtunevoiceExt*, mrvtunevoiceExt*, int32_t)>(E_DESCRIBE);
  for (const auto& c : cases) {
    mrvtunevoiceExt in, out;
    in.instrument = c.instrument;
    // With DESCRIBE_TWO_TEXTS, device receives the instrument name and sample its German group.
    // Percussion gives "Schlagzeug" in both.
    describe(&in, &out, DESCRIBE_TWO_TEXTS);
    EXPECT_EQ(out.device, c.name);
    EXPECT_EQ(out.sample, c.group);
  }
}

TEST_F(MrvtuneLibrary, VoiceRecordsReachTheSynthAndReadBack)
{
  auto create = entry<int16_t(mrvtunevoiceQ*)>(E_CREATE_VOICE);
  auto read = entry<int32_t(int16_t, mrvtunevoiceQ*)>(E_READ_VOICE);
  auto write = entry<void(int16_t, const mrvtunevoiceQ*)>(E_WRITE_VOICE);
  auto load = entry<int32_t(int16_t)>(E_LOAD_SOUNDS);
  TuneSynth* synth = runningSynth();
  ASSERT_NE(synth, nullptr);

  mrvtunevoiceQ rec = record(40, 90, -64);
  rec.ext.genericSound = "strings.violin";
  const int16_t h = create(&rec);
  ASSERT_GE(h, 0);
  EXPECT_EQ(load(h), 0);
  const int ch = synth->voiceChannel(h);
  // Controller 7 carries the volume and controller 10 the panorama. A panorama of -64 maps to 0,
  // and 63 maps to 127, that is value plus 64.
  EXPECT_EQ(synth->channelControl(ch, 7), 90);
  EXPECT_EQ(synth->channelControl(ch, 10), 0);

  mrvtunevoiceQ back;
  ASSERT_EQ(read(h, &back), 0);
  EXPECT_EQ(back.volume, 90);
  EXPECT_EQ(back.ext.genericSound, "strings.violin");
  back.volume = 20;
  back.panorama = 63;
  // Writing back a record reaches the synth's channel at once, without another load.
  write(h, &back);
  EXPECT_EQ(synth->channelControl(ch, 7), 20);
  EXPECT_EQ(synth->channelControl(ch, 10), 127);

  entry<void(int16_t)>(E_DELETE_VOICE)(h);
  // Once the voice is deleted, its handle no longer reads, and the synth has no voices left.
  EXPECT_NE(read(h, &back), 0);
  EXPECT_EQ(synth->voiceCount(), 0);
}

TEST_F(MrvtuneLibrary, TonesOnWriteTheirHandlesAndGoOffAgain)
{
  ASSERT_TRUE(noteRecording::fontInstalled(TuneTest::SMALL_FONT));
  mrvtunevoiceQ rec = record(0, 100, 0);
  const int16_t h = entry<int16_t(mrvtunevoiceQ*)>(E_CREATE_VOICE)(&rec);
  ASSERT_EQ(entry<int32_t(int16_t)>(E_LOAD_SOUNDS)(h), 0);

  mrvtuneToneEvent events[3];
  const int pitches[3] = {60, 64, 67};
  for (int i = 0; i < 3; ++i) {
    events[i].voice = h;
    events[i].pitch = uint8_t(pitches[i]);
    events[i].velocity = 100;
  }
  // E_TONES_ON writes each tone's handle back into its event's velocity field. The event for the
  // missing voice gets -1, so only two tones sound.
  events[2].voice = int16_t(h + 50); // no such voice
  entry<void(int32_t, mrvtuneToneEvent*, int32_t, int32_t)>(E_TONES_ON)(3, events, 12, -1);
  EXPECT_GE(events[0].velocity, 0);
  EXPECT_GE(events[1].velocity, 0);
  EXPECT_NE(events[0].velocity, events[1].velocity);
  EXPECT_EQ(events[2].velocity, -1);
  EXPECT_EQ(runningSynth()->soundingTones(), 2);

  std::vector<float> block(2 * 1024);
  render(block.data(), 1024);
  EXPECT_GT(TuneTest::rms(block, 0, block.size()), 0.0);

  const int16_t handles[2] = {events[0].velocity, events[1].velocity};
  // Tones go off by a counted handle list, then one at a time, and the count drops 2, 1, 0.
  entry<void(int32_t, const int16_t*)>(E_TONES_OFF)(1, handles);
  EXPECT_EQ(runningSynth()->soundingTones(), 1);
  entry<void(int16_t)>(E_TONE_OFF)(handles[1]);
  EXPECT_EQ(runningSynth()->soundingTones(), 0);
}

TEST_F(MrvtuneLibrary, MissingSoundFontFailsLoadingWithAReason)
{
  TuneConfig config;
  config.soundFont = "/nonexistent/chosen.sf2";
  TuneConfig::setCurrent(config, false);
  // Both the chosen font and every search path are missing, so loading returns a negative value
  // and E_LAST_ERROR gives the reason.
  setSoundFontSearchPaths({"/nonexistent/installed.sf2"});
  mrvtunevoiceQ rec = record(0, 100, 0);
  const int16_t h = entry<int16_t(mrvtunevoiceQ*)>(E_CREATE_VOICE)(&rec);
  ASSERT_GE(h, 0);
  EXPECT_LT(entry<int32_t(int16_t)>(E_LOAD_SOUNDS)(h), 0);
  QString reason;
  entry<void(QString*)>(E_LAST_ERROR)(&reason);
  EXPECT_TRUE(reason.contains("keine SoundFont-Datei gefunden")) << reason.toStdString();
  EXPECT_EQ(entry<int32_t()>(E_READ_SOUND_FLAGS)(), 0);
  // A font among the installed ones is found in place of the missing choice.
  setSoundFontSearchPaths({TuneTest::SMALL_SOUNDFONT});
  EXPECT_NE(entry<int32_t()>(E_READ_SOUND_FLAGS)(), 0);
  // The search paths are cleared so the next tests start without them.
  setSoundFontSearchPaths({});
}

TEST_F(MrvtuneLibrary, RenderIsSilentWithoutTonesAndAfterTheEnd)
{
  // The block is prefilled with 0.5, so a quiet RMS proves that render overwrote it.
  std::vector<float> block(2 * 256, 0.5f);
  EXPECT_TRUE(renderRunning());
  render(block.data(), 256);
  EXPECT_LT(TuneTest::rms(block, 0, block.size()), 1e-6);

  entry<void()>(E_END)();
  EXPECT_FALSE(renderRunning());
  EXPECT_EQ(runningSynth(), nullptr);
  std::fill(block.begin(), block.end(), 0.5f);
  // After E_END, render writes exact zeros, and E_CREATE_VOICE returns -1.
  render(block.data(), 256);
  EXPECT_EQ(TuneTest::rms(block, 0, block.size()), 0.0);
  // Calls after the end do nothing and do not crash.
  mrvtunevoiceQ rec = record(0, 100, 0);
  EXPECT_EQ(entry<int16_t(mrvtunevoiceQ*)>(E_CREATE_VOICE)(&rec), -1);
  entry<void(int16_t)>(E_TONE_OFF)(0);
  entry<void()>(E_START)(); // for TearDown
}

TEST_F(MrvtuneLibrary, SampleRateOfTheOutputIsTaken)
{
  // The output rate reaches the running synth. It is reset to the default so later tests render at
  // that rate.
  setRenderSampleRate(48000);
  EXPECT_EQ(renderSampleRate(), 48000);
  EXPECT_EQ(runningSynth()->sampleRate(), 48000);
  setRenderSampleRate(TuneSynth::DEFAULT_SAMPLE_RATE);
}

TEST_F(MrvtuneLibrary, NotifierAndNoDialogsOfItsOwn)
{
  auto* notifier = entry<mrvtuneObject*()>(E_NOTIFIER)();
  ASSERT_NE(notifier, nullptr);
  EXPECT_GE(notifier->metaObject()->indexOfSignal("Help(QString)"), 0);
  // Without its dialog part the library makes no editor, its menu chooses nothing and its
  // dialogs leave the configuration as it is.
  EXPECT_EQ(entry<systemTemplateEditor*(QWidget*)>(E_CREATE_EDITOR)(nullptr), nullptr);
  mrvtunevoiceExt ext;
  ext.instrument = 41;
  EXPECT_FALSE(entry<bool(QWidget*, const QRect*, int32_t, mrvtunevoiceExt*)>(E_SOUND_MENU)(nullptr, nullptr, 0, &ext));
  EXPECT_EQ(ext.instrument, 41);
  const TuneConfig before = TuneConfig::current();
  entry<void(quintptr, int32_t, int32_t)>(E_CONFIG_DLG)(0, 1, 0);
  entry<void(QWidget*, int32_t, const QString*, const QString*)>(E_SOUNDFONT_DLG)(nullptr, SF2_DLG_REQUESTED, nullptr,
                                                                                  nullptr);
  EXPECT_EQ(TuneConfig::current(), before);
}

TEST(MrvtuneConfig, SettingsRoundTripAndLimits)
{
  TuneConfig c;
  c.outputDevice = "Kopfhörer";
  c.soundFont = "/tmp/x.sf2";
  c.latencyMs = 250;
  c.write();
  // write() and read() round-trip through QSettings under the "mrvtune" group.
  EXPECT_EQ(TuneConfig::read(), c);
  QSettings().setValue("mrvtune/latencyMs", 0);
  // A stored latency of 0 is raised to MIN_LATENCY_MS, and removing the group gives a default
  // TuneConfig.
  EXPECT_EQ(TuneConfig::read().latencyMs, TuneConfig::MIN_LATENCY_MS);
  QSettings().remove("mrvtune");
  EXPECT_EQ(TuneConfig::read(), TuneConfig());
}

} // namespace
