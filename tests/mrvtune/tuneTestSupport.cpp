#include "tuneTestSupport.h"

#include "platform/mrvtune/TuneConfig.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TuneTest {

const char* const SMALL_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool haveSmallSoundFont()
{
  return QFileInfo(SMALL_SOUNDFONT).isFile();
}

std::vector<float> channel(const std::vector<float>& stereo, int ch)
{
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
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// Goertzel power of one frequency.
static double power(const std::vector<float>& x, int rate, double f)
{
  const double w = 2.0 * M_PI * f / rate, c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double fundamentalFrequency(const std::vector<float>& mono, int sampleRate, double lo, double hi)
{
  std::vector<double> p;
  for (double f = lo; f <= hi; f += 1.0)
    p.push_back(power(mono, sampleRate, f));
  const double strongest = *std::max_element(p.begin(), p.end());
  for (size_t i = 1; i + 1 < p.size(); ++i)
    if (p[i] >= 0.1 * strongest && p[i] >= p[i - 1] && p[i] >= p[i + 1])
      return lo + double(i);
  return lo;
}

namespace {

// An application for the engine (its icons want Qt Gui, nothing here needs widgets), and
// settings in a private folder so that no test reads or changes the user's configuration.
class AppEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    static int argc = 1;
    static char name[] = "test_mrvtune";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    QCoreApplication::setOrganizationName("mrvtune-tests");
    QCoreApplication::setApplicationName("test_mrvtune");
    settingsDir = new QTemporaryDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir->path());
    MrvTune::TuneConfig::setCurrent(MrvTune::TuneConfig(), false);
  }
  void TearDown() override
  {
    delete settingsDir;
    delete app;
  }

private:
  QGuiApplication* app = nullptr;
  QTemporaryDir* settingsDir = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

} // namespace TuneTest
