/*
 * Wraps a FluidSynth synthesizer behind one mutex for use from a control thread and an audio
 * thread. Voices are numbered handles that pair a sound (program, volume, panorama, percussion)
 * with a MIDI channel; tones are numbered handles of sounding notes on a voice's channel. The
 * usual order is construction with a sample rate, loading a SoundFont, creating voices, switching
 * tones on and off, and pulling audio through render(). Changing the sample rate rebuilds the
 * synthesizer and replays the SoundFont and the voice settings into it.
 */
#include "platform/mrvtune/TuneSynth.h"

#include "platform/mrvtune/TuneConfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtDebug>

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MrvTune {

namespace {

// Standard MIDI controller numbers for channel volume and pan, and the centre of the 14-bit
// pitch-bend range.
constexpr int CC_VOLUME = 7;
constexpr int CC_PAN = 10;
constexpr int BEND_CENTRE = 8192;
// Upper limit for both voice and tone handles.
constexpr int MAX_TONE_HANDLE = 32767;

// Uses the class name as context so these strings translate together with those of TuneSynth.
QString tr(const char* text)
{
  return QCoreApplication::translate("MrvTune::TuneSynth", text);
}

// FluidSynth reports through its own log; route errors and warnings into the program's log
// instead of its standard error.
void logToQt(int level, const char* message, void*)
{
  // FluidSynth's levels rise from panic to debug, so panic and error become warnings and warning
  // and info only debug output.
  if (level <= FLUID_ERR)
    qWarning("FluidSynth: %s", message);
  else
    qDebug("FluidSynth: %s", message);
}

void installLogOnce()
{
  // The lambda runs once per process however many synthesizers are created; debug messages get no
  // handler.
  static const bool installed = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO})
      fluid_set_log_function(level, logToQt, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    return true;
  }();
  Q_UNUSED(installed);
}

// Pitch-bend value for a detune in thousandths of a semitone, within the bend range.
int bendFor(int detuneMilli)
{
  // Example: a detune of half the bend range adds half of 8192, giving 12288; a full range would
  // reach 16384 and is clamped to the 14-bit maximum 16383.
  const double semitones = detuneMilli / 1000.0;
  const int bend = BEND_CENTRE + int(std::lround(semitones / TuneSynth::BEND_RANGE_SEMITONES * BEND_CENTRE));
  return std::clamp(bend, 0, 16383);
}

} // namespace

// Zero or negative rates become 1.
TuneSynth::TuneSynth(int sampleRate)
  : rate(std::max(1, sampleRate))
{
  installLogOnce();
  createSynth();
}

TuneSynth::~TuneSynth()
{
  destroySynth();
}

// The sample rate is set before the synthesizer is created from these settings. Each channel's
// bend sensitivity is set to the range bendFor() scales by, and the cached bends are reset to the
// centre a new synthesizer starts with. A new synthesizer has no SoundFont, hence the id -1.
void TuneSynth::createSynth()
{
  settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", double(rate));
  fluid_settings_setnum(settings, "synth.gain", 0.4);
  fluid_settings_setint(settings, "synth.midi-channels", CHANNELS);
  synth = new_fluid_synth(settings);
  for (int ch = 0; ch < CHANNELS; ++ch)
    fluid_synth_pitch_wheel_sens(synth, ch, BEND_RANGE_SEMITONES);
  std::fill(channelBend.begin(), channelBend.end(), BEND_CENTRE);
  soundFontId = -1;
}

// The synthesizer goes before the settings it was created from. Nulling both makes a second call
// harmless, as when the destructor follows a rebuild.
void TuneSynth::destroySynth()
{
  if (synth)
    delete_fluid_synth(synth);
  if (settings)
    delete_fluid_settings(settings);
  synth = nullptr;
  settings = nullptr;
  soundFontId = -1;
}

bool TuneSynth::isSoundFontFile(const QString& path)
{
  // The file must exist and pass FluidSynth's SoundFont check; encodeName gives the local
  // file-name encoding.
  return QFileInfo(path).isFile() && fluid_is_soundfont(QFile::encodeName(path).constData());
}

bool TuneSynth::loadSoundFont(const QString& path)
{
  QMutexLocker lock(&mutex);
  return loadSoundFontLocked(path);
}

bool TuneSynth::loadConfiguredSoundFont()
{
  const QString path = findSoundFont(TuneConfig::current().soundFont);
  if (path.isEmpty()) {
    // Only this branch takes the lock, because loadSoundFont() takes it itself.
    QMutexLocker lock(&mutex);
    error = tr("Es wurde keine SoundFont-Datei gefunden. Bitte wählen Sie in der Klang-Einstellung "
               "eine SoundFont-Datei (.sf2) aus.");
    return false;
  }
  return loadSoundFont(path);
}

// The caller holds the mutex. The same path that is already loaded is not loaded again. The new
// font is loaded before the old one is unloaded, so any failure leaves the previous font in place.
// Loading with preset reset off leaves the channels untouched, which is why every voice's program
// is selected again afterwards.
bool TuneSynth::loadSoundFontLocked(const QString& path)
{
  if (soundFontId >= 0 && path == loadedSoundFont)
    return true;
  if (!QFileInfo(path).isFile()) {
    error = tr("Die SoundFont-Datei '%1' wurde nicht gefunden.").arg(path);
    return false;
  }
  const QByteArray file = QFile::encodeName(path);
  if (!isSoundFontFile(path)) {
    error = tr("Die Datei '%1' ist keine SoundFont-Datei.").arg(path);
    return false;
  }
  const int id = fluid_synth_sfload(synth, file.constData(), 0);
  if (id == FLUID_FAILED) {
    error = tr("Die SoundFont-Datei '%1' konnte nicht geladen werden.").arg(path);
    return false;
  }
  if (soundFontId >= 0)
    fluid_synth_sfunload(synth, soundFontId, 0);
  soundFontId = id;
  loadedSoundFont = path;
  for (const Voice& v : qAsConst(voices))
    applyVoice(v);
  return true;
}

QString TuneSynth::soundFontPath() const
{
  QMutexLocker lock(&mutex);
  return soundFontId >= 0 ? loadedSoundFont : QString();
}

QString TuneSynth::lastError() const
{
  QMutexLocker lock(&mutex);
  return error;
}

// Percussion voices all share the drum channel. The preferred channel is counted from 1, so 3
// means index 2, and is taken only if nobody uses it. Otherwise the least used melodic channel
// wins, the lowest index on ties: with voices on channels 0, 0 and 1, channel 2 is picked.
int TuneSynth::pickChannel(const VoiceSound& sound) const
{
  if (sound.percussion)
    return DRUM_CHANNEL;
  QVector<int> users(CHANNELS, 0);
  for (const Voice& v : voices)
    ++users[v.channel];
  const int preferred = sound.preferredChannel - 1;
  if (preferred >= 0 && preferred < CHANNELS && preferred != DRUM_CHANNEL && users[preferred] == 0)
    return preferred;
  // The least used melodic channel; with more than 15 melodic voices some share a channel
  // and with it program, volume and panorama.
  int best = -1;
  for (int ch = 0; ch < CHANNELS; ++ch)
    if (ch != DRUM_CHANNEL && (best < 0 || users[ch] < users[best]))
      best = ch;
  return best;
}

void TuneSynth::applyVoice(const Voice& v)
{
  const VoiceSound& s = v.sound;
  if (soundFontId >= 0) {
    // Bank 128 is the SoundFont percussion bank. If the requested preset is missing, preset 0 of
    // the same bank is used.
    const int bank = s.percussion ? 128 : 0;
    const int preset = s.percussion ? 0 : std::clamp(s.program, 0, 127);
    if (fluid_synth_program_select(synth, v.channel, soundFontId, bank, preset) == FLUID_FAILED)
      fluid_synth_program_select(synth, v.channel, soundFontId, bank, 0);
  }
  // Without a SoundFont only volume and pan are sent. Panorama 0 gives the centre value 64; values
  // beyond -64 to 63 are clamped.
  fluid_synth_cc(synth, v.channel, CC_VOLUME, std::clamp(s.volume, 0, 127));
  fluid_synth_cc(synth, v.channel, CC_PAN, std::clamp(s.panorama + 64, 0, 127));
}

int TuneSynth::createVoice(const VoiceSound& sound)
{
  QMutexLocker lock(&mutex);
  Voice v;
  v.sound = sound;
  // The channel is picked before the new voice is inserted, so it does not count itself.
  v.channel = pickChannel(sound);
  const int handle = nextVoice;
  // Handles are never reused; once the counter passes the limit, no voice can be created, even
  // after deletions.
  if (handle > MAX_TONE_HANDLE) {
    error = tr("Es können keine weiteren Stimmen angelegt werden.");
    return -1;
  }
  ++nextVoice;
  voices.insert(handle, v);
  applyVoice(v);
  return handle;
}

bool TuneSynth::deleteVoice(int handle)
{
  QMutexLocker lock(&mutex);
  if (!voices.contains(handle))
    return false;
  // Tones of the voice are switched off first, so no note keeps sounding without an owner.
  for (auto it = tones.begin(); it != tones.end();) {
    if (it->voice == handle) {
      fluid_synth_noteoff(synth, it->channel, it->pitch);
      it = tones.erase(it);
    } else {
      ++it;
    }
  }
  voices.remove(handle);
  return true;
}

bool TuneSynth::voiceSound(int handle, VoiceSound& sound) const
{
  QMutexLocker lock(&mutex);
  const auto it = voices.constFind(handle);
  if (it == voices.constEnd())
    return false;
  sound = it->sound;
  return true;
}

bool TuneSynth::setVoiceSound(int handle, const VoiceSound& sound)
{
  QMutexLocker lock(&mutex);
  const auto it = voices.find(handle);
  if (it == voices.end())
    return false;
  // A switch between percussion and melody moves the voice to the fitting channel.
  if (sound.percussion != it->sound.percussion) {
    // The voice is removed before pickChannel(), so its old channel does not count as used by it.
    voices.erase(it);
    Voice v;
    v.sound = sound;
    v.channel = pickChannel(sound);
    voices.insert(handle, v);
    applyVoice(v);
    return true;
  }
  it->sound = sound;
  applyVoice(*it);
  return true;
}

int TuneSynth::voiceChannel(int handle) const
{
  QMutexLocker lock(&mutex);
  const auto it = voices.constFind(handle);
  return it == voices.constEnd() ? -1 : it->channel;
}

int TuneSynth::voiceCount() const
{
  QMutexLocker lock(&mutex);
  return voices.size();
}

// The caller holds the mutex. Handles are handed out in turn from the last one, wrapping from
// 32767 to 0 and skipping those still sounding; -1 only when all 32768 are in use.
int TuneSynth::nextToneHandle()
{
  for (int i = 0; i <= MAX_TONE_HANDLE; ++i) {
    lastTone = (lastTone + 1) % (MAX_TONE_HANDLE + 1);
    if (!tones.contains(lastTone))
      return lastTone;
  }
  return -1;
}

int TuneSynth::toneOn(int voice, int pitch, int velocity, int detuneMilli)
{
  QMutexLocker lock(&mutex);
  const auto it = voices.constFind(voice);
  // Velocity 0 is rejected because a MIDI note-on with velocity 0 means note-off.
  if (it == voices.constEnd() || pitch < 0 || pitch > 127 || velocity <= 0)
    return -1;
  const int handle = nextToneHandle();
  if (handle < 0)
    return -1;
  const int ch = it->channel;
  const int bend = bendFor(detuneMilli);
  // Pitch bend acts on the whole channel, so a new detune also retunes tones already sounding on
  // it. The bend is only sent when it differs from the cached value.
  if (channelBend[ch] != bend) {
    fluid_synth_pitch_bend(synth, ch, bend);
    channelBend[ch] = bend;
  }
  if (fluid_synth_noteon(synth, ch, pitch, std::min(velocity, 127)) == FLUID_FAILED)
    return -1; // no SoundFont or no sound for this key
  tones.insert(handle, Tone{voice, ch, pitch});
  return handle;
}

void TuneSynth::toneOff(int tone)
{
  QMutexLocker lock(&mutex);
  const auto it = tones.find(tone);
  if (it == tones.end())
    return;
  fluid_synth_noteoff(synth, it->channel, it->pitch);
  tones.erase(it);
}

int TuneSynth::soundingTones() const
{
  QMutexLocker lock(&mutex);
  return tones.size();
}

// Left samples go to offset 0 and right to offset 1 with a stride of 2, giving interleaved stereo;
// the buffer must hold 2 * frames floats.
void TuneSynth::render(float* interleavedStereo, int frames)
{
  if (frames <= 0)
    return;
  QMutexLocker lock(&mutex);
  fluid_synth_write_float(synth, frames, interleavedStereo, 0, 2, interleavedStereo, 1, 2);
}

void TuneSynth::setSampleRate(int sampleRate)
{
  QMutexLocker lock(&mutex);
  sampleRate = std::max(1, sampleRate);
  if (sampleRate == rate)
    return;
  rate = sampleRate;
  const QString font = soundFontId >= 0 ? loadedSoundFont : QString();
  // The sample rate is only set when the synthesizer is created, so it is rebuilt. destroySynth()
  // resets the SoundFont id, so the reload below is not skipped as already loaded. Sounding tones
  // are dropped because the new synthesizer has none.
  destroySynth();
  createSynth();
  tones.clear();
  if (!font.isEmpty())
    loadSoundFontLocked(font);
  // This also restores volume and pan when no SoundFont was loaded.
  for (const Voice& v : qAsConst(voices))
    applyVoice(v);
}

int TuneSynth::sampleRate() const
{
  QMutexLocker lock(&mutex);
  return rate;
}

// Returns -1 when FluidSynth rejects the channel or controller.
int TuneSynth::channelControl(int channel, int controller) const
{
  QMutexLocker lock(&mutex);
  int value = -1;
  if (fluid_synth_get_cc(synth, channel, controller, &value) == FLUID_FAILED)
    return -1;
  return value;
}

// Only the preset number is returned, not its bank or font.
int TuneSynth::channelProgram(int channel) const
{
  QMutexLocker lock(&mutex);
  int font = 0, bank = 0, preset = -1;
  if (fluid_synth_get_program(synth, channel, &font, &bank, &preset) == FLUID_FAILED)
    return -1;
  return preset;
}

int TuneSynth::channelPitchBend(int channel) const
{
  QMutexLocker lock(&mutex);
  int bend = -1;
  if (fluid_synth_get_pitch_bend(synth, channel, &bend) == FLUID_FAILED)
    return -1;
  return bend;
}

} // namespace MrvTune
