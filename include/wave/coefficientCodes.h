#pragma once
// The 8-bit codes of a Fourier coefficient's amplitude and phase, as the spectrum stores them.

// encodeRealc8(2 * hypot(re, im)), the amplitude of a spectral line, found without the
// careful hypot except next to a code's border: the spectrum asks for it for every line of
// every frame. Thread-safe.
unsigned char encodeAmplOfCoefficient(double re, double im);

// encodeReal8(2, atan2(-re, -im)), the phase that a spectral line stores before its line's
// shift, found without the arc tangent. Thread-safe.
unsigned char encodePhaseOfCoefficient(double re, double im);

// Both codes of count coefficients (re[k], im[k]): the amplitude code to ampl[k * stride], the
// phase code to phase[k * stride], each as the functions above give it.
void encodeCoefficients(const double* re, const double* im, int count, unsigned char* ampl, unsigned char* phase,
                        int stride);
