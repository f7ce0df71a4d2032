#pragma once
// A spectral envelope over frequency, interpolated through the amplitudes of the
// overtones of one fundamental. The pitch shift uses it to keep a sound's timbre
// (its formants) while the partials move.
#include <memory>
#include <vector>

class CInterLin;
class CInterSpline;
class CSpecSample;
class CWaveSpectrum;

class CFrqEnvelope {
public:
    CFrqEnvelope();
    CFrqEnvelope(const CFrqEnvelope& other);
    CFrqEnvelope& operator=(const CFrqEnvelope& other);
    ~CFrqEnvelope();

    // amps[n] is the amplitude of overtone n + 1 of f0; mode 0 interpolates linearly,
    // mode 1 with a spline.
    void initFromOT(double f0, const std::vector<double>& amps, int mode);
    // The overtone amplitudes measured in frame s (the two-channel mean with s2).
    void initFromSpec(double f0, int otCount, CWaveSpectrum* spectrum, const CSpecSample& s, const CSpecSample* s2,
                      int mode);

    // The envelope at frq, never negative. Above the last overtone it continues for
    // one more overtone distance and then stays flat.
    double calcValue(double frq) const;

    // -1 before the first initialisation.
    int getMode() const { return mode; }
    double getF0() const { return f0; }
    int getCount() const { return count; }

private:
    int mode = -1;
    double f0 = 0.0;
    int count = 0;
    // Only the interpolator of the current mode exists.
    std::unique_ptr<CInterLin> lin;
    std::unique_ptr<CInterSpline> spline;
};
