#include "kernel/recogDoc/RecogCreateInfo.h"

#include "CArchive.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Seconds to a sample index within the recording; wide enough for any time a section takes.
int clampedSample(qint64 seconds, int sampleRate, int numSamples)
{
    const qint64 sample = seconds * sampleRate;
    return int(std::max<qint64>(0, std::min<qint64>(sample, numSamples - 1)));
}

} // namespace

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

void RecogCreateInfo::sectionRange(int startSecond, int endSecond, int numSamples, int sampleRate, int& first,
                                   int& last)
{
    first = startSecond >= 0 ? clampedSample(startSecond, sampleRate, numSamples) : -1;
    // The times are whole seconds, so the end second is included whole.
    last = endSecond >= 0 ? clampedSample(qint64(endSecond) + 1, sampleRate, numSamples) : -1;
    if (first >= 0 && last >= 0 && last <= first)
        first = last = -1;
}
