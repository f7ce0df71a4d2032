#pragma once

#include "wave/recogSteps.h"

class CArchive;

// The parameters with which the spectrum of a recognition document is computed.
class RecogCreateInfo
{
public:
    int firstSample = 0;       // first audio sample analysed
    int lastSample = 0;        // last audio sample analysed, inclusive
    int stereoMode = 0;        // 0 mean of both channels, 1 half their difference
    int numChannels = 1;       // analysis channels
    double windowTime = 0.1;   // FFT window, seconds
    double spectrumRate = 100.0;  // spectrum samples per second
    double maxFrq = 10000.0;   // Hz
    int numSamples = 0;        // spectrum samples produced
    int numFrqs = 0;           // frequency lines produced

    // The part that decides how the spectrum is computed.
    RecogSpectrumParams spectrumParams() const;

    // The inclusive sample range of a section given in whole seconds (-1: not given): the end
    // second is included whole, and both ends stay inside the recording. A missing time gives
    // -1 on its side; an end not after the start gives -1 on both.
    static void sectionRange(int startSecond, int endSecond, int numSamples, int sampleRate, int& first, int& last);

    // Version 1; a newer version throws WrongVersionException.
    void serialize(CArchive& ar);
};
