#pragma once
// Semitone profiles of spectrum frames (amplitude and tuning deviation of the strongest peak
// per semitone), made on demand for the engine's semitone profile cache.
#include "wave/CEnvCache.h"

#include <vector>

class ToneRecog;

struct CChromProfileCacheSample {
    std::vector<float> amplitudes; // one per semitone from the minimum to the extended maximum pitch
    std::vector<float> deviations; // pitch of the strongest peak of the semitone minus the semitone
    double maximum = 0;
    double norm = 0;

    void fillEmpty(int n);
};

class CChromProfileCacheCreator : public CEnvCacheObjCreator<CChromProfileCacheSample> {
public:
    void init(ToneRecog* toneRecog) { this->toneRecog = toneRecog; }
    CChromProfileCacheSample* createObject(int index) override;

private:
    ToneRecog* toneRecog = nullptr;
};
