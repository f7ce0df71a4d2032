/*
 * Plays the current recognition document in two modes: continuous autoplay, and a single frame at
 * the cursor. The recording's spectra go through a resynthesiser into the audio output, and the
 * transcribed notes go through the tune library. Leaving Stopped creates one tune-library voice
 * per voice sound, derives the whole-semitone pitch shift, splits the latencies so that recording
 * and notes are heard together, and opens the output, all before anything plays. During playback
 * the resynthesis thread asks waveCallbackFunc for each frame's spectra and metronome click. The
 * note player asks midiCallbackFunc for the notes at a rhythm time, which fillSoundingNotes reads
 * from the document's tone table. Note signals come back with voice handles turned into voice
 * indices and pitches shifted back.
 */
#include "kernel/sound/SoundManager.h"

#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/CAsyncSoundSamplePlayer.h"
#include "kernel/sound/CDurSoundSynthX.h"
#include "kernel/sound/CSoundOutput.h"
#include "kernel/sound/CSoundSampleMap.h"
#include "kernel/sound/SoundDialogs.h"
#include "kernel/sound/metronomeSounds.h"
#include "mrvHelper/ScoreSound.h"
#include "music/CTempoMap.h"
#include "platform/mrvtune/mrvtuneRender.h"
#include "sysTools.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/QLame.h"
#include "wave/pitchTools.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>

// Threads
// -------
// Every operation and slot runs on the GUI thread except:
//   - waveCallbackFunc, on the resynthesis thread, once per frame it is about to sound;
//   - midiCallbackFunc, on_noteOn and on_noteOff, on the note player's thread.
// The callbacks read `doc`, `voiceHandles` and `pitchShift` without a lock: these change only
// while playback is stopped (edits that change the voice set-up stop playback first). They
// copy the settings under `mutex` and release it before they take a document mutex, the
// beat table's first, so no lock order can deadlock against the editor.

namespace {

// Tune-library sound configuration pages offered in this edition.
const int SoundConfigPages = 0x7A0001;
// Frames per block that the tune library renders into the audio output: the timing grain of
// the notes (about 6 ms at 44100 Hz).
const int NoteRenderBlock = 256;

// Rounds halves upward for either sign: 2.5 gives 3 and -2.5 gives -2, whereas std::round gives
// -3.
double roundHalfUp(double x)
{
  return std::floor(x + 0.5);
}

QString noDocument()
{
  return QCoreApplication::translate("SoundManager", "Kein Projekt geöffnet.");
}

} // namespace

bool SoundManager::Switch::setSoundState(int s)
{
  // Rejects an integer outside Stopped..PlayFrame before casting it to the enum.
  if (s < Stopped || s > PlayFrame)
    return false;
  return manager.setSoundState(SoundState(s));
}

SoundManager::SoundManager(QPointer<SoundManager>& registry, const QString& language,
                           const MrvTune::TUNE::Resolver& tuneEntries)
{
  // The registry is a QPointer, so it returns to null when this manager is destroyed.
  registry = this;
  // Registered by name so that these types can travel through queued signal connections.
  qRegisterMetaType<SoundManager::SoundState>("SoundManager::SoundState");
  qRegisterMetaType<SoundSettings>("SoundSettings");
  qRegisterMetaType<SoundManagConfig>("SoundManagConfig");

  readSettings();
  // The application object, when it offers the program's settings signal, asks every
  // settings owner to write; the kernel cannot name the application class.
  QCoreApplication* app = QCoreApplication::instance();
  // The string-based connect is needed because the signal is looked up at run time. Checking
  // indexOfSignal first avoids a failing connect when the application has no such signal.
  if (app && app->metaObject()->indexOfSignal("si_writeSettings()") >= 0)
    connect(app, SIGNAL(si_writeSettings()), this, SLOT(writeSettings()));

  output = std::make_unique<CSoundOutput>();
  synthX = std::make_unique<CDurSoundSynthX>();
  // In autoplay, the resynthesiser's play position drives the cursor (on_playPosWave).
  connect(synthX.get(), &CDurSoundSynthX::si_playPos, this, &SoundManager::on_playPosWave);

  loadMetronomePools();
  // Started before the note player is built, because the player is handed the front end just
  // below.
  startTuneLibrary(language, tuneEntries);
  MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();

  player = std::make_unique<CAsyncSoundSamplePlayer>();
  player->setScoreSound(scoreSound.get());
  player->setModificationCallback(this, &SoundManager::midiCallbackFunc);
  // DirectConnection makes the handlers run on the emitting thread as the notes are switched,
  // instead of being queued to the GUI thread.
  connect(player.get(), &CAsyncSoundSamplePlayer::si_noteOn, this, &SoundManager::on_noteOn,
          Qt::DirectConnection);
  connect(player.get(), &CAsyncSoundSamplePlayer::si_noteOff, this, &SoundManager::on_noteOff,
          Qt::DirectConnection);

  tempoMap = std::make_unique<CTempoMap>(1.0);
  noteMap = std::make_unique<CSoundSampleMap>();

  if (DocManager* docs = DocManager::current()) {
    connect(docs, &DocManager::si_docCreated, this, &SoundManager::on_docCreated);
    connect(docs, &DocManager::si_currDocChanged, this, &SoundManager::on_currDocChanged);
    connect(docs, &DocManager::si_docClosed, this, &SoundManager::on_docClosed);
    // Documents opened before this manager get their change connection first; then the current
    // document is adopted.
    for (AbstractDoc* open : docs->docs())
      on_docCreated(open);
    on_currDocChanged(docs->currDoc());
  }
  PlaybackSwitch::setCurrent(&playbackSwitch);
}

SoundManager::~SoundManager()
{
  // Unregisters only if no other switch has taken its place.
  if (PlaybackSwitch::current() == &playbackSwitch)
    PlaybackSwitch::setCurrent(nullptr);
  // The resynthesiser, which writes into the output, goes before the output. The voices are
  // deleted while the tune-library front end still exists, and the front end goes last.
  synthX.reset();
  output.reset();
  metronomePool1.reset();
  metronomePoolX.reset();
  player.reset();
  tempoMap.reset();
  noteMap.reset();
  deleteVoices();
  scoreSound.reset();
}

void SoundManager::loadMetronomePools()
{
  // A static library keeps its resources only when asked to.
  Q_INIT_RESOURCE(metronomeSounds);
  metronomePool1 = std::make_unique<CWavePool>();
  metronomePoolX = std::make_unique<CWavePool>();
  QString err;
  // Both reads share err, and the second runs only when the first succeeds, so the warning reports
  // the first failure.
  if (!readWavePoolFile(METRONOME_BAR_RESOURCE, *metronomePool1, err) ||
      !readWavePoolFile(METRONOME_BEAT_RESOURCE, *metronomePoolX, err))
    qWarning() << "SoundManager:" << err;
  // -1 means no frame has sounded yet, so the wave callback sounds no click until it has a
  // previous frame.
  lastWaveFrame = -1;
}

void SoundManager::startTuneLibrary(const QString& language, const MrvTune::TUNE::Resolver& tuneEntries)
{
  scoreSound = std::make_unique<MrvHelper::ScoreSound>(language);
  const QString appDir = QCoreApplication::applicationDirPath();
  const QStringList dirs = {appDir, appDir + "/../Frameworks"};
  // A resolver given by the caller takes priority over searching the application directory and its
  // Frameworks neighbour.
  const bool started = tuneEntries ? scoreSound->initWithEntries(tuneEntries, false)
                                   : scoreSound->init(dirs, false);
  // Without the library nothing plays notes; starting playback then says why.
  if (!started)
    lastErrorText = scoreSound->lastError();
  // Only a library started from the directories renders its notes into this manager's output.
  // addNoteRenderClient and splitLatencies both depend on this flag.
  notesRenderedHere = started && !tuneEntries;
  connect(scoreSound.get(), &MrvHelper::ScoreSound::si_help, this, &SoundManager::on_help);
}

// ---- state ----------------------------------------------------------------------------------------

bool SoundManager::setSoundState(SoundState newState)
{
  // Requesting the same state does nothing and emits no signal.
  if (newState == state)
    return true;
  if (newState == Stopped) {
    // Stopped can be reached even without a document.
    stopPlayback();
    emit si_soundStateChanged(Stopped);
    return true;
  }
  if (!doc) {
    lastErrorText = noDocument();
    return false;
  }
  // Autoplay requested within the last 0.1 s of the recording starts over from 0.
  if (newState == AutoPlay && cursor >= duration - 0.1)
    setPlayCursor(0);

  const SoundState old = state;
  // Set-up happens only when leaving Stopped. Switching between AutoPlay and PlayFrame keeps the
  // voices, latencies and output.
  if (old == Stopped) {
    QString device;
    // On failure the state stays Stopped and the reason is in lastErrorText.
    if (!updateVoices(lastErrorText, device))
      return false;
    updatePitchShift();
    // The latencies must be known before anything plays, because both play calls below read
    // params.
    splitLatencies(device);
    if (!startWaveOutput(lastErrorText))
      return false;
  }
  state = newState;
  if (newState == AutoPlay) {
    // The play start is recorded only when playback begins, not when switching over from
    // PlayFrame.
    if (old == Stopped)
      doc->setPlayStart(cursor);
    startAutoPlay(cursor, getTickSecs(), settingsCopy().tempoF);
  } else {
    playSample(cursor, false);
  }
  emit si_soundStateChanged(newState);
  return true;
}

void SoundManager::stopPlayback()
{
  // Stops the resynthesiser before closing the output it writes into. It sets the state without
  // emitting; each caller decides about the signal.
  synthX->stop();
  output->stopAndClose();
  player->stop();
  state = Stopped;
}

void SoundManager::stopWithSignal()
{
  if (state == Stopped)
    return;
  stopPlayback();
  emit si_soundStateChanged(Stopped);
}

void SoundManager::updatePitchShift()
{
  // The recording's standard pitch may lie whole semitones off the one its onsets were
  // computed with; the notes move by those semitones to meet the recording.
  if (!doc)
    return;
  const double onsetFrq = doc->onsetValues.stdPitchFrq();
  // If either standard pitch is missing, there is no shift. After rounding, a shift of 0.6 becomes
  // 1 and -0.5 becomes 0.
  const double shift = onsetFrq > 0 && doc->stdPitchFrq > 0 ? frqFactToPitchShift(doc->stdPitchFrq / onsetFrq) : 0.0;
  pitchShift = int(roundHalfUp(shift));
}

void SoundManager::splitLatencies(const QString& noteDevice)
{
  params = SoundOutputParams();
  const double wave = configuration.waveOutLatMs / 1000.0;
  double midi = configuration.effMidiOutLatMs(noteDevice) / 1000.0;
  // A tune library that renders into our own audio output is heard one output buffer after
  // its tones are switched, whatever device name it reports.
  if (configuration.midiOutLatMs < 0 && notesRenderedHere)
    midi = configuration.waveOutBufLatMs / 1000.0;
  // Only the faster output is delayed, by the difference, so both are heard after maxLatency.
  // Example: wave 0.22 s and notes 0.05 s give midiDelay 0.17 s and maxLatency 0.22 s.
  if (midi >= wave)
    params.waveDelay = midi - wave;
  else
    params.midiDelay = wave - midi;
  params.maxLatency = std::max(wave, midi);
}

void SoundManager::setOutputSink(std::shared_ptr<CSoundSink> sink)
{
  output->setSink(std::move(sink));
}

bool SoundManager::startWaveOutput(QString& sErr)
{
  // The resynthesiser reads from the first spectrum, so it must exist.
  if (!doc || !doc->spectra[0]) {
    sErr = noDocument();
    return false;
  }
  const bool stereo = doc->numChannels == 2;
  lastWaveFrame = -1;
  const double bufLat = configuration.waveOutBufLatMs / 1000.0;
  // The ring length in seconds is max(1 + bufLat, 10), which is 10 for any buffer latency up to 9
  // s.
  const double ring = std::max(1.0 + bufLat, 10.0);
  QString device = configuration.waveOutDev;
  if (device.isEmpty())
    device = MrvTune::renderOutputDevice();
  CWaveSpectrum* spectrum = doc->spectra[0].get();
  output->init(device, stereo, spectrum->getWaveRate(), ring, bufLat);
  if (!output->openAndStart()) {
    sErr = output->getLastError();
    return false;
  }
  const int client = output->addClient();
  const double rate = configuration.waveOutIFFTRate;
  // Resynthesises samples 0 to numSamples - 1, and waveCallbackFunc with this manager supplies
  // each frame. The last argument is 1/rate: 0.02 at the default 50, or 0 when the rate is not
  // positive.
  if (!synthX->init(output.get(), client, spectrum, rate, configuration.waveOutPhaseCorrMode,
                    configuration.waveOutPhaseCorrParam, 0, doc->numSamples - 1, stereo, true, stereo, nullptr,
                    nullptr, &SoundManager::waveCallbackFunc, this, rate > 0 ? 1.0 / rate : 0.0)) {
    sErr = synthX->getLastError();
    // The output opened above is closed again, so a failed start leaves nothing running.
    output->stopAndClose();
    return false;
  }
  addNoteRenderClient();
  return true;
}

void SoundManager::addNoteRenderClient()
{
  // The tune library opens no device of its own: its synthesiser renders into this output,
  // so notes and recording leave through one device.
  if (!notesRenderedHere || !MrvTune::renderRunning())
    return;
  const int rate = output->getSampleRate();
  // Brings the renderer to the output's sample rate so that its frames match the output's.
  if (MrvTune::renderSampleRate() != rate)
    MrvTune::setRenderSampleRate(rate);
  std::vector<float> interleaved;
  // The lambda holds its own buffer by value and, being mutable, reuses it across blocks instead
  // of allocating each time.
  output->addRenderClient(
    [interleaved](int frames, std::vector<float>& left, std::vector<float>& right) mutable {
      // The renderer fills the frames interleaved left/right; the loop splits them into the
      // channel vectors, which are indexed up to frames - 1.
      interleaved.resize(2 * size_t(frames));
      MrvTune::render(interleaved.data(), frames);
      for (size_t i = 0; i < size_t(frames); ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
      }
    },
    NoteRenderBlock);
}

// ---- voices ---------------------------------------------------------------------------------------

void SoundManager::deleteVoices()
{
  // Handles are deleted only through an existing front end; the list is emptied either way.
  if (scoreSound)
    for (int h : voiceHandles)
      scoreSound->deleteVoice(h);
  voiceHandles.clear();
}

bool SoundManager::updateVoices(QString& sErr, QString& sDevice)
{
  sDevice.clear();
  deleteVoices();
  if (!doc) {
    sErr = noDocument();
    return false;
  }
  const QVector<ScoreSoundSound>& sounds = doc->voiceTable.voiceSounds;
  // One voice per voice sound, in table order, so voice index i belongs to voiceHandles[i].
  for (int i = 0; i < sounds.size(); ++i) {
    QString description;
    const int h = scoreSound->createVoice(sounds[i], &description);
    if (h < 0) {
      sErr = scoreSound->lastError();
      // A failure deletes the voices created so far, so none remain.
      deleteVoices();
      return false;
    }
    // The first voice's description names the note device used for the latency split.
    if (i == 0)
      sDevice = description;
    voiceHandles.push_back(h);
  }
  updateVoicesVolPan();
  return true;
}

void SoundManager::updateVoicesVolPan()
{
  if (!doc)
    return;
  const QVector<ScoreSoundSound>& sounds = doc->voiceTable.voiceSounds;
  // Skips unless there is exactly one handle per voice sound.
  if (voiceHandles.empty() || int(voiceHandles.size()) != sounds.size())
    return;
  const SoundSettings s = settingsCopy();
  double waveFactor = 0, midiFactor = 0;
  s.getMixFactors(waveFactor, midiFactor);
  for (size_t i = 0; i < voiceHandles.size(); ++i) {
    const ScoreSoundSound& sound = sounds[int(i)];
    // Example with midiFactor 1 and midiVolume 1: a sound volume of 100.4 gives 100, 200 is
    // limited to 127, and 0.4 gives 0.
    const double v = roundHalfUp(midiFactor * s.midiVolume * sound.volume);
    // Also NaN ends as silence.
    const int volume = v >= 1 ? int(std::min(v, 127.0)) : 0;
    scoreSound->changeVoiceVolPan(voiceHandles[i], volume, sound.panorama);
  }
}

int SoundManager::voiceIndex(int hVoice) const
{
  // A linear search returning the handle's position, or -1 for a handle not created here.
  const auto it = std::find(voiceHandles.begin(), voiceHandles.end(), hVoice);
  return it == voiceHandles.end() ? -1 : int(it - voiceHandles.begin());
}

// ---- cursor and play modes -------------------------------------------------------------------------

void SoundManager::setPlayCursor(double seconds)
{
  if (!doc)
    return;
  // Clamps to 0..duration: -3 gives 0, and duration + 5 gives duration.
  double t = std::min(seconds, doc->duration);
  t = t >= 0 ? t : 0.0;  // also NaN
  doc->setPlayCursor(t);
  cursor = t;
  emit si_playCursorChanged(cursor);
  // A moved cursor restarts the running mode there: one frame in PlayFrame, or autoplay from the
  // new position.
  if (state == PlayFrame)
    playSample(cursor, false);
  else if (state == AutoPlay)
    startAutoPlay(cursor, getTickSecs(), settingsCopy().tempoF);
}

double SoundManager::playCursorForRecordingBeats() const
{
  if (state != AutoPlay)
    return cursor;
  const double now = getTickSecs();
  // The position heard now is the time since the autoplay start minus the latency, scaled by
  // tempo, added to the start position, less the tapping reaction time. Example: start 10 s, start
  // tick 100, now 102, latency 0.22, tempo 1 and reaction 0.08 give 11.7 s.
  double t = (now - params.autoPlayStartTick - params.maxLatency) * params.autoPlayTempoF + params.autoPlayStartPos -
             configuration.recordBeatsLatMs / 1000.0;
  t = std::min(t, duration);
  return t >= 0 ? t : 0.0;
}

void SoundManager::startAutoPlay(double dTimeStart, double startTick, double dTempoF)
{
  // The players refuse a tempo factor that is not positive as a broken invariant; a bad
  // value from a control must not end the program.
  if (!(dTempoF > 0) || !std::isfinite(dTempoF))
    dTempoF = 1.0;
  // Stored before the document check, so that setSoundSettings and playCursorForRecordingBeats can
  // extrapolate the position.
  params.autoPlayStartPos = dTimeStart;
  params.autoPlayStartTick = startTick;
  params.autoPlayTempoF = dTempoF;
  if (!doc)
    return;
  // The recording is delayed by waveDelay and the notes by midiDelay, so both line up with
  // maxLatency.
  synthX->playAuto(doc->timeToSampleIndI(dTimeStart), dTempoF, 0, -1, startTick, params.waveDelay,
                   params.maxLatency);
  // A document without voices plays its recording only; the note player wants voices.
  if (voiceHandles.empty())
    return;
  // One map pointer per voice handle, all pointing to the same map.
  const std::vector<CSoundSampleMap*> maps(voiceHandles.size(), noteMap.get());
  player->playAuto(dTimeStart, dTempoF, 0.0, -1.0, tempoMap.get(), voiceHandles, maps, startTick, params.midiDelay,
                   params.maxLatency, 0, 0.0);
}

void SoundManager::playSample(double dTime, bool bForce)
{
  if (!doc)
    return;
  const double now = getTickSecs();
  // Each voice is given an empty sample at the cursor's rhythm time. That time comes from
  // tempoMap's time2RhythmT, the inverse of the rhythmT2Time conversion in midiCallbackFunc.
  synthX->playSample(doc->timeToSampleIndI(dTime), now + params.waveDelay, bForce);
  const double r = tempoMap->time2RhythmT(dTime);
  for (int h : voiceHandles)
    player->playSample(h, CSoundSample(), now + params.midiDelay, 0, r, params.maxLatency - params.midiDelay);
}

// ---- settings ---------------------------------------------------------------------------------------

SoundSettings SoundManager::settingsCopy() const
{
  // Returns a copy, so the caller uses the settings after the lock is released.
  const std::lock_guard<std::recursive_mutex> lock(mutex);
  return settings;
}

SoundSettings SoundManager::soundSettings() const
{
  return settingsCopy();
}

void SoundManager::setSoundSettings(const SoundSettings& s)
{
  double oldTempoF = 0;
  {
    // The lock covers only the swap; the reactions below run unlocked.
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    oldTempoF = settings.tempoF;
    settings = s;
  }
  if (state != Stopped) {
    updateVoicesVolPan();
    // Written so that a NaN on either side counts as a change.
    if (state == AutoPlay && !(s.tempoF == oldTempoF)) {
      const double now = getTickSecs();
      // The position is computed with the old tempo, so autoplay continues from where it is.
      // Example: start 5 s, start tick 0, now 4 and old tempo 0.5 give 7 s.
      const double pos = (now - params.autoPlayStartTick) * params.autoPlayTempoF + params.autoPlayStartPos;
      startAutoPlay(pos, now, s.tempoF);
    }
  }
  emit si_soundSettingsChanged(s);
}

void SoundManager::setConfig(const SoundManagConfig& c)
{
  // Stops first, so new devices and latencies take effect at the next start.
  stopWithSignal();
  configuration = c;
  emit si_configChanged(configuration);
}

void SoundManager::readSettings()
{
  configuration.readSettings();
}

void SoundManager::writeSettings()
{
  configuration.writeSettings();
}

// ---- the tune library's dialogs and forwarders ----------------------------------------------------------

bool SoundManager::showSoundConfig(QWidget* parent)
{
  stopWithSignal();
  // Playback is stopped and the voices are deleted while the library's set-up may change; the next
  // start creates the voices anew.
  deleteVoices();
  // The dialog is offered the output devices of this manager's audio output.
  MrvTune::setOutputDeviceNames(CSoundOutput::deviceList());
  SoundDialogs* dialogs = soundDialogs();
  // Without installed dialogs, nothing is shown and the result is false.
  return dialogs && dialogs->showSoundConfig(*scoreSound, parent, SoundConfigPages);
}

bool SoundManager::showSF2Dialog(QWidget* parent, bool requested, const QString& caption, const QString& hint)
{
  stopWithSignal();
  deleteVoices();
  SoundDialogs* dialogs = soundDialogs();
  return dialogs && dialogs->showSF2Dialog(*scoreSound, parent, requested, caption, hint);
}

double SoundManager::waveTechnToSensedF(double x)
{
  // The sensed value is the square root of the technical one, with negatives counting as 0: 0.25
  // gives 0.5. waveSensedToTechnF squares it back.
  return std::sqrt(std::max(0.0, x));
}

double SoundManager::waveSensedToTechnF(double x)
{
  return x * x;
}

void SoundManager::formatScoreSoundSound(const ScoreSoundSound& sound, QString& text1, QString& text2)
{
  scoreSound->formatScoreSoundSound(sound, text1, text2);
}

bool SoundManager::trackSoundMenu(ScoreSoundSound& sound, QWidget* anchor, bool option1, bool option2)
{
  SoundDialogs* dialogs = soundDialogs();
  return dialogs && dialogs->trackSoundMenu(*scoreSound, sound, anchor, option1, option2);
}

MrvTune::systemTemplateEditor* SoundManager::createSystemTemplateEditor()
{
  SoundDialogs* dialogs = soundDialogs();
  return dialogs ? dialogs->createSystemTemplateEditor(*scoreSound, nullptr) : nullptr;
}

void SoundManager::setMrvtuneIcons(const QVector<int>& ids, const QVector<QIcon>& icons)
{
  scoreSound->setMrvtuneIcons(ids, icons);
}

QString SoundManager::mrvtuneVersion()
{
  return scoreSound->mrvtuneVersion();
}

// ---- documents ----------------------------------------------------------------------------------------

void SoundManager::on_docCreated(AbstractDoc* pDoc)
{
  // UniqueConnection stops a second call for the same document, such as one from the constructor
  // loop, from connecting twice.
  if (pDoc)
    connect(pDoc, &AbstractDoc::si_changed, this, &SoundManager::on_docChanged, Qt::UniqueConnection);
}

void SoundManager::on_currDocChanged(AbstractDoc* pDoc)
{
  stopWithSignal();
  // qobject_cast gives null for a document that is not a RecogDoc, which then counts as no
  // document.
  doc = qobject_cast<RecogDoc*>(pDoc);
  const double newDur = doc ? doc->duration : 0.0;
  // Signals only on real changes, for both the duration and the cursor.
  if (newDur != duration) {
    duration = newDur;
    emit si_totalDurChanged(duration);
  }
  const double newCursor = doc ? doc->playCursor : 0.0;
  if (newCursor != cursor) {
    cursor = newCursor;
    emit si_playCursorChanged(cursor);
  }
}

void SoundManager::on_docClosed(AbstractDoc* pDoc)
{
  // The document manager makes another document current before it deletes one; should a
  // document go while it is still ours, nothing may touch it any more.
  if (pDoc && pDoc == doc)
    on_currDocChanged(nullptr);
}

void SoundManager::on_docChanged(int)
{
  if (state == Stopped)
    return;
  // While playing, an edit re-applies the volumes; in PlayFrame it also replays the frame at the
  // cursor with bForce set.
  updateVoicesVolPan();
  if (state == PlayFrame)
    playSample(cursor, true);
}

void SoundManager::on_playPosWave(int nSample)
{
  if (state != AutoPlay || !doc)
    return;
  const double t = doc->sampleIndToTime(nSample);
  doc->setPlayCursor(t);
  cursor = t;
  emit si_playCursorChanged(t);
  // Reaching the last sample ends autoplay and emits the stopped signal.
  if (nSample + 1 == doc->numSamples)
    stopWithSignal();
}

void SoundManager::on_help(QString sTarget)
{
  emit si_help(sTarget);
}

void SoundManager::on_noteOn(int hVoice, int nNote, int nVel, int nUserData, double dUserData)
{
  const int v = voiceIndex(hVoice);
  // Handles become voice indices and pitches undo pitchShift. Handles not created here produce no
  // signal.
  if (v >= 0)
    emit si_noteOn(v, nNote - pitchShift, nVel, dUserData, nUserData);
}

void SoundManager::on_noteOff(int hVoice, int nNote)
{
  const int v = voiceIndex(hVoice);
  if (v >= 0)
    emit si_noteOff(v, nNote - pitchShift);
}

// ---- thread callbacks -----------------------------------------------------------------------------------

void SoundManager::waveCallbackFunc(void* pUserData, int nInd, CSpecSample& sample0, CSpecSample& sample1,
                                    std::vector<CDurSoundXMixPool>& mixPools)
{
  SoundManager* self = static_cast<SoundManager*>(pUserData);
  RecogDoc* doc = self->doc;
  // The settings are copied under the mutex, which is released before any document lock is taken.
  const SoundSettings s = self->settingsCopy();
  double waveFactor = 0, midiFactor = 0;
  s.getMixFactors(waveFactor, midiFactor);
  const double gain = waveFactor * s.waveVolume;

  // A missing second spectrum means the first one is read for both channels.
  CWaveSpectrum* spectra[2] = {doc->spectra[0].get(), doc->spectra[1] ? doc->spectra[1].get() : doc->spectra[0].get()};
  // Frames outside the first spectrum leave both samples untouched.
  if (nInd >= 0 && nInd < spectra[0]->getNumSamples()) {
    sample0.copyFrom(spectra[0]->getSample(nInd));
    sample0.scaleAmpl(gain);
    if (doc->numChannels == 2 && nInd < spectra[1]->getNumSamples()) {
      sample1.copyFrom(spectra[1]->getSample(nInd));
      sample1.scaleAmpl(gain);
    }
  }

  // Clicks fall only in the interval (lastWaveFrame, nInd]. The first frame after a start, or a
  // jump backwards, sounds no click.
  if (s.metronome && self->lastWaveFrame >= 0 && self->lastWaveFrame < nInd) {
    if (CWavePool* pool = self->metronomeClickBetween(self->lastWaveFrame, nInd))
      mixPools.push_back({pool, s.metronomeVolume});
  }
  // Updated on every frame, metronome on or off, so switching it on during play clicks only at
  // later beats.
  self->lastWaveFrame = nInd;
}

CWavePool* SoundManager::metronomeClickBetween(int lastFrame, int nInd)
{
  QMutexLocker lock(&doc->beatTableMutex);
  const QVector<BeatLine>& lines = doc->beatTable.beatLines;
  const auto it = std::upper_bound(lines.begin(), lines.end(), lastFrame,
                                   [](int frame, const BeatLine& line) { return frame < line.sample; });
  if (it == lines.end() || it->sample > nInd)
    return nullptr;
  // Beat 0 uses the pool read from the bar resource; any other beat uses the beat pool.
  CWavePool* pool = it->beat == 0 ? metronomePool1.get() : metronomePoolX.get();
  // A pool that could not be read sounds as nothing.
  return pool->getSize() > 0 ? pool : nullptr;
}

void SoundManager::midiCallbackFunc(void* pUserData, int hVoice, int, double dRhythmT, CSoundSample& sample)
{
  SoundManager* self = static_cast<SoundManager*>(pUserData);
  const SoundSettings s = self->settingsCopy();
  // A waveMidiMix of 0 adds no notes.
  if (s.waveMidiMix == 0)
    return;
  const int v = self->voiceIndex(hVoice);
  if (v < 0)
    return;
  // The rhythm time is converted to seconds through tempoMap, and the document's tone table then
  // decides what sounds.
  self->fillSoundingNotes(v, self->tempoMap->rhythmT2Time(dRhythmT), s.midiQuant, sample);
}

void SoundManager::fillSoundingNotes(int voice, double seconds, bool quantised, CSoundSample& sample)
{
  // The notes sound at the recording's real tuning against 440 Hz, while their pitch numbers
  // move by whole semitones only.
  const double fine = frqFactToPitchShift(doc->stdPitchFrq / 440.0);
  // The remainder beyond the whole-semitone shift, in thousandths of a semitone and limited to
  // int16. Example: fine 0.3 with pitchShift 0 gives 300.
  const double detune = std::clamp(roundHalfUp((fine - pitchShift) * 1000), double(std::numeric_limits<int16_t>::min()),
                                   double(std::numeric_limits<int16_t>::max()));

  QMutexLocker beatLock(&doc->beatTableMutex);
  QMutexLocker toneLock(&doc->toneTableMutex);
  const ToneTable& table = doc->toneTable;
  // A voice without tones adds nothing, as does a missing map below.
  if (voice >= table.tones.size())
    return;
  const std::vector<int>* sounding = nullptr;
  // Quantised play looks the tones up by the beat table's rhythm time, otherwise by the
  // recording's sample index.
  if (quantised) {
    if (voice < table.rhythmMaps.size())
      sounding = &table.rhythmMaps[voice].objsAt(doc->beatTable.time2RhythmT(seconds));
  } else if (voice < table.sampleMaps.size()) {
    sounding = &table.sampleMaps[voice].objsAt(doc->timeToSampleIndI(seconds));
  }
  if (!sounding)
    return;

  const QVector<ToneTableTone>& tones = table.tones[voice];
  for (int i : *sounding) {
    if (i < 0 || i >= tones.size())
      continue;
    const ToneTableTone& tone = tones[i];
    const int p = tone.pitch + pitchShift;
    // The first tone of a pitch wins.
    if (p < 0 || p > 127 || sample.findNote(p) >= 0)
      continue;
    // The identity only has to differ between two starts of a pitch; wrapping it in 32 bits
    // keeps very long recordings from overflowing.
    const int64_t ticks = int64_t(roundHalfUp(tone.rhythmStart.getD() * 1536));
    CSoundSampleNote note;
    note.pitch = uint8_t(p);
    note.velocity = uint8_t(std::clamp(tone.velocity, 0, 127));
    note.detune = int16_t(detune);
    // Example: pitch 60 starting at rhythm 0.5 gives ticks 768 and identity 60 + 153600 = 153660.
    // A new start of the same pitch changes ticks, so the player restarts the note.
    note.identity = int32_t(uint32_t(p + 200 * ticks));
    note.userInt = i;
    // The tone's start in seconds, quantised or not, travels with the note signals as dUserData.
    note.userDouble = quantised ? doc->beatTable.rhythmT2Time(tone.rhythmStart.getD())
                                : doc->sampleIndToTime(tone.startSample);
    // Each note goes in before the first higher pitch, so a sample that arrives sorted by pitch
    // stays sorted.
    const auto at = std::find_if(sample.notes.begin(), sample.notes.end(),
                                 [p](const CSoundSampleNote& n) { return n.pitch > p; });
    sample.notes.insert(at, note);
  }
}
