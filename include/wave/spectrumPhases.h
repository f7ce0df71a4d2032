#pragma once
// Phase continuation of a left-right pair of spectra (two pointers of equal layout).
// Before a frame is turned back into samples its phases are recomputed so that they
// continue those of the frame played before it; the phase difference between the
// channels stays as it was. The mono forms and the amplitude groups are members of
// CWaveSpectrum.
#include "wave/CWaveSpectrum.h"

#include <vector>

// Corrects frames first..last of both spectra: type 1 per line, type 2 per amplitude
// group with smoothing half width `width`; other types do nothing. The line count,
// first frequency and mask index come from the left spectrum.
void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type, int width,
                             const std::vector<unsigned char>* mask);
void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type);
void correctPhasesAreaStereo(CWaveSpectrum** pair, int first, int last, int type, int width);

// Corrects frames 1..last of both spectra, which must have the same frame count.
void correctPhasesStereo(CWaveSpectrum** pair, int type, int width);
void correctPhasesStereo(CWaveSpectrum** pair, int type);
