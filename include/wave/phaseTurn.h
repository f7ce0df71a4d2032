#pragma once
// Phases brought into (-pi, pi] as normPhase does, for the phase advances of spectral lines:
// the spectrum measures one per line and frame.

// normPhase(x), the same double for every x. The remainder by 2 pi is formed exactly from
// exact products instead of the library's fmod wherever that can be proven exact.
double normPhaseQuick(double x);
