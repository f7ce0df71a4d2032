#pragma once
// The 8-bit phase code of a Fourier coefficient, as the spectrum stores it.

// encodeReal8(2, atan2(-re, -im)), the phase that a spectral line stores before its line's
// shift, found without the arc tangent: the spectrum asks for it for every line of every
// frame. Thread-safe.
unsigned char encodePhaseOfCoefficient(double re, double im);
