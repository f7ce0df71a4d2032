#pragma once
// The spectrum of a range of one or two sample pools: frames at a fixed frame rate,
// each the windowed FFT of `size` samples, computed in parallel on all processors.
#include <QString>

class CBackgrWorkProt;
class CWavePool;
class CWaveSpectrum;

// Returns the new spectrum (owned by the caller), or null with err set ("CANCEL" when
// the protocol asked to stop). mode is a stereo mode of getWavePoolStToMoSample; first
// and last delimit the samples used (inclusive; samples beyond a pool count as 0);
// windowType and windowParam a window of CFilterWindow; frqOffsets asks for the real
// frequency offsets, shortPass for a second, shorter transform per frame that sharpens
// the low frequencies; maxFrq is the highest frequency needed (0: no reduction of the
// frequency range). prot may be null: no progress and no cancel. numTasks is the
// number of frame areas computed in parallel (0: one per logical processor); the
// result does not depend on it.
CWaveSpectrum* createFFTSpectrumFromPool(CWavePool* pool0, CWavePool* pool1, int mode, int first, int last, int size,
                                         double specRate, int windowType, double windowParam, bool frqOffsets,
                                         bool shortPass, double maxFrq, QString& err, CBackgrWorkProt* prot,
                                         int numTasks = 0);

// The same tests and sizes without computing anything: the spectrum's frame count,
// line count, frame rate and wave rate.
bool createFFTSpectrumFromPool_Props(CWavePool* pool0, CWavePool* pool1, int mode, int first, int last, int size,
                                     double specRate, int windowType, double windowParam, bool frqOffsets,
                                     bool shortPass, double maxFrq, QString& err, int& numSamples, int& numFrqs,
                                     double& sampleRate, int& waveRate);

// The message of a range too short for a single frame. It names no file: callers that know
// the recording say which one holds too little audio.
QString spectrumRangeTooShortMessage();

// FFT size for a window of `time` seconds at `rate` Hz: the nearer power of two
// (the lower one on a tie), at least 2.
int calcNearestFFTSize(double time, int rate);
