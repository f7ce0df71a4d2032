// Writes the metronome clicks of the resources into the given folder (default: the current
// one). Run it when the clicks change and commit the two files it writes.
#include "kernel/sound/metronomeSounds.h"

#include "wave/CWavePool.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  const struct
  {
    const char* name;
    bool barLine;
  } clicks[] = {{"metronome1.wpool", true}, {"metronomeX.wpool", false}};
  for (const auto& c : clicks) {
    QString err;
    if (!writeWavePoolFile(dir.filePath(c.name), makeMetronomeClick(c.barLine), err)) {
      std::fprintf(stderr, "%s\n", qPrintable(err));
      return 1;
    }
  }
  return 0;
}
