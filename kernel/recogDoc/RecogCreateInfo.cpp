#include "kernel/recogDoc/RecogCreateInfo.h"

#include "CArchive.h"

void RecogCreateInfo::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serInt32(ar, firstSample);
    serInt32(ar, lastSample);
    serInt32(ar, stereoMode);
    serInt32(ar, numChannels);
    serDouble(ar, windowTime);
    serDouble(ar, spectrumRate);
    serDouble(ar, maxFrq);
    serInt32(ar, numSamples);
    serInt32(ar, numFrqs);
}

RecogSpectrumParams RecogCreateInfo::spectrumParams() const
{
    RecogSpectrumParams p;
    p.stereoMode = stereoMode;
    p.firstSample = firstSample;
    p.lastSample = lastSample;
    p.windowTime = windowTime;
    p.spectrumRate = spectrumRate;
    p.maxFrq = maxFrq;
    return p;
}
