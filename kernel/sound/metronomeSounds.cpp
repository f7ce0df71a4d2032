#include "kernel/sound/metronomeSounds.h"

#include "CArchive.h"
#include "atomicSave.h"
#include "wave/CWavePool.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <cmath>

const char* const METRONOME_BAR_RESOURCE = ":/kernel/sound/sounds/metronome1.wpool";
const char* const METRONOME_BEAT_RESOURCE = ":/kernel/sound/sounds/metronomeX.wpool";

namespace {

const int ClickRate = 44100;
const double ClickSeconds = 0.06;

QString tr(const char* text)
{
  return QCoreApplication::translate("metronomeSounds", text);
}

} // namespace

CWavePool makeMetronomeClick(bool barLine)
{
  // Two partials an octave apart under a fast exponential decay, with a 1 ms rise so that
  // the click starts without a step. Both pitches stay below half of the lowest output rate
  // in use (22050 Hz), where the mixer picks pool samples by nearest neighbour.
  const double frq = barLine ? 1760.0 : 1320.0;
  const double level = barLine ? 0.9 : 0.5;
  const double decay = 0.012;
  const int n = int(std::lround(ClickSeconds * ClickRate));
  CWavePool pool(n);
  pool.setRate(ClickRate);
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / ClickRate;
    const double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
    const double v = 0.75 * std::sin(2 * M_PI * frq * t) + 0.25 * std::sin(4 * M_PI * frq * t);
    pool[i] = float(level * env * v);
  }
  return pool;
}

bool readWavePoolFile(const QString& path, CWavePool& pool, QString& err)
{
  pool.setSize(0, true);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    err = tr("Die Klangdatei '%1' konnte nicht geöffnet werden.").arg(path);
    return false;
  }
  QDataStream stream(&file);
  CArchive ar(&stream, false, true);
  CWavePool loaded;
  loaded.serialize(ar);
  if (!ar.isOk() || loaded.getSize() == 0) {
    err = tr("Die Klangdatei '%1' ist beschädigt.").arg(path);
    return false;
  }
  pool = std::move(loaded);
  return true;
}

bool writeWavePoolFile(const QString& path, const CWavePool& pool, QString& err)
{
  const bool saved = saveAtomically(path, [&pool](QIODevice& file) {
    QDataStream stream(&file);
    CArchive ar(&stream, true, true);
    CWavePool copy = pool;
    copy.serialize(ar);
    return ar.isOk();
  });
  if (!saved)
    err = tr("Die Klangdatei '%1' konnte nicht geschrieben werden.").arg(path);
  return saved;
}
