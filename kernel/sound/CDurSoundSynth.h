#pragma once
// The sustained-sound synthesiser: it holds one spectral frame per channel and turns it,
// block after block, into audio for one push client of the audio output, for as long as the
// frame is not replaced. Each block is the inverse FFT of the frame, windowed and
// overlap-added (or, in oscillator mode, a bank of sine oscillators); before a block is made
// its phases are advanced from the previous block by each line's frequency, so that a frame
// held still sounds as a steady tone instead of a click repeated every block.
//
// One-shot sample pools (metronome clicks) and optionally a cyclically repeated pool can be
// mixed into the output. A pool handed in lands with its first sample at the centre of the
// window of the next block, which is where the frame of that block sounds loudest.
//
// The owner's thread calls startPlay, changeSamples, playWavePool and stop; the blocks are
// made on the synthesiser's own thread at time-critical priority, which stays about one
// output latency plus one block ahead of the play cursor.

#include "wave/COTStruct.h"
#include "wave/CSpecSample.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <complex>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

class CFilterWindow;
class CFourierTransform;
class CSoundOutput;
class CWavePool;
class CWaveSpectrum;

class CDurSoundSynth : public QThread
{
  Q_OBJECT

public:
  CDurSoundSynth();
  ~CDurSoundSynth() override;

  // Stops a running thread, checks the arguments (false with the reason in getLastError()),
  // primes the client's output with silence and starts the thread. `format` gives the
  // frequencies, rates and window of the frames; `rate` is the number of blocks per second.
  // Either sample may be null, not both; an overtone structure (one per line) is for the
  // oscillator mode with one mono sample only. The format spectrum must outlive the play.
  bool startPlay(CSoundOutput* output, int client, bool stereo, CWaveSpectrum* format, double rate,
                 int phaseCorrMode, int phaseCorrParam, CSpecSample* sample0,
                 const std::vector<COTStruct>& overtones, CSpecSample* sample1, bool fftMode,
                 CWavePool* cyclicPool, double cyclicInterval, double cyclicVolume);
  // Replaces the current frame (and overtone structure) from the next block on. The samples
  // given must match those of startPlay; anything else is a broken invariant.
  void changeSamples(CSpecSample* sample0, const std::vector<COTStruct>& overtones,
                     CSpecSample* sample1);
  // Mixes the pool, scaled by volume, into the output once. The pool must stay valid until
  // it has sounded or the play has stopped.
  void playWavePool(CWavePool* pool, double volume);
  void stop();

  bool isPlaying() const { return playing; }
  QString getLastError() const { return lastErrorText; }

protected:
  void run() override;

private:
  struct ActivePool
  {
    CWavePool* pool;
    double volume;
    int64_t start;  // absolute output sample of the pool's first sample
  };

  bool checkArguments(CWaveSpectrum* format, double rate, CSpecSample* sample0,
                      const std::vector<COTStruct>& overtones, CSpecSample* sample1, bool fftMode,
                      CWavePool* cyclic, double interval, double volume);
  void setCurrentSamples(const CWaveSpectrum& combiner, CSpecSample* s0, CSpecSample* s1);
  void prepareBuffers(CWaveSpectrum* format, bool fftMode);
  void primeOutput();
  void releaseBuffers();

  // One block: the current frames into the ring, phases continued, synthesised, pools
  // mixed in and written to the output.
  void insertSample(bool correctPhases, bool silent);
  void takeOverPending(int64_t writeCursor);
  void continuePhases();
  void synthesiseFFT(int channel);
  void synthesiseOscillators(int channel);
  void mixCyclicPool();
  void mixActivePools(int64_t writeCursor);
  int channelsInUse() const { return stereo ? 2 : 1; }

  std::atomic<bool> playing{false};
  QString lastErrorText;
  double cyclicPos = std::numeric_limits<double>::max();
  int client = 0;
  bool stereo = false;
  bool hasSample0 = false, hasSample1 = false;
  double outLatency = 0.0;
  int phaseCorrMode = 0, phaseCorrParam = 0;
  double cyclicInterval = 0.0, cyclicVolume = 0.0;
  int numFrqs = 0;
  double blockRate = 0.0;
  int waveRate = 0;
  int hop = 0;
  int ringFrames = 0;
  int ringSamples = 0;
  int fftSize = 0;
  int windowType = 0;
  double envelopeDecay = 0.0;
  std::unique_ptr<CWaveSpectrum> ringSpectra[2];
  std::vector<COTStruct> overtones;
  CSoundOutput* output = nullptr;
  std::unique_ptr<CFourierTransform> fft;
  std::unique_ptr<CFilterWindow> window;
  CWavePool* cyclicPool = nullptr;
  CSpecSample sample0, sample1;
  std::vector<COTStruct> pendingOvertones;
  std::vector<CWavePool*> pendingPools;
  std::vector<double> pendingVolumes;
  std::vector<ActivePool> activePools;
  int ringFrame = 0;
  std::atomic<bool> stopRequest{false};
  double envelope = 0.0;
  // A standard mutex rather than Qt's, so that thread sanitizer runs see the locking.
  std::recursive_mutex mutex;
  std::vector<std::complex<double>> ifftBuffer;
  std::vector<double> oscBuffer;
  std::vector<float> outBlocks[2];
  std::vector<double> olaSum[2], olaWeight[2];
};
