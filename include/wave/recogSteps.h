#pragma once
// The analysis steps that turn the sample pools of one recording into what the tone
// assignment needs: spectrum, tuning and key. The recognition document and the headless
// runner both go through them, so both analyse a recording the same way.
#include <QString>

class CBackgrWorkProt;
class CMusicKey;
class CWavePool;
class CWaveSpectrum;
class ToneRecog;

// The lowest and highest analysed pitch and the standard pitch assumed until tuning is known.
const int RECOG_MIN_PITCH = 21;
const int RECOG_MAX_PITCH = 108;
const double RECOG_DEFAULT_STD_PITCH = 440.0;

// How the spectrum is computed from the pools: samples first..last (inclusive) of pool0 and,
// for a stereo recording, pool1; stereoMode 0 the mean of both, 1 half their difference.
struct RecogSpectrumParams {
    int stereoMode = 0;
    int firstSample = 0;
    int lastSample = 0;
    double windowTime = 0.1;
    double spectrumRate = 100.0;
    double maxFrq = 10000.0;
};

// A stereo recording is analysed as one channel. This replaces pool0's samples by that channel
// (the mean of both pools or half their difference, as calcRecogSpectrum forms it) so that pool1
// can go before the spectrum is made: the spectrum of pool0 alone is then the same, with half the
// audio in memory. False, and nothing changed, when the pools differ in size or rate.
bool mixToAnalysisChannel(CWavePool& pool0, const CWavePool& pool1, int stereoMode);

// One analysis channel over the range; a new spectrum owned by the caller, or null with err
// set ("CANCEL" when prot asked to stop). prot may be null.
CWaveSpectrum* calcRecogSpectrum(CWavePool* pool0, CWavePool* pool1, const RecogSpectrumParams& params,
                                 QString& err, CBackgrWorkProt* prot);
// The frame and line counts calcRecogSpectrum would produce, without computing anything.
bool recogSpectrumSize(CWavePool* pool0, CWavePool* pool1, const RecogSpectrumParams& params, int& numSamples,
                       int& numFrqs, QString& err);

// The standard pitch of frames 0..frames-1 of both channels; without an estimate it is 440 Hz.
// False when prot asked to stop.
bool recogStdPitch(const ToneRecog& recog, int frames, double& stdPitchFrq, CBackgrWorkProt* prot);
// The most likely key of frames 0..frames-1; without an estimate the default key.
// False when prot asked to stop.
bool recogKey(const ToneRecog& recog, int frames, CMusicKey& key, CBackgrWorkProt* prot);
