#pragma once
// The sound engine of the tune library: one FluidSynth synthesiser without an audio driver of
// its own. Each voice is a MIDI channel with program, volume (CC 7) and panorama (CC 10);
// percussion voices share the drum channel; a tone's detune is the channel's pitch bend.
// The program's audio output pulls the sound with render().
//
// Thread use: voices are created and changed on the GUI thread, tones switched on and off on
// the note player's thread and render() runs on the audio output's thread; one mutex guards
// the synthesiser and the tables, held only for short calls.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace MrvTune {

// What the synthesiser needs to know of a voice's sound.
struct VoiceSound
{
  int program = 0;          // General MIDI program 0..127
  bool percussion = false;
  int volume = 100;         // 0..127
  int panorama = 0;         // -64..63
  int preferredChannel = 0; // 1..16, 0 for none
};

class TuneSynth
{
public:
  static constexpr int CHANNELS = 16;
  static constexpr int DRUM_CHANNEL = 9;
  static constexpr int DEFAULT_SAMPLE_RATE = 44100;
  static constexpr int BEND_RANGE_SEMITONES = 2;

  explicit TuneSynth(int sampleRate = DEFAULT_SAMPLE_RATE);
  ~TuneSynth();
  TuneSynth(const TuneSynth&) = delete;
  TuneSynth& operator=(const TuneSynth&) = delete;

  // Whether `path` is a readable SoundFont file.
  static bool isSoundFontFile(const QString& path);

  // Loads `path` unless it is loaded already. False with lastError() when the file is missing
  // or no SoundFont; the previous SoundFont then stays.
  bool loadSoundFont(const QString& path);
  // Loads the SoundFont of the configuration (or the first installed one).
  bool loadConfiguredSoundFont();
  QString soundFontPath() const;
  QString lastError() const;

  // Voices: handles are 0 or greater; -1 when creation failed.
  int createVoice(const VoiceSound& sound);
  bool deleteVoice(int handle);
  bool voiceSound(int handle, VoiceSound& sound) const;
  bool setVoiceSound(int handle, const VoiceSound& sound);
  int voiceChannel(int handle) const; // -1 for no voice
  int voiceCount() const;

  // Tones: the handle of the new tone (0..32767), or -1 for a voice that does not exist or a
  // pitch outside 0..127. A velocity of 0 or less sounds nothing and gives -1.
  int toneOn(int voice, int pitch, int velocity, int detuneMilli);
  void toneOff(int tone);
  int soundingTones() const;

  // Renders `frames` interleaved stereo frames (left, right) into the buffer.
  void render(float* interleavedStereo, int frames);
  // A new rate rebuilds the synthesiser with the same SoundFont and voices; sounding tones end.
  void setSampleRate(int sampleRate);
  int sampleRate() const;

  // What the synthesiser holds for a channel, -1 when it cannot tell.
  int channelControl(int channel, int controller) const;
  int channelProgram(int channel) const;
  int channelPitchBend(int channel) const;

private:
  struct Voice
  {
    VoiceSound sound;
    int channel = 0;
  };
  struct Tone
  {
    int voice = 0;
    int channel = 0;
    int pitch = 0;
  };

  void createSynth();
  void destroySynth();
  bool loadSoundFontLocked(const QString& path);
  int pickChannel(const VoiceSound& sound) const;
  void applyVoice(const Voice& v);
  int nextToneHandle();

  mutable QMutex mutex;
  int rate;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int soundFontId = -1;
  QString loadedSoundFont;
  QString error;
  QHash<int, Voice> voices;
  int nextVoice = 0;
  QHash<int, Tone> tones;
  int lastTone = -1;
  QVector<int> channelBend = QVector<int>(CHANNELS, 8192);
};

} // namespace MrvTune
