#pragma once
// A step function from rhythm time (whole notes) to the sample that sounds from then on.
// It always has an entry at rhythm time 0, and never two neighbouring entries with equal
// samples.

#include "kernel/sound/CSoundSample.h"

#include <cstddef>
#include <vector>

class CSoundSampleMap
{
public:
  CSoundSampleMap();
  // One entry: rhythm time 0 with an empty sample.
  void clear();

  // Appends a step. A time before the last entry's, or the last entry's sample again,
  // changes nothing; at the last entry's time the sample replaces the last entry's.
  void addSample(double rhythmT, const CSoundSample& sample);
  void transpose(int semitones);
  // The sample of the last entry at or before rhythmT (times below 0 and NaN count as 0).
  void getSample(double rhythmT, CSoundSample& sample) const;
  // The rhythm time of the last entry.
  double getRhythmDur() const { return times.back(); }
  // The largest number of notes in one entry.
  int getChordDepth() const;

  int getNumEntries() const { return int(times.size()); }
  double getEntryRhythmT(int i) const { return times[size_t(i)]; }
  void getEntrySample(int i, CSoundSample& sample) const { sample = samples[size_t(i)]; }

private:
  std::vector<double> times;
  std::vector<CSoundSample> samples;
};
