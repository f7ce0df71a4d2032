#pragma once
// Tone profiles of spectrum frames, made on demand for the engine's profile caches.
#include "wave/CEnvCache.h"
#include "wave/COTProfileFormat.h"
#include "wave/CPitchBins.h"

#include <vector>

class CWaveSpectrum;

struct CToneProfileCacheSample {
    std::vector<double> profile; // one value per extended index of the creator's grid
    double maximum = 0;
    double norm = 0;
    // Per index the largest of 0 and the profile within +-localMaxHalfWidth indices, when the
    // creator keeps it (the onset filter reads it for every one of 20 earlier frames).
    std::vector<double> localMax;

    void fillEmpty(int n);
};

class CToneProfileCacheCreator : public CEnvCacheObjCreator<CToneProfileCacheSample> {
public:
    // channel: 0, 1, or -1 for the mono mix of both spectra.
    void init(CWaveSpectrum* spectrum0, CWaveSpectrum* spectrum1, int channel,
              const COTProfileFormat& grid, bool smooth);
    // Half width of the local maxima kept with every profile; 0 keeps none.
    void setLocalMaxHalfWidth(int halfWidth) { localMaxHalfWidth = halfWidth; }
    CToneProfileCacheSample* createObject(int index) override;

private:
    CWaveSpectrum* spectrum0 = nullptr;
    CWaveSpectrum* spectrum1 = nullptr;
    int channel = 0;
    COTProfileFormat grid;
    CPitchBins bins; // of the grid
    bool smooth = false;
    int localMaxHalfWidth = 0;
};
