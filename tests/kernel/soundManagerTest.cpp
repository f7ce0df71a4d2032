// The sound manager playing a document made from a short synthetic recording: its states and
// their signals, the play cursor, the resynthesised recording with its metronome clicks as the
// audio output hands them to a capture sink, and the notes that reach the tune library (a
// recording stand-in for its entries, or the built-in library with the small SoundFont, whose
// sound then arrives in the same capture).

#include "kernel/DocManager.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/CSoundCaptureSink.h"
#include "kernel/sound/SoundDialogs.h"
#include "kernel/sound/SoundManager.h"
#include "kernel/sound/metronomeSounds.h"

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/mrvtuneRecords.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include "kernelTestApp.h"
#include "soundFontTest.h"

#include <QFile>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>

namespace {

// Sample rate of the synthetic recording, and of the sample counts that the measurements below
// derive from it; for example, 0.02 * Rate is 441 samples.
const int Rate = 22050;
// Pitch of the written sine, against which the frame test measures the resynthesised output.
const double RecordingFrq = 440.0;
// Generous limits for conditions that a working program meets in a fraction of it.
const int WaitMs = 30000;

// ---- a recording stand-in for the tune library's entries -------------------------------------

struct FakeTune
{
  // Guards every field, because the manager calls the fake entries from its own threads while the
  // test reads them.
  std::mutex mutex;
  QStringList calls;  // "on p:detune ..." per toneOn call, "off" per toneOff call
  std::set<int> voices;  // handles in use; a new voice takes the lowest free one from 10 on
  // When set, the voice creation entry returns -1, which the failed-start test expects to become
  // an error message.
  bool createFails = false;
  // Reported by the describe entry into the caller's output record, and reset to the same text
  // before each test.
  QString device = "MIDI: Apple DLS Synth";
  // Last volume written per handle; the mix test reads handle 10, the first voice handed out.
  QMap<int, int> volumes;  // by voice handle

  // Called from SetUp and at the start of each failure case, so that no call, voice or failure
  // flag leaks from one test into the next.
  void reset()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
    voices.clear();
    createFails = false;
    device = "MIDI: Apple DLS Synth";
    volumes.clear();
  }
  QStringList get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  void clearCalls()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
  }
} fake;

// Hands out the lowest free handle from 10 upward, so a fresh run's first voice is always 10; a
// deleted handle becomes free again and is reused.
int16_t f_createVoice(MrvTune::mrvtunevoiceQ*)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  if (fake.createFails)
    return -1;
  int h = 10;
  while (fake.voices.count(h))
    ++h;
  fake.voices.insert(h);
  return int16_t(h);
}
int32_t f_loadSounds(int16_t) { return 0; }
void f_deleteVoice(int16_t h)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  fake.voices.erase(h);
}
int32_t f_readVoice(int16_t, MrvTune::mrvtunevoiceQ*) { return 0; }
// Keeps only the volume field of the written record; the other fields are ignored.
void f_writeVoice(int16_t h, const MrvTune::mrvtunevoiceQ* r)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  fake.volumes[h] = r->volume;
}
void f_describe(const MrvTune::mrvtunevoiceExt*, MrvTune::mrvtunevoiceExt* out, int32_t)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  out->device = fake.device;
}
// Records one line per call, "on" followed by "pitch:detune" for each event, and writes a velocity
// of 100 + index back into each event.
void f_tonesOn(int32_t count, MrvTune::mrvtuneToneEvent* first, int32_t, int32_t)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  QStringList call{"on"};
  for (int i = 0; i < count; ++i) {
    call << QString("%1:%2").arg(first[i].pitch).arg(first[i].detune);
    first[i].velocity = int16_t(100 + i);
  }
  fake.calls << call.join(' ');
}
// Records a bare "off" whatever the handles, so the tests count note-off calls but never check
// which voices they name.
void f_tonesOff(int32_t, const int16_t*)
{
  const std::lock_guard<std::mutex> lock(fake.mutex);
  fake.calls << "off";
}

// Resolver handed to the manager. It maps each entry name to the fake above, for example C14 to
// voice creation and C83 to tones on, and returns nullptr for any name not in the table.
void* fakeEntry(const QString& name)
{
  static const QMap<QString, void*> table = {
    {"C14", reinterpret_cast<void*>(&f_createVoice)}, {"C119", reinterpret_cast<void*>(&f_loadSounds)},
    {"C15", reinterpret_cast<void*>(&f_deleteVoice)}, {"C18", reinterpret_cast<void*>(&f_readVoice)},
    {"C17", reinterpret_cast<void*>(&f_writeVoice)},  {"C138", reinterpret_cast<void*>(&f_describe)},
    {"C83", reinterpret_cast<void*>(&f_tonesOn)},     {"C23", reinterpret_cast<void*>(&f_tonesOff)},
  };
  return table.value(name, nullptr);
}

// ---- measurements of the captured output --------------------------------------------------------

std::vector<double> firstChannel(const CSoundCaptureSink& sink)
{
  // The sink's samples are interleaved by channel, so every channels-th sample is the first
  // channel's; a trailing incomplete frame is dropped, and the value is scaled to roughly ±1.
  const std::vector<qint16> all = sink.samples();
  // Guards the stride against a channel count of zero.
  const int channels = std::max(1, sink.channels());
  std::vector<double> x;
  for (size_t i = 0; i + size_t(channels) <= all.size(); i += size_t(channels))
    x.push_back(all[i] / 32767.0);
  return x;
}

// The stretch between the first and the last sample above the level.
bool soundingRange(const std::vector<double>& x, double level, size_t& first, size_t& last)
{
  // Starts with first past the end and last at 0, so with nothing above the level, first < last is
  // false.
  first = x.size();
  last = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > level) {
      first = std::min(first, i);
      last = i;
    }
  }
  // A single loud sample gives first == last and also counts as no range.
  return first < last;
}

// The fundamental (Hz) between lo and hi from the strongest normalised autocorrelation.
double fundamental(const std::vector<double>& x, size_t first, size_t count, double lo, double hi)
{
  double best = -2, bestFrq = 0;
  // The lag runs from Rate/hi to Rate/lo; for 300..600 Hz that is lags 36..73, and 440 Hz lies
  // between lag 50 (441 Hz) and 51 (432 Hz).
  for (int lag = int(Rate / hi); lag <= int(Rate / lo); ++lag) {
    double xy = 0, xx = 0, yy = 0;
    // Stops early where i + lag would run past the samples, so a window near the end uses fewer
    // products.
    for (size_t i = first; i < first + count && i + size_t(lag) < x.size(); ++i) {
      xy += x[i] * x[i + lag];
      xx += x[i] * x[i];
      yy += x[i + lag] * x[i + lag];
    }
    // Normalising by both energies makes r a correlation in -1..1, so a louder stretch cannot win;
    // silence scores 0.
    const double r = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    if (r > best) {
      best = r;
      bestFrq = double(Rate) / lag;
    }
  }
  return bestFrq;
}

// The peaks of the clicks: a click starts above the level after a quiet stretch.
std::vector<double> clickPeaks(const std::vector<double>& x, double level)
{
  // 20 ms of silence, 441 samples at 22050 Hz, separates two clicks; loud samples closer together
  // than this merge into one peak.
  const size_t quiet = size_t(0.02 * Rate);
  std::vector<double> peaks;
  size_t lastLoud = 0;
  bool any = false;
  for (size_t i = 0; i < x.size(); ++i) {
    const double a = std::fabs(x[i]);
    if (a <= level)
      continue;
    // A new click begins on the first loud sample, or on one more than the quiet gap after the
    // previous loud sample; otherwise the current click's peak is raised.
    if (!any || i - lastLoud > quiet)
      peaks.push_back(a);
    else
      peaks.back() = std::max(peaks.back(), a);
    lastLoud = i;
    any = true;
  }
  return peaks;
}

// ---- fixture ---------------------------------------------------------------------------------------

class SoundManagerTest : public KernelAppTest
{
protected:
  // The document and its manager are shared by all tests in the suite; SetUp restores the fields
  // that tests change.
  static void SetUpTestSuite()
  {
    KernelAppTest::SetUpTestSuite();
    dir = new QTemporaryDir;
    // No test reads or changes the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    // System scope points to a subdirectory of the same temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir->filePath("system"));
    writeSine(dir->filePath("a440.wav"));
    docs = new DocManager(docsOwner);
    // The DocManager opens the written WAV as a recognition document; the cast fails, and the
    // assertion stops the suite, if anything but a RecogDoc comes back.
    doc = qobject_cast<RecogDoc*>(docs->openDoc(dir->filePath("a440.wav")));
    ASSERT_NE(doc, nullptr) << qPrintable(docs->lastError());
    // The document's pitch reference, the onset reference and the voice sounds as loaded, which
    // SetUp puts back after tests overwrite them.
    docStdPitch = doc->stdPitchFrq;
    onsetStdPitch = doc->onsetValues.stdPitchFrq();
    voiceSounds = doc->voiceTable.voiceSounds;
  }
  static void TearDownTestSuite()
  {
    // Closes the documents before deleting the manager and the temporary directory that holds the
    // WAV.
    for (AbstractDoc* d : docs->docs())
      docs->closeDoc(d);
    delete docs;
    delete dir;
    KernelAppTest::TearDownTestSuite();
  }

  // One second of a quiet sine with soft ends, mono.
  static void writeSine(const QString& path)
  {
    CWavePool pool;
    pool.setRate(Rate);
    std::vector<float>& s = pool.getSamples();
    s.resize(Rate);
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = double(i) / Rate;
      // Ramps in and out over 10 ms: at t = 0.005 s the factor is 0.5, and from 0.01 s to 0.99 s
      // it is 1, so the peak amplitude is 0.3.
      const double edge = std::min({1.0, t / 0.01, (1.0 - t) / 0.01});
      s[i] = float(0.3 * edge * std::sin(2 * M_PI * RecordingFrq * t));
    }
    QString err;
    // Fails the suite setup if the file cannot be written, with the writer's message.
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&pool, nullptr, path, true, err)) << qPrintable(err);
  }

  void SetUp() override
  {
    // Restores the fake, the current document, its pitch reference, voices, cursor and tables,
    // which earlier tests may have changed.
    fake.reset();
    docs->setCurrDoc(doc);
    doc->stdPitchFrq = docStdPitch;
    doc->voiceTable.voiceSounds = voiceSounds;
    doc->setPlayCursor(0);
    setBeatLines({});
    setTones({});
  }

  // A manager on the fake library that plays into the capture sink.
  std::unique_ptr<SoundManager> makeManager(const MrvTune::TUNE::Resolver& entries = &fakeEntry)
  {
    // Passing owner makes the manager register itself in it; the first test checks that owner
    // points to the new manager and is null again once it is destroyed. The "de" argument goes
    // with the German error messages the tests expect.
    auto m = std::make_unique<SoundManager>(owner, "de", entries);
    m->setOutputSink(sink);
    return m;
  }

  // Beat lines every 20 frames; every fourth is a bar line.
  static void setBeatLines(const std::vector<int>& samples)
  {
    // Holds the beat table's lock while rebuilding. Line i gets bar 1 + i/4 and beat i%4, so
    // indices 0, 4, 8 … are bar lines; calcBeats2 runs only when there is at least one line.
    QMutexLocker lock(&doc->beatTableMutex);
    doc->beatTable.beatLines.clear();
    for (size_t i = 0; i < samples.size(); ++i)
      doc->beatTable.beatLines.append(BeatLine(samples[i], 1 + int(i) / 4, int(i) % 4));
    if (!samples.empty())
      doc->beatTable.calcBeats2();
  }

  static void setTones(const QVector<ToneTableTone>& tones)
  {
    // Takes the beat lock before the tone lock while the table is rebuilt for the document's voice
    // count; voice 0 gets the given tones, and the sort maps are updated.
    QMutexLocker beatLock(&doc->beatTableMutex);
    QMutexLocker toneLock(&doc->toneTableMutex);
    doc->toneTable.init(doc->voiceTable.voiceCount);
    doc->toneTable.tones[0] = tones;
    doc->toneTable.updateSortsMaps(-1, true, true);
  }

  // Start and end are in frames of the document; the tests treat frame 20 as 0.2 s, so a frame is
  // 10 ms here.
  static ToneTableTone tone(int pitch, int startFrame, int endFrame, rational rhythmStart, rational rhythmEnd)
  {
    ToneTableTone t;
    t.pitch = pitch;
    t.startSample = startFrame;
    t.endSample = endFrame;
    t.rhythmStart = rhythmStart;
    t.rhythmEnd = rhythmEnd;
    return t;
  }

  // A mix of 0 is the recording alone, the case in which no notes reach the library; midiQuant is
  // off unless a test turns it on.
  static SoundSettings playSettings(int mix, bool metronome, double waveVolume = 1.0)
  {
    SoundSettings s;
    s.waveMidiMix = mix;
    s.metronome = metronome;
    s.waveVolume = waveVolume;
    s.midiQuant = false;
    return s;
  }

  // Auto play from the start until the manager stops by itself at the end.
  void playToTheEnd(SoundManager& m)
  {
    // Exactly two state signals are required: one for AutoPlay starting and one for the manager
    // stopping at the end of the document.
    QSignalSpy states(&m, &SoundManager::si_soundStateChanged);
    ASSERT_TRUE(m.setSoundState(SoundManager::AutoPlay)) << qPrintable(m.lastError());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.soundState() == SoundManager::Stopped; }, WaitMs));
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[1][0].value<SoundManager::SoundState>(), SoundManager::Stopped);
  }

  static inline QTemporaryDir* dir = nullptr;
  static inline QPointer<DocManager> docsOwner;
  static inline DocManager* docs = nullptr;
  static inline RecogDoc* doc = nullptr;
  static inline double docStdPitch = 440.0;
  static inline double onsetStdPitch = 440.0;
  static inline QVector<ScoreSoundSound> voiceSounds;
  QPointer<SoundManager> owner;
  // Each test gets a fresh sink, so captured samples and the open count start empty.
  std::shared_ptr<CSoundCaptureSink> sink = std::make_shared<CSoundCaptureSink>(256);
};

} // namespace

TEST_F(SoundManagerTest, RegistersAndFollowsTheCurrentDocument)
{
  auto m = makeManager();
  EXPECT_EQ(owner, m.get());
  // totalDur is the document's duration; the one-second WAV gives a little over 0.9 s.
  EXPECT_EQ(m->totalDur(), doc->duration);
  EXPECT_GT(m->totalDur(), 0.9);
  ASSERT_NE(PlaybackSwitch::current(), nullptr);

  QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
  QSignalSpy durations(m.get(), &SoundManager::si_totalDurChanged);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  // Simulates the current document going away while a frame plays.
  m->on_currDocChanged(nullptr);
  // Losing the document stops playback, and without one nothing starts.
  EXPECT_EQ(m->soundState(), SoundManager::Stopped);
  ASSERT_EQ(durations.size(), 1);
  EXPECT_EQ(durations[0][0].toDouble(), 0.0);
  EXPECT_FALSE(m->setSoundState(SoundManager::AutoPlay));
  EXPECT_EQ(m->lastError(), "Kein Projekt geöffnet.");
  // Two signals: PlayFrame, then Stopped from losing the document; the refused AutoPlay sends
  // none.
  EXPECT_EQ(states.size(), 2);

  m.reset();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(PlaybackSwitch::current(), nullptr);
}

TEST_F(SoundManagerTest, ConfigurationIsKeptInTheSettings)
{
  SoundManagConfig config;
  config.waveOutBufLatMs = 150;
  config.waveOutDev = "USB Audio";
  {
    auto m = makeManager();
    QSignalSpy changed(m.get(), &SoundManager::si_configChanged);
    // One change signal carrying the new configuration; writeSettings stores it in the redirected
    // QSettings.
    m->setConfig(config);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<SoundManagConfig>(), config);
    m->writeSettings();
  }
  // A second manager reads the stored values at construction; the test then writes defaults back
  // so later tests start from them.
  auto m = makeManager();
  EXPECT_EQ(m->config(), config);
  m->setConfig(SoundManagConfig());
  m->writeSettings();
}

TEST_F(SoundManagerTest, StatesSwitchWithOneSignalEachAndStopAnywhere)
{
  auto m = makeManager();
  QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
  PlaybackSwitch* playback = PlaybackSwitch::current();
  ASSERT_NE(playback, nullptr);

  // Each step names the target state and whether a signal is due; a switch to the current state,
  // Stopped at first and a repeated PlayFrame, sends nothing.
  const struct
  {
    SoundManager::SoundState to;
    bool signalled;
  } steps[] = {
    {SoundManager::Stopped, false},  {SoundManager::PlayFrame, true}, {SoundManager::PlayFrame, false},
    {SoundManager::AutoPlay, true},  {SoundManager::PlayFrame, true}, {SoundManager::Stopped, true},
    {SoundManager::AutoPlay, true},  {SoundManager::Stopped, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(int(step.to));
    states.clear();
    ASSERT_TRUE(m->setSoundState(step.to)) << qPrintable(m->lastError());
    EXPECT_EQ(m->soundState(), step.to);
    // The editor's PlaybackSwitch reports the same state, as an int.
    EXPECT_EQ(playback->soundState(), int(step.to));
    ASSERT_EQ(states.size(), step.signalled ? 1 : 0);
    if (step.signalled) {
      EXPECT_EQ(states[0][0].value<SoundManager::SoundState>(), step.to);
    }
  }
  // The editor's switch refuses states that do not exist.
  EXPECT_FALSE(playback->setSoundState(3));
  // Edits that need silence pause playback through the switch, which starts it again.
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  {
    // While the pause object lives the manager is stopped; its destruction restores the previous
    // state.
    PlaybackPause pause(true);
    EXPECT_EQ(m->soundState(), SoundManager::Stopped);
  }
  EXPECT_EQ(m->soundState(), SoundManager::PlayFrame);
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
  // Every start opened the device again; a stop closed it.
  EXPECT_EQ(sink->openCount(), 4);
  EXPECT_FALSE(sink->isOpen());
}

namespace {

// The GUI's side of the tune library's dialogs, recording what the manager asks of it.
class RecordingDialogs : public SoundDialogs
{
public:
  // Records the pages argument in hex and how many fake voices exist at the moment of the call.
  bool showSoundConfig(MrvHelper::ScoreSound&, QWidget*, int pages) override
  {
    calls << QString("config %1 voices %2").arg(pages, 0, 16).arg(voicesNow());
    return true;
  }
  bool showSF2Dialog(MrvHelper::ScoreSound&, QWidget*, bool requested, const QString& caption,
                     const QString& hint) override
  {
    calls << QString("soundfont %1 %2 %3 voices %4").arg(requested).arg(caption, hint).arg(voicesNow());
    return true;
  }
  bool trackSoundMenu(MrvHelper::ScoreSound&, ScoreSoundSound& sound, QWidget*, bool option1, bool option2) override
  {
    calls << QString("menu %1 %2").arg(option1).arg(option2);
    // Changes the sound so the test can see the edit returned to the caller.
    sound.instrument = 41;
    return true;
  }
  MrvTune::systemTemplateEditor* createSystemTemplateEditor(MrvHelper::ScoreSound&, QWidget* parent) override
  {
    calls << QString("editor %1").arg(parent ? "parent" : "none");
    return nullptr;
  }
  static int voicesNow()
  {
    const std::lock_guard<std::mutex> lock(fake.mutex);
    return int(fake.voices.size());
  }
  QStringList calls;
};

} // namespace

TEST_F(SoundManagerTest, DialogsComeFromTheGuiAfterPlaybackStopped)
{
  auto m = makeManager();
  ScoreSoundSound sound;
  // Without the GUI's dialogs nothing is shown.
  EXPECT_FALSE(m->showSoundConfig(nullptr));
  EXPECT_FALSE(m->showSF2Dialog(nullptr, true, QString(), QString()));
  EXPECT_FALSE(m->trackSoundMenu(sound, nullptr, false, true));
  EXPECT_EQ(m->createSystemTemplateEditor(), nullptr);

  RecordingDialogs dialogs;
  setSoundDialogs(&dialogs);
  QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame)) << qPrintable(m->lastError());
  // Playing created at least one voice; each dialog then records 0 voices, showing that playback
  // stopped and its voices were deleted before the dialog opened.
  ASSERT_GT(RecordingDialogs::voicesNow(), 0);
  EXPECT_TRUE(m->showSoundConfig(nullptr));
  EXPECT_EQ(m->soundState(), SoundManager::Stopped);
  // Two signals: PlayFrame and the stop forced by the dialog.
  ASSERT_EQ(states.size(), 2);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  EXPECT_TRUE(m->showSF2Dialog(nullptr, false, "Willkommen", "Hinweis"));
  EXPECT_EQ(m->soundState(), SoundManager::Stopped);
  EXPECT_TRUE(m->trackSoundMenu(sound, nullptr, false, true));
  EXPECT_EQ(sound.instrument, 41);
  EXPECT_EQ(m->createSystemTemplateEditor(), nullptr);
  // Clears the registered dialogs before the local object goes out of scope.
  setSoundDialogs(nullptr);
  EXPECT_EQ(dialogs.calls, (QStringList{"config 7a0001 voices 0", "soundfont 0 Willkommen Hinweis voices 0",
                                        "menu 0 1", "editor none"}));
}

TEST_F(SoundManagerTest, FailedStartsLeaveAMessageAndTheStateStopped)
{
  // One case fails the output device, the other the voice creation; both expect the message in
  // lastError and no state signal.
  const struct
  {
    const char* name;
    bool deviceFails;
    bool voiceFails;
    QString message;
  } cases[] = {
    {"device", true, false, "Das Gerät ist belegt."},
    {"voice", false, true, "Fehler beim Erstellen einer mrvtune-Stimme."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    fake.createFails = c.voiceFails;
    auto m = makeManager();
    if (c.deviceFails)
      sink->failNextOpen(c.message);
    QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
    EXPECT_FALSE(m->setSoundState(SoundManager::AutoPlay));
    EXPECT_EQ(m->lastError(), c.message);
    EXPECT_EQ(m->soundState(), SoundManager::Stopped);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_FALSE(sink->isOpen());
  }
}

TEST_F(SoundManagerTest, PlayCursorIsLimitedToTheDocumentAndRestartsAtTheEnd)
{
  auto m = makeManager();
  QSignalSpy cursor(m.get(), &SoundManager::si_playCursorChanged);
  const double end = doc->duration;
  const struct
  {
    double to;
    double expected;
  } cases[] = {{0.5, 0.5}, {-1.0, 0.0}, {std::nan(""), 0.0}, {end + 5, end}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    cursor.clear();
    m->setPlayCursor(c.to);
    EXPECT_EQ(m->playCursor(), c.expected);
    EXPECT_EQ(doc->playCursor, c.expected);
    ASSERT_EQ(cursor.size(), 1);
    EXPECT_EQ(cursor[0][0].toDouble(), c.expected);
  }

  // Auto play from less than 0.1 s before the end starts at the beginning.
  m->setPlayCursor(end - 0.05);
  cursor.clear();
  QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
  ASSERT_TRUE(m->setSoundState(SoundManager::AutoPlay));
  ASSERT_GE(cursor.size(), 1);
  EXPECT_EQ(cursor[0][0].toDouble(), 0.0);
  EXPECT_EQ(doc->playStart, 0.0);
  m->setSoundState(SoundManager::Stopped);
}

TEST_F(SoundManagerTest, LatenciesAreSplitBetweenRecordingAndNotes)
{
  const struct
  {
    int midiOutLatMs;
    double waveDelay, midiDelay, maxLatency;
  } cases[] = {{-1, 0.0, 0.2, 0.22}, {300, 0.08, 0.0, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.midiOutLatMs);
    auto m = makeManager();
    SoundManagConfig config;
    config.waveOutLatMs = 220;
    config.midiOutLatMs = c.midiOutLatMs;
    m->setConfig(config);
    ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
    const SoundOutputParams p = m->outputParams();
    EXPECT_NEAR(p.waveDelay, c.waveDelay, 1e-9);
    EXPECT_NEAR(p.midiDelay, c.midiDelay, 1e-9);
    EXPECT_NEAR(p.maxLatency, c.maxLatency, 1e-9);
  }
}

TEST_F(SoundManagerTest, NotesMoveByTheWholeSemitonesOfTheRecordingsTuning)
{
  const struct
  {
    double stdPitch;
    int shift;
  } cases[] = {{466.16, 1}, {452.0, 0}, {415.3, -1}, {440.0, 0}};
  auto m = makeManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stdPitch);
    // Scaled by the onset reference, so the expected shift is measured relative to the pitch the
    // onsets were made with.
    doc->stdPitchFrq = c.stdPitch * onsetStdPitch / 440.0;
    m->updatePitchShift();
    EXPECT_EQ(m->notePitchShift(), c.shift);
  }
}

// Auto play picks its frames by the clock, so what it sounds on a busy machine may skip; the
// content of the sound is checked on frames held under the cursor instead.
TEST_F(SoundManagerTest, AutoPlayStopsByItselfOnTheLastFrame)
{
  auto m = makeManager();
  m->setSoundSettings(playSettings(0, false));
  QSignalSpy cursor(m.get(), &SoundManager::si_playCursorChanged);
  playToTheEnd(*m);
  ASSERT_GE(cursor.size(), 1);
  // The cursor stops on the time of the last sample, not on the duration, and the last signal and
  // the document agree with it.
  EXPECT_DOUBLE_EQ(m->playCursor(), doc->sampleIndToTime(doc->numSamples - 1));
  EXPECT_EQ(cursor.last()[0].toDouble(), m->playCursor());
  EXPECT_EQ(doc->playCursor, m->playCursor());
}

TEST_F(SoundManagerTest, TheFrameUnderTheCursorSoundsAtThePitchOfTheRecording)
{
  auto m = makeManager();
  m->setSoundSettings(playSettings(0, false));
  m->setPlayCursor(0.5);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  size_t first = 0, last = 0;
  // Waits until more than half a second (11025 samples) of the captured output exceeds 0.05.
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return soundingRange(firstChannel(*sink), 0.05, first, last) && last - first > size_t(0.5 * Rate); },
    WaitMs));
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
  const std::vector<double> x = firstChannel(*sink);
  ASSERT_TRUE(soundingRange(x, 0.05, first, last));
  const size_t length = last - first;
  // Measures only the middle half of the sounding stretch, away from the start and stop edges; the
  // tolerance of 3 Hz covers the 441 Hz step at lag 50.
  EXPECT_NEAR(fundamental(x, first + length / 4, length / 2, 300, 600), RecordingFrq, 3.0);
}

TEST_F(SoundManagerTest, AutoPlayCopesWithoutVoicesAndWithABrokenTempoFactor)
{
  const struct
  {
    const char* name;
    bool voices;
    double tempoF;
  } cases[] = {{"no voices", false, 2.0}, {"tempo NaN", true, std::nan("")}, {"tempo 0", true, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restores or empties the voices itself; SetUp restores them only for the next test.
    doc->voiceTable.voiceSounds = c.voices ? voiceSounds : QVector<ScoreSoundSound>();
    doc->setPlayCursor(0);
    auto m = makeManager();
    SoundSettings s = playSettings(0, false);
    s.tempoF = c.tempoF;
    m->setSoundSettings(s);
    playToTheEnd(*m);
  }
}

TEST_F(SoundManagerTest, MetronomeClicksOnceForTheBeatsBetweenTwoFrames)
{
  // A bar line on frame 0, three beats, a bar line on frame 80.
  setBeatLines({0, 20, 40, 60, 80});
  auto m = makeManager();
  // The recording quiet under the clicks, but loud enough to tell that the first frame sounds.
  m->setSoundSettings(playSettings(0, true, 0.1));
  // Above the recording played at 0.1 of 0.3, so the sine alone never counts as a click.
  const double clickLevel = 0.2;
  auto clicks = [&] { return clickPeaks(firstChannel(*sink), clickLevel); };

  // The first frame after the start never clicks, although a beat lies before it.
  m->setPlayCursor(doc->sampleIndToTime(5));
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  size_t first = 0, last = 0;
  // The lower level of 0.01 only shows that the first frame sounds; clicks are counted above 0.2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return soundingRange(firstChannel(*sink), 0.01, first, last); }, WaitMs));
  // Each move sounds one click for the beats it passes, however many.
  const int frames[] = {45, 65, 85};
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(frames[i]);
    m->setPlayCursor(doc->sampleIndToTime(frames[i]));
    // Waits for the click of this move, then checks that no second click came with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks().size() >= i + 1; }, WaitMs));
    ASSERT_EQ(clicks().size(), i + 1);
  }
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
  const std::vector<double> peaks = clicks();
  ASSERT_EQ(peaks.size(), 3u);
  // The bar line's click is the louder one.
  EXPECT_LT(peaks[0] * 1.4, peaks[2]);
  EXPECT_LT(peaks[1] * 1.4, peaks[2]);
}

TEST_F(SoundManagerTest, NotesUnderTheCursorReachTheTuneLibrary)
{
  // Tone 0 and 1 sound in frames 20..60; tone 1 has the same pitch and gives way. Tone 2 sounds
  // in frames 20..60 too, but its rhythm places it later.
  setBeatLines({0, 25, 50, 75});  // one whole note per second from frame 0
  setTones({tone(64, 20, 60, rational(1, 4), rational(1, 2)), tone(64, 20, 60, rational(1, 4), rational(1, 2)),
            tone(67, 20, 60, rational(1, 2), rational(3, 4))});
  // A pitch reference 1.1 semitones above the onset reference gives a shift of 1 and leaves 0.1
  // semitone as detune.
  doc->stdPitchFrq = onsetStdPitch * std::pow(2.0, 1.1 / 12);  // one semitone and a tenth higher
  auto m = makeManager();
  QStringList notes;
  std::mutex notesMutex;
  // A direct connection, because the signal may come from the player's thread; the list is guarded
  // by its own mutex.
  QObject::connect(m.get(), &SoundManager::si_noteOn, m.get(),
                   [&](int v, int p, int, double t0, int i) {
                     const std::lock_guard<std::mutex> lock(notesMutex);
                     notes << QString("+%1:%2@%3#%4").arg(v).arg(p).arg(t0).arg(i);
                   },
                   Qt::DirectConnection);
  auto noteLog = [&] {
    const std::lock_guard<std::mutex> lock(notesMutex);
    return notes;
  };

  // Detune in thousandths of a semitone after removing the whole-semitone shift; with an onset
  // reference of 440 Hz it is (1.1 - 1) * 1000, rounded, which is 100.
  const int detune = int(std::floor((12 * std::log2(doc->stdPitchFrq / 440.0) - 1) * 1000 + 0.5));
  const struct
  {
    const char* name;
    int mix;
    bool quantised;
    QString toneCall;
    QStringList noteSignals;  // voice, notated pitch, start in seconds, tone
  } cases[] = {
    {"frames", 50, false, QString("on 65:%1 68:%1").arg(detune), {"+0:64@0.2#0", "+0:67@0.2#2"}},
    {"rhythm", 100, true, QString("on 65:%1").arg(detune), {"+0:64@0.25#0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearCalls();
    {
      const std::lock_guard<std::mutex> lock(notesMutex);
      notes.clear();
    }
    SoundSettings s = playSettings(c.mix, false);
    s.midiQuant = c.quantised;
    m->setSoundSettings(s);
    m->setPlayCursor(0.3);
    ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame)) << qPrintable(m->lastError());
    EXPECT_EQ(m->notePitchShift(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.get().isEmpty(); }, WaitMs));
    EXPECT_EQ(fake.get(), QStringList{c.toneCall});
    // The views hear of the notated pitches, when the notes begin and their tones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noteLog().size() == c.noteSignals.size(); }, WaitMs));
    EXPECT_EQ(noteLog(), c.noteSignals);

    // Outside every tone the notes end; a stop silences what sounds again.
    m->setPlayCursor(0.8);
    // 0.8 s lies after frame 60 (0.6 s), so the second call is "off"; returning to 0.3 s adds a
    // third "on", and the stop adds a fourth "off".
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.get().size() == 2; }, WaitMs));
    EXPECT_EQ(fake.get()[1], "off");
    m->setPlayCursor(0.3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.get().size() == 3; }, WaitMs));
    ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
    EXPECT_EQ(fake.get().size(), 4);
  }

  // A handle of no voice is dropped.
  QSignalSpy on(m.get(), &SoundManager::si_noteOn);
  // 999 is no handle the fake handed out, so no note signal is sent.
  m->on_noteOn(999, 60, 80, 0, 0.0);
  EXPECT_TRUE(on.isEmpty());
}

TEST_F(SoundManagerTest, AnEditIsHeardAtOnceInTheFrameUnderTheCursor)
{
  setTones({tone(64, 20, 60, rational(1, 4), rational(1, 2))});
  auto m = makeManager();
  m->setSoundSettings(playSettings(100, false));
  m->setPlayCursor(0.3);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.get().size() == 1; }, WaitMs));
  EXPECT_TRUE(fake.get()[0].startsWith("on 64:"));

  setTones({tone(62, 20, 60, rational(1, 4), rational(1, 2))});
  // The document's change signal, with the flags value given, makes the frame under the cursor
  // sound again: an "off" for 64, then an "on" for 62.
  emit doc->si_changed(0x38);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.get().size() == 3; }, WaitMs));
  EXPECT_EQ(fake.get()[1], "off");
  EXPECT_TRUE(fake.get()[2].startsWith("on 62:"));
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
}

TEST_F(SoundManagerTest, ATempoChangeInAutoPlayGoesOnFromWhereThePlayIs)
{
  auto m = makeManager();
  m->setSoundSettings(playSettings(0, false));
  QSignalSpy states(m.get(), &SoundManager::si_soundStateChanged);
  ASSERT_TRUE(m->setSoundState(SoundManager::AutoPlay));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->playCursor() > 0.2; }, WaitMs));
  // The heard position (the cursor) lags behind the played one by the latency.
  const double heard = m->playCursor();
  SoundSettings faster = playSettings(0, false);
  faster.tempoF = 1.5;
  m->setSoundSettings(faster);
  // The play may already have ended by itself, so the tempo values are checked only while AutoPlay
  // is still running.
  if (m->soundState() == SoundManager::AutoPlay) {
    EXPECT_GE(m->outputParams().autoPlayStartPos, heard);
    EXPECT_EQ(m->outputParams().autoPlayTempoF, 1.5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->soundState() == SoundManager::Stopped; }, WaitMs));
  EXPECT_EQ(states.size(), 2);
}

TEST_F(SoundManagerTest, RecordingOnlyMixPlaysNoNotesAndVolumesFollowTheMix)
{
  setTones({tone(64, 0, 99, rational(0, 1), rational(1, 1))});
  auto m = makeManager();
  SoundSettings s = playSettings(0, false);
  s.tempoF = 2.0;
  m->setSoundSettings(s);
  // The note player asks for the notes all through the play and hears of none.
  playToTheEnd(*m);
  // Mix 0 sends no note to the library even though a tone covers the whole document.
  EXPECT_TRUE(fake.get().isEmpty()) << qPrintable(fake.get().join(", "));
  // The first voice, handle 10, was set to volume 0.
  EXPECT_EQ(fake.volumes.value(10, -1), 0);

  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame));
  SoundSettings half = playSettings(25, false);
  half.midiVolume = 0.5;
  m->setSoundSettings(half);
  // The perceived volume sqrt(0.5) of half the voice's volume.
  const int expected = int(std::floor(std::sqrt(0.5) * 0.5 * doc->voiceTable.voiceSounds[0].volume + 0.5));
  EXPECT_EQ(fake.volumes.value(10, -1), expected);
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
}

TEST_F(SoundManagerTest, BuiltInLibraryNotesSoundThroughTheSameOutput)
{
  ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb));
  MrvTune::TuneConfig config;
  config.soundFont = noteRecording::fontPath(noteRecording::Font::TimGM6mb);
  // Points the built-in library at the small SoundFont; the default configuration is put back
  // after the manager is gone.
  MrvTune::TuneConfig::setCurrent(config, false);
  setTones({tone(69, 0, 99, rational(0, 1), rational(1, 1))});
  ScoreSoundSound flute;
  flute.instrument = 73;
  flute.volume = 127;
  // Note 69 is A4, 440 Hz in equal temperament, played on instrument 73 at full volume.
  doc->voiceTable.voiceSounds[0] = flute;

  // An empty resolver makes the manager use the built-in library instead of the fake entries.
  auto m = makeManager(MrvTune::TUNE::Resolver());
  m->setSoundSettings(playSettings(100, false));
  m->setPlayCursor(0.5);
  ASSERT_TRUE(m->setSoundState(SoundManager::PlayFrame)) << qPrintable(m->lastError());
  ASSERT_TRUE(QTest::qWaitFor(
    [&] {
      size_t first = 0, last = 0;
      const std::vector<double> x = firstChannel(*sink);
      return soundingRange(x, 0.01, first, last) && last - first > size_t(0.5 * Rate);
    },
    WaitMs));
  ASSERT_TRUE(m->setSoundState(SoundManager::Stopped));
  // Destroys the manager before resetting the library's configuration.
  m.reset();
  MrvTune::TuneConfig::setCurrent(MrvTune::TuneConfig(), false);

  const std::vector<double> x = firstChannel(*sink);
  size_t first = 0, last = 0;
  ASSERT_TRUE(soundingRange(x, 0.01, first, last));
  const size_t length = last - first;
  // Measured over the middle half of the sounding stretch, with a tolerance of 4 Hz.
  EXPECT_NEAR(fundamental(x, first + length / 4, length / 2, 300, 600), 440.0, 4.0);
}

TEST(SoundManagerMetronome, ResourcesHoldTheSynthesisedClicks)
{
  // Registers the metronome sound resources compiled into the test.
  Q_INIT_RESOURCE(metronomeSounds);
  const struct
  {
    const char* path;
    bool barLine;
  } cases[] = {{METRONOME_BAR_RESOURCE, true}, {METRONOME_BEAT_RESOURCE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CWavePool stored;
    QString err;
    // Each stored click must match a fresh synthesis sample for sample, within one step of 16-bit
    // resolution, at the same rate and length.
    ASSERT_TRUE(readWavePoolFile(c.path, stored, err)) << qPrintable(err);
    const CWavePool made = makeMetronomeClick(c.barLine);
    ASSERT_EQ(stored.getRate(), made.getRate());
    ASSERT_EQ(stored.getSize(), made.getSize());
    for (int i = 0; i < made.getSize(); ++i)
      ASSERT_NEAR(stored[i], made[i], 1.0 / 32768) << i;
  }

  // A damaged pool file is a message, not a pool.
  QTemporaryDir tmp;
  const QString broken = tmp.filePath("kaputt.wpool");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Writes a short byte sequence that the reader must reject as damaged.
  f.write(QByteArray::fromHex("44ac0000ffffff7f0100"));
  f.close();
  CWavePool pool;
  QString err;
  EXPECT_FALSE(readWavePoolFile(broken, pool, err));
  // The reader reports damage in German, and the pool stays empty.
  EXPECT_TRUE(err.contains("beschädigt")) << qPrintable(err);
  EXPECT_EQ(pool.getSize(), 0);
  // A file that does not exist also fails.
  EXPECT_FALSE(readWavePoolFile(tmp.filePath("fehlt.wpool"), pool, err));
}
