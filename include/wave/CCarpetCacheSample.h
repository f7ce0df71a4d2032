#pragma once
// Display form of one carpet frame: per row the combined (and, for stereo, per channel)
// amplitude codes, and in the full form the decoded overtone structure.
#include "wave/CEnvCache.h"
#include "wave/COTStruct.h"

#include <vector>

class CToneCarpet;

struct CCarpetCacheSample {
    std::vector<unsigned char> ampl;          // combined amplitude code per row, 127 = none
    std::vector<unsigned char> onsetAmpl;     // combined onset-amplitude code per row
    std::vector<unsigned char> chanAmpl[2];   // stereo only: per channel
    std::vector<unsigned char> chanOnsetAmpl[2];
    std::vector<COTStruct> ot;                // full form only: structure per row (length 1)
};

class CCarpetCacheSampleCreator : public CEnvCacheObjCreator<CCarpetCacheSample> {
public:
    // rowShift is added to every entry's row; eco leaves the overtone structures out.
    void init(CToneCarpet* carpet, int numRows, int rowShift, bool eco);
    CCarpetCacheSample* createObject(int sampleIndex) override;

private:
    CToneCarpet* carpet = nullptr;
    int numRows = 0;
    int rowShift = 0;
    bool eco = false;
};
