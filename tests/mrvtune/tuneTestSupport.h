#pragma once
// Shared helpers of the tune-library engine's tests: the application, isolated settings and
// simple measurements of rendered sound.

#include "soundFontTest.h"

#include <QString>
#include <vector>

namespace TuneTest {

// The small General MIDI SoundFont the tests play, the project's own.
const noteRecording::Font SMALL_FONT = noteRecording::Font::TimGM6mb;
extern const QString SMALL_SOUNDFONT;

// One channel (0 left, 1 right) of interleaved stereo samples.
std::vector<float> channel(const std::vector<float>& stereo, int ch);
double rms(const std::vector<float>& mono, size_t begin, size_t end);
// The fundamental between lo and hi Hz, in 1 Hz steps: the lowest spectral peak that reaches
// a tenth of the strongest one (a low flute tone's octave partial may be the strongest).
double fundamentalFrequency(const std::vector<float>& mono, int sampleRate, double lo, double hi);

} // namespace TuneTest
