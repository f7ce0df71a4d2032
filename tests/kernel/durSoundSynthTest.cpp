#include "kernel/sound/CDurSoundSynth.h"
#include "kernel/sound/CDurSoundSynthX.h"
#include "kernel/sound/CSoundCaptureSink.h"
#include "kernel/sound/CSoundOutput.h"

#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/spectrumFromPool.h"

#include "sysTools.h"

#include "kernelTestApp.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace {

const int RATE = 22050;
const int FFT_SIZE = 2048;  // 1025 lines; at 50 blocks per second a block is 441 samples

// The spectrum (100 frames per second) of one second of a sine.
std::unique_ptr<CWaveSpectrum> sineSpectrum(double frq, double ampl, int windowType,
                                            double windowParam)
{
  CWavePool pool(RATE);
  pool.setRate(RATE);
  pool.addSignal(signalSin, frq, ampl, 0.0, 0, 0, 0, 0, 0, 0);
  QString err;
  std::unique_ptr<CWaveSpectrum> spec(createFFTSpectrumFromPool(
    &pool, nullptr, 1, 0, pool.getSize() - 1, FFT_SIZE, 100.0, windowType, windowParam, true,
    false, 0.0, err, nullptr));
  EXPECT_TRUE(spec) << err.toStdString();
  return spec;
}

// Pitch (Hz) from the interpolated upward zero crossings of x.
double measuredPitch(const std::vector<double>& x, int rate)
{
  double first = -1, last = -1;
  int count = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0)
        first = t;
      last = t;
      ++count;
    }
  }
  return count < 2 ? 0.0 : (count - 1) / (last - first) * rate;
}

// Peak amplitude of a steady sine from its RMS.
double measuredLevel(const std::vector<double>& x)
{
  double sum = 0;
  for (double v : x)
    sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(2 * sum / x.size());
}

double largestStep(const std::vector<double>& x)
{
  double step = 0;
  for (size_t i = 1; i < x.size(); ++i)
    step = std::max(step, std::fabs(x[i] - x[i - 1]));
  return step;
}

// The weight that the overlap-add of the resynthesis (a triangle of half-width two blocks
// around the centre) gives a mean-1 Gaussian analysis window over +-2 deviations.
double centreWeightOfGauss2()
{
  const int hop = RATE / 50;
  double weighted = 0, weights = 0, mean = 0;
  for (int i = 0; i < FFT_SIZE; ++i) {
    const double x = (2.0 * i / (FFT_SIZE - 1) - 1.0) * 2.0;
    mean += std::exp(-x * x / 2) / FFT_SIZE;
    const double tri = std::max(0.0, 1 - std::fabs(i - (FFT_SIZE - 1) / 2.0) / (2 * hop));
    weighted += tri * std::exp(-x * x / 2);
    weights += tri;
  }
  return weighted / weights / mean;
}

// The output thread runs an event loop, which wants an application object.
class DurSoundSynth : public KernelAppTest
{
protected:
  void openOutput(bool stereo)
  {
    out.setSink(sink);
    out.init("", stereo, RATE, 2.0, 0.1);
    ASSERT_TRUE(out.openAndStart());
    client = out.addClient();
  }

  // Waits (with a generous limit, not a timing claim) until the sink received `frames`.
  bool receives(qint64 frames)
  {
    return QTest::qWaitFor([&] { return sink->frameCount() >= frames; }, 20000);
  }

  // Channel `ch` of the captured output from frame `from` on, as -1..1.
  std::vector<double> channel(int ch, qint64 from, qint64 count)
  {
    const std::vector<qint16> all = sink->samples();
    const int channels = sink->channels();
    std::vector<double> x;
    for (qint64 i = from; i < from + count && (i + 1) * channels <= qint64(all.size()); ++i)
      x.push_back(all[size_t(i * channels + ch)] / 32767.0);
    return x;
  }

  std::shared_ptr<CSoundCaptureSink> sink = std::make_shared<CSoundCaptureSink>(64);
  CSoundOutput out;
  int client = 0;
};


}  // namespace

TEST_F(DurSoundSynth, HeldFrameSoundsAsASteadySineOfThePitchAndLevel)
{
  // A sine on a frequency line has a single line in a flat-window spectrum, whose
  // resynthesis gives back the sine as it was. The overlap-add of a Gaussian-windowed
  // frame keeps the window's weight around the frame's centre.
  const double onLine = 41.0 * RATE / FFT_SIZE;
  const double gaussLevel = 0.5 * centreWeightOfGauss2();
  const struct
  {
    const char* name;
    double frq;
    int windowType;
    double windowParam;
    bool fftMode;
    int corrMode;
    double level;
  } cases[] = {
    {"flat window, no overlap-add", onLine, 0, 0.0, true, 1, 0.5},
    {"oscillators", onLine, 0, 0.0, false, 1, 0.5},
    {"gauss window, overlap-add, line phases", 440.0, 1, 2.0, true, 1, gaussLevel},
    {"gauss window, overlap-add, group phases", 440.0, 1, 2.0, true, 2, gaussLevel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openOutput(false);
    std::unique_ptr<CWaveSpectrum> spec = sineSpectrum(c.frq, 0.5, c.windowType, c.windowParam);
    ASSERT_TRUE(spec);
    CDurSoundSynth synth;
    ASSERT_TRUE(synth.startPlay(&out, client, false, spec.get(), 50.0, c.corrMode, 1,
                                &spec->getSample(50), {}, nullptr, c.fftMode, nullptr, 10.0,
                                1.0))
      << synth.getLastError().toStdString();
    out.enableClient(client, true);
    ASSERT_TRUE(receives(RATE));
    synth.stop();
    // After the primed silence and one window the sound is steady.
    const std::vector<double> x = channel(0, 2205 + FFT_SIZE, RATE / 2);
    const double level = measuredLevel(x);
    EXPECT_NEAR(measuredPitch(x, RATE), c.frq, 1.0);
    EXPECT_NEAR(level, c.level, 0.03 * c.level);
    // No clicks: no step between two samples beyond what the sine itself takes.
    EXPECT_LT(largestStep(x), 1.1 * level * 2 * M_PI * c.frq / RATE);
  }
}

namespace {

// An empty FFT spectrum of the test's format with `frames` silent frames.
std::unique_ptr<CWaveSpectrum> formatSpectrum(int frames = 1)
{
  auto spec = std::make_unique<CWaveSpectrum>();
  spec->setSize(frames, FFT_SIZE / 2 + 1);
  spec->setFFTFrqs(RATE, FFT_SIZE);
  spec->setWaveRate(RATE);
  spec->setFFTMode(true);
  spec->setSampleRate(100.0);
  spec->setWindowType(1, 2.0);
  return spec;
}

}  // namespace

TEST_F(DurSoundSynth, StartPlayRefusesWhatItCannotSynthesise)
{
  std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
  CWaveSpectrum nonFFT;
  nonFFT.copyConfigFrom(*spec);
  nonFFT.setFFTMode(false);
  CWaveSpectrum otherRate;
  otherRate.copyConfigFrom(*spec);
  otherRate.setWaveRate(44100);
  CSpecSample frame;
  frame.setSize(spec->getNumFrqs());
  CSpecSample shortFrame;
  shortFrame.setSize(10);
  const std::vector<COTStruct> none;
  const std::vector<COTStruct> ot(size_t(spec->getNumFrqs()));
  const std::vector<COTStruct> shortOt(10);
  CWavePool click(3);
  click.setRate(RATE);

  const struct
  {
    bool withOutput;
    CWaveSpectrum* format;
    bool stereo;
    CSpecSample* s0;
    const std::vector<COTStruct>* ot;
    CSpecSample* s1;
    bool fftMode;
    double rate;
    double interval;
    double volume;
    const char* message;
  } cases[] = {
    {false, spec.get(), false, &frame, &none, nullptr, true, 50, 1, 1,
     "Fehler: Kein Sound-Gerät angegeben."},
    {true, nullptr, false, &frame, &none, nullptr, true, 50, 1, 1,
     "Fehler: Kein Wave-Spektrum angegeben."},
    {true, &nonFFT, false, &frame, &none, nullptr, true, 50, 1, 1,
     "Fehler: Spektrum ist kein FFT-Spektrum."},
    {true, &otherRate, false, &frame, &none, nullptr, true, 50, 1, 1,
     "Fehler: Spektrum hat andere Sample-Rate als Sound-Gerät."},
    {true, spec.get(), false, nullptr, &none, nullptr, true, 50, 1, 1,
     "Fehler: Kein Wave-Sample angegeben."},
    {true, spec.get(), true, &frame, &none, &shortFrame, true, 50, 1, 1,
     "Fehler: Angegebenes Sample passt nicht zum Spektrum."},
    {true, spec.get(), false, &frame, &ot, nullptr, true, 50, 1, 1,
     "Fehler: Obertonstruktur kann nur im Nicht-FFT-Modus abgespielt werden."},
    {true, spec.get(), true, &frame, &ot, nullptr, false, 50, 1, 1,
     "Fehler: Obertonstruktur nur im Mono-Modus und einem Sample verwendbar."},
    {true, spec.get(), false, &frame, &ot, &frame, false, 50, 1, 1,
     "Fehler: Obertonstruktur nur im Mono-Modus und einem Sample verwendbar."},
    {true, spec.get(), false, &frame, &shortOt, nullptr, false, 50, 1, 1,
     "Fehler: Angegebene Obertonstruktur passt nicht zum Spektrum."},
    {true, spec.get(), false, &frame, &none, nullptr, true, 50, 0, 1,
     "Fehler: Ungültige zyklische Einmischzeit."},
    {true, spec.get(), false, &frame, &none, nullptr, true, 50, 1, -0.1,
     "Fehler: Ungültige Lautstärkeskalierung für zyklisches Einmischen."},
    {true, spec.get(), false, &frame, &none, nullptr, true, 0, 1, 1,
     "Fehler: Ungültige Syntheserate."},
    {true, spec.get(), false, &frame, &none, nullptr, true, 2 * RATE + 1, 1, 1,
     "Fehler: Ungültige Syntheserate."},
    // 2205 samples per block, but one inverse FFT covers only 2048.
    {true, spec.get(), false, &frame, &none, nullptr, true, 10, 1, 1,
     "Fehler: Wave-Blöcke werden durch iFFT nicht vollständig überdeckt."},
  };
  out.init("", false, RATE, 2.0, 0.1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CDurSoundSynth synth;
    EXPECT_FALSE(synth.startPlay(c.withOutput ? &out : nullptr, 1, c.stereo, c.format, c.rate, 1,
                                 1, c.s0, *c.ot, c.s1, c.fftMode, &click, c.interval, c.volume));
    EXPECT_EQ(synth.getLastError(), c.message);
    EXPECT_FALSE(synth.isPlaying());
  }
}

// The sink holds what the output has "played"; with auto play off it fills up and the
// synthesiser stops one latency ahead of it, so that a test can hand in changes that the
// very next block takes over.
TEST_F(DurSoundSynth, PoolSoundsFromTheCentreOfTheNextBlocksWindow)
{
  const struct
  {
    int poolRate;
    double volume;
    std::vector<double> heard;
  } cases[] = {
    {RATE, 0.5, {0.5, -0.25, 0.125}},
    // Resampled by the nearest pool sample.
    {RATE / 2, 1.0, {1.0, -0.5, -0.5, 0.25, 0.25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.poolRate);
    sink->setAutoPlay(false);
    openOutput(false);
    std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
    CDurSoundSynth synth;
    ASSERT_TRUE(synth.startPlay(&out, client, false, spec.get(), 50.0, 1, 1, &spec->getSample(0),
                                {}, nullptr, true, nullptr, 10.0, 1.0));
    out.enableClient(client, true);
    const qint64 full = sink->bufferSize() / 2 / 64 * 64;
    const int lat = RATE / 10;
    ASSERT_TRUE(QTest::qWaitFor(
      [&] { return sink->frameCount() == full && out.getWriteCursor(client) >= full + lat; },
      20000));
    const qint64 w = out.getWriteCursor(client);

    CWavePool click(3);
    click.setRate(c.poolRate);
    click[0] = 1.0f;
    click[1] = -0.5f;
    click[2] = 0.25f;
    synth.playWavePool(&click, c.volume);
    sink->setAutoPlay(true);
    ASSERT_TRUE(receives(w + 2 * FFT_SIZE));
    synth.stop();

    const std::vector<double> x = channel(0, 0, w + 2 * FFT_SIZE);
    const qint64 at = w + FFT_SIZE / 2;
    for (qint64 i = 0; i < qint64(x.size()); ++i) {
      const qint64 k = i - at;
      const double expected = k >= 0 && k < qint64(c.heard.size()) ? c.heard[size_t(k)] : 0.0;
      ASSERT_NEAR(x[size_t(i)], expected, 1e-4) << i;
    }
  }
}

// ---- Frame scheduling -------------------------------------------------------------------------

namespace {

// Records the frames that the synthesiser asks for and hands back a silent frame with a
// one-sample click to mix in.
struct FrameLog
{
  // Low enough that the clicks of all frames of a test, landing on one block, do not clip.
  static constexpr double CLICK_VOLUME = 0.2;

  static void callback(void* self, int frame, CSpecSample& s0, CSpecSample& s1,
                       std::vector<CDurSoundXMixPool>& pools)
  {
    auto* log = static_cast<FrameLog*>(self);
    s0.clear(true, true, true);
    s1.clear(true, true, true);
    CDurSoundXMixPool p;
    p.pool = &log->click;
    p.volume = CLICK_VOLUME;
    pools.push_back(p);
    const std::lock_guard<std::mutex> lock(log->mutex);
    log->frames.push_back(frame);
  }

  std::vector<int> get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return frames;
  }
  bool contains(int frame) { return count(frame) > 0; }
  int count(int frame)
  {
    const std::vector<int> f = get();
    return int(std::count(f.begin(), f.end(), frame));
  }

  FrameLog() : click(1) { click.setRate(RATE); click[0] = 1.0f; }

  CWavePool click;
  std::mutex mutex;
  std::vector<int> frames;
};

// si_playPos and si_finished as they come, on the synthesiser's thread.
struct ReportLog
{
  explicit ReportLog(CDurSoundSynthX& synth)
  {
    QObject::connect(&synth, &CDurSoundSynthX::si_playPos, &synth, [this](int frame) {
      const std::lock_guard<std::mutex> lock(mutex);
      entries.push_back(frame);
    }, Qt::DirectConnection);
    QObject::connect(&synth, &CDurSoundSynthX::si_finished, &synth, [this] {
      const std::lock_guard<std::mutex> lock(mutex);
      entries.push_back(FINISHED);
    }, Qt::DirectConnection);
  }
  std::vector<int> get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }

  static constexpr int FINISHED = -1000;
  std::mutex mutex;
  std::vector<int> entries;
};

}  // namespace

TEST_F(DurSoundSynth, InitRefusesInconsistentArguments)
{
  std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
  std::unique_ptr<CWaveSpectrum> nonFFT = formatSpectrum();
  nonFFT->setFFTMode(false);
  std::unique_ptr<CWaveSpectrum> otherRate = formatSpectrum();
  otherRate->setWaveRate(44100);
  CWaveSpectrum fewLines;
  fewLines.copyConfigFrom(*spec);
  fewLines.setNumFrqs(10);
  CWaveSpectrum* s = spec.get();
  const CDurSoundXCallback cb = &FrameLog::callback;

  const struct
  {
    bool withOutput;
    CWaveSpectrum* format;
    double rate;
    int first, last;
    bool ch0, ch1;
    CWaveSpectrum *s0, *s1;
    CDurSoundXCallback cb;
    double interval;
    const char* message;
  } cases[] = {
    {false, s, 50, 0, 0, true, false, nullptr, nullptr, cb, 0,
     "Fehler: Kein Sound-Gerät angegeben."},
    {true, nullptr, 50, 0, 0, true, false, nullptr, nullptr, cb, 0,
     "Fehler: Kein Format-Spektrum angegeben."},
    {true, nonFFT.get(), 50, 0, 0, true, false, nullptr, nullptr, cb, 0,
     "Fehler: Format-Spektrum muss FFT-Spektrum sein."},
    {true, otherRate.get(), 50, 0, 0, true, false, nullptr, nullptr, cb, 0,
     "Fehler: Format-Spektrum hat andere Sample-Rate als Sound-Gerät."},
    {true, s, 0, 0, 0, true, false, nullptr, nullptr, cb, 0, "Fehler: Ungültige Syntheserate."},
    {true, s, 50, 5, 4, true, false, nullptr, nullptr, cb, 0,
     "Fehler: Ungültiger Spektrum-Sample-Bereich."},
    {true, s, 50, 0, 0, false, false, nullptr, nullptr, cb, 0, "Fehler: Kein Kanal angegeben."},
    {true, s, 50, 0, 0, true, false, s, nullptr, cb, 0,
     "Fehler: Inkonsistenz Kanalangabe/Callback."},
    {true, s, 50, 0, 0, true, false, nullptr, nullptr, nullptr, 0,
     "Fehler: Inkonsistenz Kanal 0."},
    {true, s, 50, 0, 0, false, true, s, nullptr, nullptr, 0, "Fehler: Inkonsistenz Kanal 0."},
    {true, s, 50, 0, 0, true, true, s, nullptr, nullptr, 0, "Fehler: Inkonsistenz Kanal 1."},
    {true, s, 50, 0, 0, true, false, nonFFT.get(), nullptr, nullptr, 0,
     "Fehler: Format-Inkonsistenz Kanal 0."},
    {true, s, 50, 0, 0, true, true, s, &fewLines, nullptr, 0,
     "Fehler: Format-Inkonsistenz Kanal 1."},
    {true, s, 50, 0, 0, true, false, nullptr, nullptr, cb, -0.01,
     "Fehler: Ungültiges Benachrichtigungs-Intervall."},
  };
  out.init("", false, RATE, 2.0, 0.1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CDurSoundSynthX synth;
    EXPECT_FALSE(synth.init(c.withOutput ? &out : nullptr, 1, c.format, c.rate, 1, 1, c.first,
                            c.last, false, c.ch0, c.ch1, c.s0, c.s1, c.cb, nullptr, c.interval));
    EXPECT_EQ(synth.getLastError(), c.message);
    synth.playSample(0, 0, false);  // ignored: not initialised
    EXPECT_FALSE(synth.isRunning());
  }
}

TEST_F(DurSoundSynth, RequestsSoundTheNewestDueFrameWithinTheRange)
{
  openOutput(false);
  std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
  FrameLog log;
  CDurSoundSynthX synth;
  ASSERT_TRUE(synth.init(&out, client, spec.get(), 50, 1, 1, 10, 20, false, true, false, nullptr,
                         nullptr, &FrameLog::callback, &log, 0));

  // Frames are limited to the range. Of two requests due in the same pass only the later
  // one sounds.
  synth.playSample(99, 0, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(20); }, 20000));
  double due = getTickSecs() + 0.05;
  synth.playSample(std::numeric_limits<int>::min(), due, false);
  synth.playSample(-5, due, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(10); }, 20000));

  // Silence asks the callback for nothing.
  synth.playSample(std::numeric_limits<int>::min(), 0, false);
  due = getTickSecs() + 0.1;
  synth.playSample(12, due, false);
  synth.playSample(13, due, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(13); }, 20000));

  // The frame sounding already sounds anew only when forced.
  synth.playSample(13, 0, false);
  synth.playSample(14, 0, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(14); }, 20000));
  synth.playSample(14, 0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(14) == 2; }, 20000));
  EXPECT_EQ(log.get(), (std::vector<int>{20, 10, 13, 14, 14}));

  // The click of the very first frame is not heard, those of the later frames are (the
  // frames themselves are silent). Clicks handed in while the synthesiser's thread waited for
  // its turn land on the same block and add up, so they are weighed rather than counted.
  auto clicksHeard = [&] {
    const std::vector<double> x = channel(0, 0, sink->frameCount());
    return std::accumulate(x.begin(), x.end(), 0.0) / FrameLog::CLICK_VOLUME;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicksHeard() > 3.99; }, 20000));
  ASSERT_TRUE(receives(out.getWriteCursor(client) + 2 * FFT_SIZE));
  synth.stop();
  EXPECT_FALSE(synth.isRunning());
  EXPECT_NEAR(clicksHeard(), 4.0, 0.01);
}

TEST_F(DurSoundSynth, AutoPlayFollowsTheClockAndReportsTheEnd)
{
  const struct
  {
    double tempoF;
    double reportInterval;
  } cases[] = {{2.0, 0.02}, {4.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tempoF);
    openOutput(false);
    std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
    FrameLog log;
    CDurSoundSynthX synth;
    ReportLog reports(synth);
    ASSERT_TRUE(synth.init(&out, client, spec.get(), 50, 1, 1, 0, 29, false, true, false,
                           nullptr, nullptr, &FrameLog::callback, &log, c.reportInterval));
    synth.playAuto(0, c.tempoF, 0, -1, getTickSecs(), 0.0, 0.05);
    ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::vector<int> r = reports.get();
        return std::find(r.begin(), r.end(), ReportLog::FINISHED) != r.end();
      },
      20000));
    synth.stop();

    const std::vector<int> frames = log.get();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_LE(frames.back(), 29);
    const std::vector<int> r = reports.get();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), ReportLog::FINISHED);
    EXPECT_EQ(std::count(r.begin(), r.end(), ReportLog::FINISHED), 1);
    if (c.reportInterval > 0) {
      ASSERT_GE(r.size(), 2u);
      EXPECT_EQ(r[r.size() - 2], 29);  // the last frame, reported once before the end
      EXPECT_EQ(std::count(r.begin(), r.end(), 29), 1);
      EXPECT_TRUE(std::is_sorted(r.begin(), r.end() - 1));
    } else {
      EXPECT_EQ(r.size(), 1u);
    }
  }
}

TEST_F(DurSoundSynth, AutoPlayRepeatsTheLoop)
{
  openOutput(false);
  std::unique_ptr<CWaveSpectrum> spec = formatSpectrum();
  FrameLog log;
  CDurSoundSynthX synth;
  ReportLog reports(synth);
  ASSERT_TRUE(synth.init(&out, client, spec.get(), 50, 1, 1, 0, 99, false, true, false, nullptr,
                         nullptr, &FrameLog::callback, &log, 0.02));
  synth.playAuto(0, 4.0, 10, 20, getTickSecs(), 0.0, 0.0);
  // Wait until the loop has wrapped around: a frame follows a higher one.
  ASSERT_TRUE(QTest::qWaitFor(
    [&] {
      const std::vector<int> f = log.get();
      return std::is_sorted_until(f.begin(), f.end()) != f.end();
    },
    20000));
  synth.stop();
  for (int f : log.get()) {
    EXPECT_GE(f, 10);
    EXPECT_LT(f, 20);
  }
  const std::vector<int> r = reports.get();
  EXPECT_EQ(std::count(r.begin(), r.end(), ReportLog::FINISHED), 0);
}

TEST_F(DurSoundSynth, ChannelSpectraSoundInTheirOwnChannels)
{
  openOutput(true);
  std::unique_ptr<CWaveSpectrum> left = sineSpectrum(440.0, 0.25, 1, 2.0);
  std::unique_ptr<CWaveSpectrum> right = sineSpectrum(660.0, 0.25, 1, 2.0);
  CDurSoundSynthX synth;
  ASSERT_TRUE(synth.init(&out, client, left.get(), 50, 1, 1, 0, left->getNumSamples() - 1, true,
                         true, true, left.get(), right.get(), nullptr, nullptr, 0));
  synth.playSample(50, 0, false);
  ASSERT_TRUE(receives(RATE));
  synth.stop();
  const qint64 from = 2205 + 2 * FFT_SIZE;
  EXPECT_NEAR(measuredPitch(channel(0, from, RATE / 2), RATE), 440.0, 1.0);
  EXPECT_NEAR(measuredPitch(channel(1, from, RATE / 2), RATE), 660.0, 1.0);
}
