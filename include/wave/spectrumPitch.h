#pragma once
// Pitch shift of a left-right pair of spectra (two pointers of equal layout), and the
// peak measure that the pitch analysis and the harmonic/noise filters share. The mono
// pitch operations are members of CWaveSpectrum.
#include "wave/CWaveSpectrum.h"

#include <vector>

class CFrqEnvelope;

// 1 when the grid starts at 0 Hz (line 0 then holds the frame's mean, which the
// analysis leaves out), otherwise 0.
inline int firstAnalysisLine(const CWaveSpectrum& s) { return s.getNumFrqs() > 0 && s.getFrq(0) == 0 ? 1 : 0; }

// The smallest positive amplitude of a spectral line, (1/127)^3.
constexpr double MIN_AMPL = 4.881899527578583e-07;

// Moves the amplitude groups of the channel mean in frames first..last of both spectra
// by `semitones`. Each group's peak frequency comes from its louder channel; the other
// channel keeps its phase distance to it, scaled with the frequency.
void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode, int width,
                      CFrqEnvelope* env);
void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode, int width);
void shiftPitchStereo(CWaveSpectrum** pair, int first, int last, double semitones, int mode);

// A Gauss window of 2 halfWidth + 1 taps made mean 0 and norm 1: the shape a peak is
// compared with.
void makePeakShape(int halfWidth, std::vector<double>& shape);
// Correlation -1..1 of the amplitudes a around line `line` (lines below firstLine and
// beyond the vector count as 0) with the peak shape; 0 for a flat or silent stretch.
double calcPeakShapeMeasure(const std::vector<double>& a, int firstLine, int line, const std::vector<double>& shape);
