/*
 * Keeps parallel vectors of step times and samples that never become empty. clear starts them at
 * time 0 with an empty sample, addSample only appends a step or replaces the last one, and
 * getSample finds a step by binary search over the ascending times.
 */
#include "kernel/sound/CSoundSampleMap.h"

#include <algorithm>

CSoundSampleMap::CSoundSampleMap() { clear(); }

void CSoundSampleMap::clear()
{
  times.assign(1, 0.0);
  samples.assign(1, CSoundSample());
}

void CSoundSampleMap::addSample(double rhythmT, const CSoundSample& sample)
{
  if (rhythmT < times.back() || sample == samples.back())
    return;
  if (rhythmT > times.back()) {
    times.push_back(rhythmT);
    samples.push_back(sample);
    return;
  }
  samples.back() = sample;
  const size_t n = samples.size();
  // Replacing the last sample can make it equal to the one before it, so that step is dropped to
  // keep neighbouring samples distinct.
  if (n >= 2 && samples[n - 1] == samples[n - 2]) {
    times.pop_back();
    samples.pop_back();
  }
}

void CSoundSampleMap::transpose(int semitones)
{
  for (CSoundSample& s : samples)
    s.transpose(semitones);
}

void CSoundSampleMap::getSample(double rhythmT, CSoundSample& sample) const
{
  const double t = rhythmT > 0 ? rhythmT : 0.0;  // also for NaN
  const auto after = std::upper_bound(times.begin(), times.end(), t);
  // upper_bound returns the first time above t. Because times[0] is 0 and t >= 0, the index is at
  // least 0. Example: times {0, 1, 2} and t = 1.5 give index 1.
  sample = samples[size_t(after - times.begin()) - 1];
}

int CSoundSampleMap::getChordDepth() const
{
  size_t depth = 0;
  for (const CSoundSample& s : samples)
    depth = std::max(depth, s.notes.size());
  return int(depth);
}
