#pragma once
// The two metronome clicks of playback: a brighter, louder one on bar lines and a softer one
// on the other beats. The clicks are synthesised here; the program reads them from its
// resources as sample pools in the plain archive form of CWavePool, so that a user's pools
// could replace them without a rebuild. The resource files are written by
// sounds/makeMetronomeSounds from makeMetronomeClick.

#include <QString>

class CWavePool;

// The resource paths of the two pools.
extern const char* const METRONOME_BAR_RESOURCE;    // ":/kernel/sound/sounds/metronome1.wpool"
extern const char* const METRONOME_BEAT_RESOURCE;   // ":/kernel/sound/sounds/metronomeX.wpool"

// A short decaying click at 44100 Hz: for bar lines with the higher pitch and level.
CWavePool makeMetronomeClick(bool barLine);

// Reads a pool in the plain archive form (little-endian). False with a message when the file
// cannot be opened or holds no valid pool; the pool is then left empty.
bool readWavePoolFile(const QString& path, CWavePool& pool, QString& err);
// Writes a pool in that form, first into a temporary file that then replaces the target, so
// that a failure never leaves half a file over a good one.
bool writeWavePoolFile(const QString& path, const CWavePool& pool, QString& err);
