#pragma once

class CArchive;

// One reference note of a recording, as research documents show it.
struct MusicDatasetNote
{
  double start = 0.0; // seconds
  double end = 0.0;   // seconds
  int pitch = 0;      // MIDI pitch number
  int velocity = 0;   // loudness 0 .. 127
  int instrument = 0; // instrument number, 0-based

  // Writes or reads the record: version, start, end, pitch, velocity, instrument (32 bytes).
  void serialize(CArchive& ar);

  bool operator==(const MusicDatasetNote& o) const
  {
    return start == o.start && end == o.end && pitch == o.pitch && velocity == o.velocity
        && instrument == o.instrument;
  }
};
