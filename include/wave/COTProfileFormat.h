#pragma once
// Pitch grid of tone recognition: index i covers the pitches
// [lowPitchEdge + i*pitchStep, lowPitchEdge + (i+1)*pitchStep). Base indices can hold a
// fundamental; extended indices add the room that the upper partials need.
#include "wave/COTMap.h"
#include "wave/COTStruct.h"

#include <vector>

class COTProfileFormat {
public:
    COTProfileFormat();

    void initExtToneScala(int lowPitch, int highPitch, int highExtPitch, int stepsPerTone, double stdFrq);
    void initToneScala(int lowPitch, int highPitch, int stepsPerTone, double stdFrq);
    void initDirect(double lowEdge, double step, int numBase, int numExt, double stdFrq);

    int getBasePitchInd(double pitch, bool check) const;
    int getExtPitchInd(double pitch, bool check) const;
    int getPitchSubInd(double pitch) const;
    double getMidPitch(int i) const { return lowPitchEdge + (i + 0.5) * pitchStep; }
    void calcShifts(int n, std::vector<int>& shifts) const;

    void getOTStruct(const std::vector<double>& toneProfile, int i, COTStruct& out) const;
    double getOTAmpl(const std::vector<double>& toneProfile, int i, int h) const;

    double lowPitchEdge;
    double pitchStep;
    int numBasePitches;
    int numExtPitches;
    double stdPitchFrq;
    int otShift[COTStruct::NUM_OT];
    int otPairShift[COTStruct::NUM_OT][COTStruct::NUM_OT];
    int otSubShift[COTStruct::NUM_OT];

private:
    int pitchInd(double pitch) const;
    void computeShiftTables();
};

// Floor that gives a candidate fundamental the energy its competitors cannot explain,
// growing linearly from rampStartInd (nothing) to rampEndInd (all).
struct CF0ToneMapInfo {
    double factor = 0;
    int rampStartInd = 0;
    int rampEndInd = 0;
};
