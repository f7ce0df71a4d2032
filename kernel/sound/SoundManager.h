#pragma once
// The playback controller of the kernel. It plays the current recognition document two ways
// at once: the recording, resynthesised from the document's spectrum into the audio output
// with a metronome click mixed in at the beats, and the recognised notes of every voice
// through the tune library, whose synthesiser renders into the same audio output. It knows
// three states (stopped, auto play, playing the frame under the cursor), keeps the play
// cursor in step with the document and splits the latencies of the two outputs so that
// notes and recording are heard together.
//
// The GUI drives it through the operations below and follows it through its signals; it
// never calls GUI code: the tune library's dialogs, its sound menu and its staff-template
// editor come from the GUI through the interface of SoundDialogs.h. Every operation and slot
// runs on the GUI thread, except the two thread callbacks and the note slots (see the .cpp).
// Its own mutex guards only the playback settings and is never held while a document mutex is
// taken.

#include "kernel/PlaybackSwitch.h"
#include "kernel/sound/SoundManagConfig.h"
#include "kernel/sound/SoundSettings.h"
#include "mrvHelper/TUNE.h"
#include "score/ScoreSoundSound.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

class AbstractDoc;
class CAsyncSoundSamplePlayer;
class CDurSoundSynthX;
class CSoundOutput;
class CSoundSample;
class CSoundSampleMap;
class CSoundSink;
class CSpecSample;
class CTempoMap;
class CWavePool;
class QWidget;
class RecogDoc;
struct CDurSoundXMixPool;

namespace MrvHelper {
class ScoreSound;
}
namespace MrvTune {
class systemTemplateEditor;
}

// How the two outputs are lined up, and where the running auto play started.
struct SoundOutputParams
{
  double waveDelay = 0.0;    // the recording is scheduled this much later than the notes
  double midiDelay = 0.0;    // the notes are scheduled this much later than the recording
  double maxLatency = 0.0;   // the larger latency: reports are delayed by it
  double autoPlayStartPos = 0.0;   // seconds in the recording
  double autoPlayStartTick = 0.0;  // tick time (getTickSecs)
  double autoPlayTempoF = 1.0;
};

class SoundManager : public QObject
{
  Q_OBJECT

public:
  enum SoundState { Stopped = 0, AutoPlay = 1, PlayFrame = 2 };
  Q_ENUM(SoundState)

  // Points `registry` at the new manager and registers it as the program's playback switch.
  // The tune library is started with the interface language; `tuneEntries`, when given,
  // stands in for the library's built-in entries (tests, tools).
  explicit SoundManager(QPointer<SoundManager>& registry, const QString& language = QStringLiteral("de"),
                        const MrvTune::TUNE::Resolver& tuneEntries = MrvTune::TUNE::Resolver());
  ~SoundManager() override;

  SoundState soundState() const { return state; }
  // The document it plays (the current one), or null.
  RecogDoc* document() const { return doc; }
  double playCursor() const { return cursor; }
  double totalDur() const { return duration; }
  QString lastError() const { return lastErrorText; }

  // False with the reason in lastError(); the state is then unchanged.
  bool setSoundState(SoundState newState);
  // Moves the cursor (limited to the document) and lets it sound in the running mode.
  void setPlayCursor(double seconds);
  // Where a beat tapped now belongs: the heard position less the configured reaction time.
  double playCursorForRecordingBeats() const;

  void setSoundSettings(const SoundSettings& s);
  SoundSettings soundSettings() const;
  // Stops playback, then takes over the configuration.
  void setConfig(const SoundManagConfig& c);
  SoundManagConfig config() const { return configuration; }

  // The tune library's dialogs; both stop playback and drop the voices first. Without the GUI's
  // dialogs (SoundDialogs.h) nothing is shown and they answer false.
  bool showSoundConfig(QWidget* parent);
  bool showSF2Dialog(QWidget* parent, bool requested, const QString& caption, const QString& hint);

  // Technical amplitude factor <-> perceived volume, for the volume controls.
  static double waveTechnToSensedF(double x);
  static double waveSensedToTechnF(double x);

  // Forwarded to the tune library's front end; the sound menu and the editor through the GUI's
  // dialogs, without them the menu answers false and the editor is null.
  void formatScoreSoundSound(const ScoreSoundSound& sound, QString& text1, QString& text2);
  bool trackSoundMenu(ScoreSoundSound& sound, QWidget* anchor, bool option1, bool option2);
  MrvTune::systemTemplateEditor* createSystemTemplateEditor();
  void setMrvtuneIcons(const QVector<int>& ids, const QVector<QIcon>& icons);
  QString mrvtuneVersion();

  // Where the audio output sends its samples from the next start on: null (the default) is
  // the configured device; tests and offline rendering pass a sink of their own.
  void setOutputSink(std::shared_ptr<CSoundSink> sink);
  // The latency split of the running (or last) playback and the semitones the notes are moved by.
  SoundOutputParams outputParams() const { return params; }
  int notePitchShift() const { return pitchShift; }

signals:
  void si_soundStateChanged(SoundManager::SoundState state);
  void si_playCursorChanged(double dTime);
  void si_totalDurChanged(double dTotalDur);
  // From the note player's thread: voice index, notated pitch, velocity, the note's start in
  // seconds and the tone's index in its voice.
  void si_noteOn(int nVoice, int nPitch, int nVel, double dTime0, int nTone);
  void si_noteOff(int nVoice, int nPitch);
  void si_soundSettingsChanged(const SoundSettings& settings);
  void si_configChanged(const SoundManagConfig& config);
  void si_help(const QString& sTarget);

public slots:
  void writeSettings();
  void readSettings();
  void on_docCreated(AbstractDoc* pDoc);
  void on_currDocChanged(AbstractDoc* pDoc);
  void on_docClosed(AbstractDoc* pDoc);
  void on_docChanged(int nFlags);
  void on_playPosWave(int nSample);
  void on_help(QString sTarget);
  // On the note player's thread.
  void on_noteOn(int hVoice, int nNote, int nVel, int nUserData, double dUserData);
  void on_noteOff(int hVoice, int nNote);

  // Called from inside the manager only.
  bool startWaveOutput(QString& sErr);
  void deleteVoices();
  bool updateVoices(QString& sErr, QString& sDevice);
  void updateVoicesVolPan();
  void updatePitchShift();
  void startAutoPlay(double dTimeStart, double startTick, double dTempoF);
  void playSample(double dTime, bool bForce = false);

private:
  // The manager as the document layer's playback switch.
  class Switch : public PlaybackSwitch
  {
  public:
    explicit Switch(SoundManager& m) : manager(m) {}
    int soundState() const override { return manager.soundState(); }
    bool setSoundState(int s) override;

  private:
    SoundManager& manager;
  };

  static void waveCallbackFunc(void* pUserData, int nInd, CSpecSample& sample0, CSpecSample& sample1,
                               std::vector<CDurSoundXMixPool>& mixPools);
  static void midiCallbackFunc(void* pUserData, int hVoice, int nClass, double dRhythmT, CSoundSample& sample);

  void stopPlayback();
  // Stops when playing and reports the new state.
  void stopWithSignal();
  void splitLatencies(const QString& noteDevice);
  void addNoteRenderClient();
  void loadMetronomePools();
  void startTuneLibrary(const QString& language, const MrvTune::TUNE::Resolver& tuneEntries);
  int voiceIndex(int hVoice) const;
  SoundSettings settingsCopy() const;
  // The metronome pool to mix in for the frames after lastWaveFrame up to nInd, or null.
  CWavePool* metronomeClickBetween(int lastFrame, int nInd);
  void fillSoundingNotes(int voice, double seconds, bool quantised, CSoundSample& sample);

  std::unique_ptr<CSoundOutput> output;
  std::unique_ptr<CDurSoundSynthX> synthX;
  std::unique_ptr<CWavePool> metronomePool1;
  std::unique_ptr<CWavePool> metronomePoolX;
  int lastWaveFrame = -1;  // the resynthesis thread's own while it runs
  std::unique_ptr<MrvHelper::ScoreSound> scoreSound;
  std::unique_ptr<CAsyncSoundSamplePlayer> player;
  std::vector<int> voiceHandles;
  int pitchShift = 0;
  std::unique_ptr<CTempoMap> tempoMap;
  std::unique_ptr<CSoundSampleMap> noteMap;
  SoundOutputParams params;
  RecogDoc* doc = nullptr;
  SoundState state = Stopped;
  double cursor = 0.0;
  double duration = 0.0;
  SoundSettings settings;
  mutable std::recursive_mutex mutex;
  SoundManagConfig configuration;
  QString lastErrorText;
  // The built-in tune library renders its notes into our audio output.
  bool notesRenderedHere = false;
  Switch playbackSwitch{*this};
};

