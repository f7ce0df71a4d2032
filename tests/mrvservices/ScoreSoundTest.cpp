// The tune-library front end without its dialogs: record conversions, the calls it makes into
// the entry table (observed through a recording stand-in) and the built-in library behind it.

#include "mrvHelper/ScoreSound.h"
#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/TuneSynth.h"
#include "platform/mrvtune/mrvtuneLibrary.h"
#include "tests/coreTestApp.h"
#include "tests/mrvservices/fakeTuneLibrary.h"

#include "soundFontTest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace MrvTune;
using MrvHelper::ScoreSound;
using MrvHelper::ScoreSoundTone;
using fakeTune::fake;
using fakeTune::fakeSymbol;
using fakeTune::ScoreSoundFake;

namespace {

// ---- conversions -------------------------------------------------------------------------------

TEST(ScoreSoundRecords, SoundsSurviveTheVoiceRecord)
{
  // Each case gives a sound and the fields expected after converting it to a voice record and
  // back.
  struct Case
  {
    int instrument;
    bool percussion;
    int volume;
    int panorama;
    int preferredChannel;
    int backInstrument;
    int backVolume;
    int backChannel;
  };
  // Volume 130 returns as 127, the percussion sound returns instrument 255 whatever was set, and
  // preferred channel 17 returns as 1 while 0, 10 and 16 are kept.
  const Case cases[] = {
    {40, false, 100, -20, 16, 40, 100, 16},
    {0, false, 80, 0, 0, 0, 80, 0},
    {1, false, 80, 63, 17, 1, 80, 1},
    {5, true, 90, -64, 10, 255, 90, 10},
    {200, false, 130, 0, 0, 200, 127, 0},
  };
  for (const Case& c : cases) {
    ScoreSoundSound s;
    s.instrument = c.instrument;
    s.percussion = c.percussion;
    s.volume = c.volume;
    s.panorama = c.panorama;
    s.preferredChannel = c.preferredChannel;
    s.genericSound = "hammer.piano.piano";
    const mrvtunevoiceQ rec = ScoreSound::toVoiceRecord(s);
    // Every record gets origin 255 and fixedF7 0xF7; the program is 129 for percussion and
    // otherwise the low seven bits of the instrument, so 200 gives 72.
    EXPECT_EQ(rec.origin, 255);
    EXPECT_EQ(rec.fixedF7, 0xF7);
    EXPECT_EQ(rec.program, c.percussion ? 129 : (c.instrument & 127));
    const ScoreSoundSound back = ScoreSound::fromVoiceRecord(rec);
    EXPECT_EQ(back.percussion, c.percussion) << c.instrument;
    EXPECT_EQ(back.instrument, c.backInstrument) << c.instrument;
    EXPECT_EQ(back.volume, c.backVolume) << c.instrument;
    EXPECT_EQ(back.panorama, c.panorama) << c.instrument;
    EXPECT_EQ(back.preferredChannel, c.backChannel) << c.instrument;
    EXPECT_EQ(back.genericSound, s.genericSound);
  }
  ScoreSoundSound high;
  high.instrument = 200;
  // Instrument 200 also puts 72 into instrumentHigh.
  EXPECT_EQ(ScoreSound::toVoiceRecord(high).ext.instrumentHigh, 72);
  // Language codes other than the two shown map to LangOther.
  EXPECT_EQ(ScoreSound::languageValue("de"), LangGerman);
  EXPECT_EQ(ScoreSound::languageValue("fr"), LangFrench);
  EXPECT_EQ(ScoreSound::languageValue("xx"), LangOther);
}

// ---- calls into the entry table ----------------------------------------------------------------

TEST(ScoreSoundNotLoaded, EveryOperationAnswersWithoutTheLibrary)
{
  // Without init no library is loaded.
  ScoreSound sound("de");
  QString description = "old";
  // Each call returns its failure value and clears outputs: handle -1 with an empty description
  // and the not-loaded message, -1 per requested tone, an empty version and empty format texts.
  EXPECT_EQ(sound.createVoice(ScoreSoundSound(), &description), -1);
  EXPECT_EQ(description, "");
  EXPECT_EQ(sound.lastError(), "Fehler: Die mrvtune-Bibliothek wurde nicht geladen.");
  EXPECT_EQ(sound.toneOn({ScoreSoundTone{0, 60, 100, 0}, ScoreSoundTone{0, 64, 100, 0}}), (QList<int>{-1, -1}));
  EXPECT_EQ(sound.mrvtuneVersion(), "");
  QString t1 = "x", t2 = "y";
  sound.formatScoreSoundSound(ScoreSoundSound(), t1, t2);
  EXPECT_TRUE(t1.isEmpty() && t2.isEmpty());
}

TEST_F(ScoreSoundFake, StartSetsUpOnceAndReadsTheMaskedFlags)
{
  // The fake's flags, 0x1FF, come back masked with 0x6F.
  EXPECT_EQ(sound.soundFlags(), 0x1FF & 0x6F);
  // A second init after the fixture's one succeeds without any call into the table, and the front
  // end reports it must reload.
  EXPECT_TRUE(sound.initWithEntries(&fakeSymbol, false));
  EXPECT_TRUE(fake.calls.isEmpty());
  EXPECT_TRUE(sound.mustReload());
}

TEST_F(ScoreSoundFake, VolumeAndPanoramaChanges)
{
  // Keeping both values, or a negative voice handle, makes no call.
  sound.changeVoiceVolPan(0, ScoreSound::KEEP, ScoreSound::KEEP);
  sound.changeVoiceVolPan(-1, 50, 0);
  EXPECT_TRUE(fake.calls.isEmpty());

  // A change reads the record and writes it back with the values clamped: volume 300 to 127 and
  // panorama -100 to -64.
  sound.changeVoiceVolPan(3, 300, -100);
  EXPECT_EQ(fake.calls, (QStringList{"read", "write"}));
  EXPECT_EQ(fake.written.volume, 127);
  EXPECT_EQ(fake.written.panorama, -64);

  sound.changeVoiceVolPan(3, ScoreSound::KEEP, 20); // the volume read stays
  // f_read always fills volume 50, which is what KEEP writes back.
  EXPECT_EQ(fake.written.volume, 50);
  EXPECT_EQ(fake.written.panorama, 20);

  fake.calls.clear();
  // A nonzero read result stops the change before the write.
  fake.readVoiceResult = 1;
  sound.changeVoiceVolPan(3, 10, 10);
  EXPECT_EQ(fake.calls, QStringList{"read"});
}

TEST_F(ScoreSoundFake, EmptyToneListsCallNothing)
{
  // An empty list returns an empty result and makes no call; a non-empty off list makes one
  // tonesOff call.
  EXPECT_TRUE(sound.toneOn({}).isEmpty());
  sound.toneOff({});
  EXPECT_TRUE(fake.calls.isEmpty());
  sound.toneOff({1, 2});
  EXPECT_EQ(fake.calls, QStringList{"tonesOff"});
}

TEST_F(ScoreSoundFake, VersionAndMissingEntries)
{
  // The fake's version 0x02070105 gives one part per byte, most significant first.
  EXPECT_EQ(sound.mrvtuneVersion(), "2.7.1.5");
  // The stand-in lacks the voice entries: creation fails with the library's message.
  EXPECT_EQ(sound.createVoice(ScoreSoundSound(), nullptr), -1);
  EXPECT_EQ(sound.lastError(), "Fehler beim Erstellen einer mrvtune-Stimme.");
}

TEST_F(ScoreSoundFake, DialogsPassTheirArgumentsAndMarkReload)
{
    QSignalSpy flagsSpy(&sound, &ScoreSound::si_soundFlagsChanged);
    // -1 reaches the table as page 0; other values pass unchanged.
    EXPECT_TRUE(sound.showSoundConfig(nullptr, -1));
    EXPECT_EQ(fake.pages, 0);
    EXPECT_TRUE(sound.showSoundConfig(nullptr, 0x7A0001));
    EXPECT_EQ(fake.pages, 0x7A0001);

    // true with empty texts passes flags 131 and null hint and caption pointers; false with texts
    // passes 128 and both pointers.
    EXPECT_TRUE(sound.showSF2Dialog(nullptr, true, "", ""));
    EXPECT_EQ(fake.sf2Flags, 131);
    EXPECT_FALSE(fake.hintGiven);
    EXPECT_FALSE(fake.captionGiven);
    EXPECT_TRUE(sound.showSF2Dialog(nullptr, false, "Willkommen", "Hinweis"));
    EXPECT_EQ(fake.sf2Flags, 128);
    EXPECT_TRUE(fake.hintGiven);
    EXPECT_EQ(fake.caption, "Willkommen");

    // The first two dialogs left the flags unchanged and emitted nothing; after the fake's flags
    // become 1, the next configuration dialog emits them once.
    fake.soundFlags = 0x01;
    sound.showSoundConfig(nullptr, 0);
    ASSERT_EQ(flagsSpy.size(), 1);
    EXPECT_EQ(flagsSpy[0][0].toInt(), 1);
}

TEST_F(ScoreSoundFake, MissingEditorEntryMakesNoEditor)
{
    // A missing editor entry answers all bits set, which must not reach the voice panel as a widget.
    EXPECT_EQ(sound.createSystemTemplateEditor(nullptr), nullptr);
}

// ---- the built-in library ----------------------------------------------------------------------

class ScoreSoundBuiltin : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The TimGM6mb font must be installed; it becomes the current configuration's sound font
    // before the front end starts.
    ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb));
    TuneConfig config;
    config.soundFont = noteRecording::fontPath(noteRecording::Font::TimGM6mb);
    TuneConfig::setCurrent(config, false);
    sound = std::make_unique<ScoreSound>("de");
    ASSERT_TRUE(sound->init({"/nowhere"}, false));
  }
  // Search paths are global and the missing-font test changes them, so they are reset after every
  // test.
  void TearDown() override { setSoundFontSearchPaths({}); }
  std::unique_ptr<ScoreSound> sound;
};

TEST_F(ScoreSoundBuiltin, VoicesTonesAndSettingsReachTheSynth)
{
  ScoreSoundSound violin;
  violin.instrument = 40;
  violin.volume = 70;
  QString description;
  const int h = sound->createVoice(violin, &description);
  ASSERT_GE(h, 0) << sound->lastError().toStdString();
  EXPECT_EQ(description, "FluidSynth (TimGM6mb)");

  TuneSynth* synth = runningSynth();
  ASSERT_NE(synth, nullptr);
  const int ch = synth->voiceChannel(h);
  EXPECT_EQ(synth->channelProgram(ch), 40);
  // MIDI controller 7 is channel volume and 10 is pan; volume 300 clamps to 127 and panorama -100
  // ends at pan 0.
  EXPECT_EQ(synth->channelControl(ch, 7), 70);
  sound->changeVoiceVolPan(h, 300, -100);
  EXPECT_EQ(synth->channelControl(ch, 7), 127);
  EXPECT_EQ(synth->channelControl(ch, 10), 0);

  const QList<int> tones = sound->toneOn({ScoreSoundTone{h, 60, 100, 0}, ScoreSoundTone{h + 9, 62, 100, 0},
                                          ScoreSoundTone{h, 64, 100, 250}});
  ASSERT_EQ(tones.size(), 3);
  EXPECT_GE(tones[0], 0);
  EXPECT_EQ(tones[1], -1);
  EXPECT_GE(tones[2], 0);
  EXPECT_EQ(synth->soundingTones(), 2);
  sound->toneOff({tones[0], tones[2]});
  EXPECT_EQ(synth->soundingTones(), 0);

  QString t1, t2;
  sound->formatScoreSoundSound(violin, t1, t2);
  EXPECT_EQ(t1, "Violin");
  EXPECT_EQ(t2, "Streicher");
  EXPECT_EQ(sound->mrvtuneVersion(), "1.0.0.0");

  sound->deleteVoice(h);
  EXPECT_EQ(synth->voiceCount(), 0);
}

TEST_F(ScoreSoundBuiltin, MissingSoundFontIsAMessageWithTheReason)
{
  TuneConfig config;
  config.soundFont = "/nonexistent/mine.sf2";
  TuneConfig::setCurrent(config, false);
  // Neither the configured font nor the search path exists, so creating a voice fails with the
  // loading message and a reason naming SoundFont.
  setSoundFontSearchPaths({"/nonexistent/installed.sf2"});
  EXPECT_EQ(sound->createVoice(ScoreSoundSound(), nullptr), -1);
  EXPECT_TRUE(sound->lastError().startsWith("Fehler/Abbruch beim Laden der Klänge.\n"));
  EXPECT_TRUE(sound->lastError().contains("SoundFont")) << sound->lastError().toStdString();
  // The voice that could not sound is gone again.
  EXPECT_EQ(runningSynth()->voiceCount(), 0);
}

TEST_F(ScoreSoundBuiltin, HelpRequestsOfTheLibraryReachTheFrontEnd)
{
  QSignalSpy help(sound.get(), &ScoreSound::si_help);
  // The notifier entry is a function returning a QObject; invoking its Help slot with a topic must
  // reach si_help with the same topic.
  auto* notifier = reinterpret_cast<QObject* (*)()>(builtinEntry(E_NOTIFIER))();
  ASSERT_NE(notifier, nullptr);
  QMetaObject::invokeMethod(notifier, "Help", Q_ARG(QString, "soundConfig"));
  ASSERT_EQ(help.size(), 1);
  EXPECT_EQ(help[0][0].toString(), "soundConfig");
}

} // namespace
