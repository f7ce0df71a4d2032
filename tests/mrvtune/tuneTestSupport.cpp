/*
 * Splits interleaved stereo into channels, measures RMS level and estimates a fundamental
 * frequency by scanning Goertzel powers in 1 Hz steps, for tests that check rendered sound. A
 * global gtest environment is registered during static initialisation. It builds the
 * QGuiApplication-based test application and then resets the tune configuration to its defaults
 * before the tests run.
 */
#include "tuneTestSupport.h"

#include "platform/mrvtune/TuneConfig.h"
#include "tests/testApp.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TuneTest {

const QString SMALL_SOUNDFONT = noteRecording::fontPath(SMALL_FONT);

std::vector<float> channel(const std::vector<float>& stereo, int ch)
{
  // The result has stereo.size()/2 frames, so an odd trailing sample is dropped; for {L0,R0,L1,R1}
  // and ch 1 it gives {R0,R1}.
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = stereo[2 * i + ch];
  return out;
}

double rms(const std::vector<float>& mono, size_t begin, size_t end)
{
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i)
    sum += double(mono[i]) * mono[i];
  // An empty or reversed range gives 0 instead of dividing by zero; end must not pass mono.size().
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// Goertzel power of one frequency.
static double power(const std::vector<float>& x, int rate, double f)
{
  // Goertzel recurrence s0 = x + 2cos(w)·s1 − s2 with w = 2πf/rate, so f need not fall on an FFT
  // bin.
  const double w = 2.0 * M_PI * f / rate, c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Squared magnitude from the final two states, s1² + s2² − c·s1·s2.
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double fundamentalFrequency(const std::vector<float>& mono, int sampleRate, double lo, double hi)
{
  std::vector<double> p;
  for (double f = lo; f <= hi; f += 1.0)
    p.push_back(power(mono, sampleRate, f));
  const double strongest = *std::max_element(p.begin(), p.end());
  // The first interior local maximum reaching a tenth of the strongest wins, so a weaker
  // fundamental beats a stronger octave; index 162 with lo 100 returns 262. The end points are
  // never chosen, and lo is returned when no peak qualifies.
  for (size_t i = 1; i + 1 < p.size(); ++i)
    if (p[i] >= 0.1 * strongest && p[i] >= p[i - 1] && p[i] >= p[i + 1])
      return lo + double(i);
  return lo;
}

namespace {

// An application for the engine (its icons want Qt Gui, nothing here needs widgets) with settings
// in a private folder, and the library's configuration at its defaults.
class AppEnvironment : public TestAppEnvironment<QGuiApplication>
{
public:
  void SetUp() override
  {
    TestAppEnvironment::SetUp();
    MrvTune::TuneConfig::setCurrent(MrvTune::TuneConfig(), false);
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

} // namespace TuneTest
