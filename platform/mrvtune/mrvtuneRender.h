#pragma once
// How the program's audio output takes the tune library's sound. The library opens no audio
// device of its own: the output pulls rendered blocks, as one more client next to its other
// sources, so that everything plays through one device with one latency.
//
//   MrvTune::setRenderSampleRate(rate);        // once, before pulling (default 44100)
//   while (output runs)
//     MrvTune::render(block.data(), frames);   // interleaved L, R floats, full scale +-1
//
// All calls are thread-safe; render() is meant for the output's thread and takes the library's
// lock only for the time of one block. Tones switched on or off between two blocks take effect
// at the start of the next block, so the block length is the timing grain of the notes.

#include <QString>
#include <QStringList>

namespace MrvTune {

// The rate the synthesiser renders at. A change rebuilds it (sounding tones end).
void setRenderSampleRate(int sampleRate);
int renderSampleRate();

// True while the library runs (between its start and end); render() gives silence otherwise.
bool renderRunning();

// Overwrites `frames` stereo frames (2 x frames floats) with the library's sound.
void render(float* interleavedStereo, int frames);

// The user's wishes from the library's sound configuration, for the output to honour: the
// device name (empty: the program's own choice) and how far ahead of the play position to
// render, in milliseconds.
QString renderOutputDevice();
int renderLatencyMs();

// The output devices the program's audio output can open, offered by the configuration dialog.
void setOutputDeviceNames(const QStringList& names);
QStringList outputDeviceNames();

} // namespace MrvTune
