// The synthesiser as the note player and the audio output use it: pitch, decay, channels,
// voice settings and SoundFont failures.

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/TuneSynth.h"
#include "tuneTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace MrvTune;

namespace {

constexpr int FLUTE = 73;

class TuneSynthSound : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(noteRecording::fontInstalled(TuneTest::SMALL_FONT));
  }

  std::vector<float> renderSeconds(TuneSynth& synth, double seconds)
  {
    // The buffer is interleaved stereo, two floats per frame. Rendering goes in 512-frame blocks,
    // with a shorter last block: 0.1 s at 44100 Hz is 4410 frames, which is 8 full blocks and one
    // of 314.
    std::vector<float> buf(size_t(2 * std::lround(seconds * synth.sampleRate())));
    // Blocks of the size an audio output pulls.
    const int block = 512;
    for (size_t done = 0; done < buf.size() / 2; done += block)
      synth.render(buf.data() + 2 * done, int(std::min<size_t>(block, buf.size() / 2 - done)));
    return buf;
  }
};

struct PitchCase
{
  int pitch;
  int detuneMilli;
  int sampleRate;
};

class TuneSynthPitch : public TuneSynthSound, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P(TuneSynthPitch, RendersTheNoteAtItsFrequency)
{
  const PitchCase c = GetParam();
  TuneSynth synth(c.sampleRate);
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT)) << synth.lastError().toStdString();
  VoiceSound sound;
  sound.program = FLUTE;
  const int voice = synth.createVoice(sound);
  ASSERT_GE(synth.toneOn(voice, c.pitch, 100, c.detuneMilli), 0);
  // This first render is discarded so that only the held part of the note is measured.
  renderSeconds(synth, 0.1); // past the attack
  const std::vector<float> left = TuneTest::channel(renderSeconds(synth, 0.5), 0);

  // For example, pitch 69 with detune 500 gives 440·2^(0.5/12), about 452.9 Hz, and detune -1000
  // gives about 415.3 Hz. The allowed error is 1%.
  const double expected = 440.0 * std::pow(2.0, (c.pitch - 69 + c.detuneMilli / 1000.0) / 12.0);
  const double found = TuneTest::fundamentalFrequency(left, c.sampleRate, 100.0, 2000.0);
  EXPECT_NEAR(found, expected, expected * 0.01);
}

// The cases cover an octave below and above, half a semitone up, a semitone down, and half the
// sample rate.
INSTANTIATE_TEST_SUITE_P(Notes, TuneSynthPitch,
                         ::testing::Values(PitchCase{69, 0, 44100}, PitchCase{57, 0, 44100},
                                           PitchCase{81, 0, 44100}, PitchCase{69, 500, 44100},
                                           PitchCase{69, -1000, 44100}, PitchCase{69, 0, 22050}));

TEST_F(TuneSynthSound, NoteOffDecaysToSilence)
{
  TuneSynth synth;
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT));
  const int voice = synth.createVoice(VoiceSound{});
  const int tone = synth.toneOn(voice, 60, 100, 0);
  ASSERT_GE(tone, 0);
  const std::vector<float> on = TuneTest::channel(renderSeconds(synth, 0.3), 0);
  // loud is measured over the second half of the held tone only.
  const double loud = TuneTest::rms(on, on.size() / 2, on.size());
  ASSERT_GT(loud, 0.005);

  synth.toneOff(tone);
  // soundingTones drops to 0 at toneOff, but the sound fades out during rendering.
  EXPECT_EQ(synth.soundingTones(), 0);
  const std::vector<float> off = TuneTest::channel(renderSeconds(synth, 2.0), 0);
  // The last tenth of a second of the 2 s tail must be under 1% of loud.
  const size_t tail = off.size() - size_t(synth.sampleRate() / 10);
  EXPECT_LT(TuneTest::rms(off, tail, off.size()), loud * 0.01);
}

TEST_F(TuneSynthSound, PanoramaAndVolumeShapeTheChannels)
{
  TuneSynth synth;
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT));
  VoiceSound sound;
  sound.program = FLUTE;
  // A panorama of -64 puts the sound fully left: the left RMS must be more than four times the
  // right. The value 63 then reverses this.
  sound.panorama = -64;
  const int voice = synth.createVoice(sound);
  synth.toneOn(voice, 72, 100, 0);
  std::vector<float> buf = renderSeconds(synth, 0.3);
  const auto leftOf = [](const std::vector<float>& b) { auto l = TuneTest::channel(b, 0); return TuneTest::rms(l, 0, l.size()); };
  const auto rightOf = [](const std::vector<float>& b) { auto r = TuneTest::channel(b, 1); return TuneTest::rms(r, 0, r.size()); };
  EXPECT_GT(leftOf(buf), 4.0 * rightOf(buf));

  sound.panorama = 63;
  ASSERT_TRUE(synth.setVoiceSound(voice, sound));
  buf = renderSeconds(synth, 0.3);
  EXPECT_GT(rightOf(buf), 4.0 * leftOf(buf));
  const double full = rightOf(buf);

  // A volume of 30 must at least halve the full right-channel level.
  sound.volume = 30;
  ASSERT_TRUE(synth.setVoiceSound(voice, sound));
  buf = renderSeconds(synth, 0.3);
  EXPECT_LT(rightOf(buf), full * 0.5);
}

TEST(TuneSynthVoices, SettingsReachTheVoiceChannel)
{
  TuneSynth synth;
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT)) << synth.lastError().toStdString();
  VoiceSound sound;
  sound.program = 40;
  sound.volume = 90;
  sound.panorama = -20;
  const int voice = synth.createVoice(sound);
  const int ch = synth.voiceChannel(voice);
  ASSERT_GE(ch, 0);
  EXPECT_EQ(synth.channelControl(ch, 7), 90);
  // The panorama -20 appears as controller value 44, which is -20 plus 64.
  EXPECT_EQ(synth.channelControl(ch, 10), 44);
  EXPECT_EQ(synth.channelProgram(ch), 40);

  sound.program = 56;
  sound.volume = 127;
  sound.panorama = 63;
  synth.setVoiceSound(voice, sound);
  EXPECT_EQ(synth.channelControl(ch, 7), 127);
  EXPECT_EQ(synth.channelControl(ch, 10), 127);
  EXPECT_EQ(synth.channelProgram(ch), 56);

  // The detune of a tone bends its channel: half a semitone of a two-semitone range.
  synth.toneOn(voice, 60, 100, 500);
  // 8192 is the centre. Two semitones span 8192 steps, so half a semitone adds 2048.
  EXPECT_EQ(synth.channelPitchBend(ch), 8192 + 2048);
}

TEST(TuneSynthVoices, ChannelsFollowPercussionPreferenceAndSharing)
{
  TuneSynth synth;
  VoiceSound drums;
  drums.percussion = true;
  VoiceSound preferred;
  preferred.preferredChannel = 5;
  VoiceSound preferDrumChannel;
  preferDrumChannel.preferredChannel = TuneSynth::DRUM_CHANNEL + 1;

  // Percussion always takes DRUM_CHANNEL. preferredChannel 5 gives channel 4, so the preference
  // counts from one.
  EXPECT_EQ(synth.voiceChannel(synth.createVoice(drums)), TuneSynth::DRUM_CHANNEL);
  EXPECT_EQ(synth.voiceChannel(synth.createVoice(preferred)), 4);
  // A second voice asking for a taken channel, and a melodic voice asking for the drum
  // channel, get another one.
  EXPECT_NE(synth.voiceChannel(synth.createVoice(preferred)), 4);
  EXPECT_NE(synth.voiceChannel(synth.createVoice(preferDrumChannel)), TuneSynth::DRUM_CHANNEL);

  // Seventeen melodic voices: every melodic channel in use, none on the drum channel.
  TuneSynth many;
  QVector<int> used(TuneSynth::CHANNELS, 0);
  // Seventeen melodic voices must spread over every melodic channel and never use DRUM_CHANNEL.
  for (int i = 0; i < 17; ++i)
    ++used[many.voiceChannel(many.createVoice(VoiceSound{}))];
  EXPECT_EQ(used[TuneSynth::DRUM_CHANNEL], 0);
  for (int ch = 0; ch < TuneSynth::CHANNELS; ++ch)
    if (ch != TuneSynth::DRUM_CHANNEL) {
      EXPECT_GE(used[ch], 1) << "channel " << ch;
    }

  // A voice switched to percussion moves to the drum channel.
  const int v = synth.createVoice(VoiceSound{});
  synth.setVoiceSound(v, drums);
  EXPECT_EQ(synth.voiceChannel(v), TuneSynth::DRUM_CHANNEL);
}

TEST(TuneSynthVoices, TonesOfUnknownVoicesAndDeletedVoices)
{
  TuneSynth synth;
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT)) << synth.lastError().toStdString();
  const int voice = synth.createVoice(VoiceSound{});
  // An unknown voice, a pitch of 128 or -1, and a velocity of 0 each give -1.
  EXPECT_EQ(synth.toneOn(voice + 1, 60, 100, 0), -1);
  EXPECT_EQ(synth.toneOn(voice, 128, 100, 0), -1);
  EXPECT_EQ(synth.toneOn(voice, -1, 100, 0), -1);
  EXPECT_EQ(synth.toneOn(voice, 60, 0, 0), -1);
  synth.toneOff(12345); // a handle of no tone changes nothing

  ASSERT_TRUE(noteRecording::fontInstalled(TuneTest::SMALL_FONT));
  const int a = synth.toneOn(voice, 60, 100, 0);
  const int b = synth.toneOn(voice, 64, 100, 0);
  EXPECT_GE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(synth.soundingTones(), 2);
  // Deleting the voice stops its two tones. A second delete fails, and the voice has no channel.
  EXPECT_TRUE(synth.deleteVoice(voice));
  EXPECT_EQ(synth.soundingTones(), 0);
  EXPECT_FALSE(synth.deleteVoice(voice));
  EXPECT_EQ(synth.voiceChannel(voice), -1);
}

TEST(TuneSynthSoundFont, MissingOrBrokenFilesAreMessages)
{
  QTemporaryDir dir;
  const QString notFont = dir.filePath("notes.sf2");
  QFile f(notFont);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFF but not a SoundFont");
  f.close();

  TuneSynth synth;
  const struct { QString path; QString expectedPart; } cases[] = {
    {dir.filePath("missing.sf2"), "nicht gefunden"},
    {notFont, "keine SoundFont-Datei"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(synth.loadSoundFont(c.path));
    // Each message names the path together with the reason, and failed loads leave soundFontPath
    // empty.
    EXPECT_TRUE(synth.lastError().contains(c.path)) << synth.lastError().toStdString();
    EXPECT_TRUE(synth.lastError().contains(c.expectedPart)) << synth.lastError().toStdString();
    EXPECT_TRUE(synth.soundFontPath().isEmpty());
  }
  // Without a SoundFont a voice exists but sounds nothing, and rendering gives silence.
  const int voice = synth.createVoice(VoiceSound{});
  EXPECT_EQ(synth.toneOn(voice, 60, 100, 0), -1);
  // The buffer is prefilled with 1.0, so a quiet RMS shows that render wrote silence without a
  // SoundFont.
  std::vector<float> buf(2 * 256, 1.0f);
  synth.render(buf.data(), 256);
  EXPECT_LT(TuneTest::rms(buf, 0, buf.size()), 1e-6);

  // A failed load keeps a SoundFont loaded before.
  ASSERT_TRUE(synth.loadSoundFont(TuneTest::SMALL_SOUNDFONT)) << qPrintable(synth.lastError());
  // The failed load keeps the earlier SoundFont, so tones still start.
  EXPECT_FALSE(synth.loadSoundFont(notFont));
  EXPECT_EQ(synth.soundFontPath(), TuneTest::SMALL_SOUNDFONT);
  EXPECT_GE(synth.toneOn(voice, 60, 100, 0), 0);
}

TEST(TuneSynthSoundFont, FindsTheChosenFileOrTheFirstInstalledOne)
{
  QTemporaryDir dir;
  const auto touch = [&](const QString& name) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
  };
  // first.sf2 is never created. A missing chosen file therefore falls back to the first existing
  // candidate, second.sf2, and with no existing file the result is empty.
  const QString first = dir.filePath("first.sf2");
  const QString second = touch("second.sf2");
  const QString chosen = touch("chosen.sf2");
  const QStringList candidates{first, second};
  EXPECT_EQ(findSoundFont(chosen, candidates), chosen);
  EXPECT_EQ(findSoundFont(dir.filePath("gone.sf2"), candidates), second);
  EXPECT_EQ(findSoundFont(QString(), candidates), second);
  EXPECT_EQ(findSoundFont(QString(), {first}), QString());
  // Debian's own choice comes first, the small SoundFont last.
  EXPECT_EQ(standardSoundFontPaths().first(), "/usr/share/sounds/sf2/default-GM.sf2");
  EXPECT_EQ(standardSoundFontPaths().last(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

} // namespace
