/*
 * Implements the sustained-sound synthesiser. startPlay validates its arguments and sizes a ring
 * of frames from the block rate and output latency. It then builds the FFT, window and overlap-add
 * buffers, primes the client's output with silent blocks and starts the thread; run calls
 * insertSample whenever the output wants data. The owner's changeSamples and playWavePool only
 * write sample0/sample1, pendingOvertones and the pending pool lists under the mutex.
 * takeOverPending copies these into the ring at the start of each block, so a change reaches the
 * next block whole. stop raises stopRequest and waits until run has released the buffers and
 * cleared playing.
 */
#include "kernel/sound/CDurSoundSynth.h"

#include "kernel/sound/CSoundOutput.h"

#include "ERR.h"
#include "numTools.h"
#include "wave/CFilterWindow.h"
#include "wave/CFourierTransform.h"
#include "wave/CSinCreator.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/spectrumPhases.h"

#include <algorithm>
#include <cmath>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Returns once the thread has cleared playing at the end of run, polling every millisecond.
void pollUntilEnded(const std::atomic<bool>& playing)
{
  while (playing)
    QThread::msleep(1);
}

}  // namespace

CDurSoundSynth::CDurSoundSynth() = default;

CDurSoundSynth::~CDurSoundSynth() { stop(); }

// ---- Start and stop ---------------------------------------------------------------------------

bool CDurSoundSynth::checkArguments(CWaveSpectrum* format, double rate, CSpecSample* s0,
                                    const std::vector<COTStruct>& ot, CSpecSample* s1,
                                    bool fftMode, CWavePool* cyclic, double interval,
                                    double volume)
{
  // Stores the message for getLastError and returns false, so each check below stays one line.
  auto fail = [this](const QString& message) {
    lastErrorText = message;
    return false;
  };
  if (!output)
    return fail(tr("Fehler: Kein Sound-Gerät angegeben."));
  if (!format)
    return fail(tr("Fehler: Kein Wave-Spektrum angegeben."));
  if (fftMode && !format->isFFTMode())
    return fail(tr("Fehler: Spektrum ist kein FFT-Spektrum."));
  // The spectrum's wave rate becomes the synthesis sample rate, so it has to equal the device's.
  if (format->getWaveRate() != output->getSampleRate())
    return fail(tr("Fehler: Spektrum hat andere Sample-Rate als Sound-Gerät."));
  if (!s0 && !s1)
    return fail(tr("Fehler: Kein Wave-Sample angegeben."));
  const int lines = format->getNumFrqs();
  // Every given sample needs exactly one value per spectral line.
  if ((s0 && s0->getSize() != lines) || (s1 && s1->getSize() != lines))
    return fail(tr("Fehler: Angegebenes Sample passt nicht zum Spektrum."));
  if (!ot.empty()) {
    if (fftMode)
      return fail(tr("Fehler: Obertonstruktur kann nur im Nicht-FFT-Modus abgespielt werden."));
    if (stereo || s1)
      return fail(tr("Fehler: Obertonstruktur nur im Mono-Modus und einem Sample verwendbar."));
    if (int(ot.size()) != lines)
      return fail(tr("Fehler: Angegebene Obertonstruktur passt nicht zum Spektrum."));
  }
  if (cyclic && interval <= 0)
    return fail(tr("Fehler: Ungültige zyklische Einmischzeit."));
  if (cyclic && volume < 0)
    return fail(tr("Fehler: Ungültige Lautstärkeskalierung für zyklisches Einmischen."));

  hasSample0 = s0 != nullptr;
  hasSample1 = s1 != nullptr;
  // Output latency in seconds; startPlay uses it to size the ring.
  outLatency = output->getLatTime();
  cyclicPool = cyclic;
  cyclicInterval = interval;
  cyclicVolume = volume;

  const double waveRateD = format->getWaveRate();
  // The hop is the wave rate over the block rate, rounded, and must be at least one sample; the
  // negated test also rejects NaN. Example: 44100 Hz at rate 100 gives a hop of 441.
  if (!(rate > 0) || RND(waveRateD / rate) < 1)
    return fail(tr("Fehler: Ungültige Syntheserate."));
  // The inverse transform yields 2*lines-2 samples, which must cover a whole hop; 513 lines give
  // 1024 samples, enough for any hop up to 1024.
  if (fftMode && 2 * lines - 2 < RND(waveRateD / rate))
    return fail(tr("Fehler: Wave-Blöcke werden durch iFFT nicht vollständig überdeckt."));
  return true;
}

bool CDurSoundSynth::startPlay(CSoundOutput* out, int clientId, bool isStereo,
                               CWaveSpectrum* format, double rate, int corrMode, int corrParam,
                               CSpecSample* s0, const std::vector<COTStruct>& ot,
                               CSpecSample* s1, bool fftMode, CWavePool* cyclic,
                               double interval, double volume)
{
  // Any running play is stopped first, so the fields below never change under the thread.
  stop();
  output = out;
  client = clientId;
  stereo = isStereo;
  phaseCorrMode = corrMode;
  phaseCorrParam = corrParam;
  if (!checkArguments(format, rate, s0, ot, s1, fftMode, cyclic, interval, volume))
    return false;

  numFrqs = format->getNumFrqs();
  waveRate = format->getWaveRate();
  // Example: 44100 Hz at rate 100 gives hop 441 and a blockRate of exactly 100; a rounded hop
  // makes blockRate differ slightly from rate.
  hop = RND(double(waveRate) / rate);
  fftSize = fftMode ? 2 * numFrqs - 2 : 0;
  blockRate = double(waveRate) / hop;
  // The ring spans the output latency plus two seconds of frames plus ten; with blockRate 100 and
  // 0.2 s latency that is 230 frames.
  ringFrames = RND(blockRate * (outLatency + 2)) + 10;
  if (fftMode)
    ringFrames = std::max(ringFrames, fftSize / hop + 3);
  ringSamples = ringFrames * hop;

  {
    // The thread isn't running yet, but this takes the same lock that changeSamples and
    // takeOverPending take.
    const Lock lock(mutex);
    setCurrentSamples(*format, s0, s1);
    if (!fftMode) {
      // Overtones are kept only in oscillator mode; both copies start equal, so the first block
      // already uses them.
      overtones = ot;
      pendingOvertones = ot;
    }
    pendingPools.clear();
    pendingVolumes.clear();
    activePools.clear();
  }
  prepareBuffers(format, fftMode);

  if (cyclicPool) {
    // cyclicPos keeps its value across plays; only the max sentinel, set at construction or by a
    // play without a cyclic pool, restarts it at minus one interval.
    if (cyclicPos == std::numeric_limits<double>::max())
      cyclicPos = -cyclicInterval;  // the first repetition one interval after the start
    // Per-block envelope decay, scaled by the block rate: at 100 blocks per second it is 0.99, at
    // 50 it is 0.99^2 = 0.9801.
    envelopeDecay = std::pow(0.99, 100.0 / blockRate);
    envelope = 0.0;
  } else {
    cyclicPos = std::numeric_limits<double>::max();
  }

  // Priming runs on the caller's thread before start, so it touches the buffers while no other
  // thread uses them.
  primeOutput();
  stopRequest = false;
  // playing is set before start, so a stop called right after still waits for the thread.
  playing = true;
  start(QThread::TimeCriticalPriority);
  return true;
}

// Stereo keeps each given sample in its channel; mono combines both into sample0.
void CDurSoundSynth::setCurrentSamples(const CWaveSpectrum& combiner, CSpecSample* s0,
                                       CSpecSample* s1)
{
  const int lines = combiner.getNumFrqs();
  // Both samples get the line count whatever is given, so their copies into ring frames always
  // match in size.
  sample0.setSize(lines);
  sample1.setSize(lines);
  if (stereo) {
    if (s0)
      sample0.copyFrom(*s0);
    if (s1)
      sample1.copyFrom(*s1);
  } else if (s0 && s1) {
    // The spectrum combines the two samples into one mono frame.
    combiner.getMonoSample(*s0, *s1, sample0);
  } else {
    // At least one sample is non-null here, as the argument checks require.
    sample0.copyFrom(s0 ? *s0 : *s1);
  }
}

void CDurSoundSynth::prepareBuffers(CWaveSpectrum* format, bool fftMode)
{
  int type = 0;
  double param = 0.0;
  format->getWindowType(type, param);
  windowType = type;
  if (fftMode) {
    fft = std::make_unique<CFourierTransform>(fftSize);
    window = std::make_unique<CFilterWindow>();
    // A rectangle window pairs with the plain path in synthesiseFFT, which skips overlap-add.
    // Otherwise a hop under 0.3 of the transform selects the Linear window with twice the hop as
    // parameter; hop 256 with fftSize 1024 gives 0.25 and parameter 512. Longer hops select the
    // Gauss window.
    if (windowType == 0)
      window->init(fftSize, CFilterWindow::Rectangle, param);
    else if (double(hop) / fftSize < 0.3)
      window->init(fftSize, CFilterWindow::Linear, 2.0 * hop);
    else
      window->init(fftSize, CFilterWindow::Gauss, 2.5);
  }

  // Mono uses ring 0 only; stereo gets a ring only for each channel whose sample was given, and a
  // channel without a ring is output as silence.
  const bool ringExists[2] = {!stereo || hasSample0, stereo && hasSample1};
  for (int ch = 0; ch < 2; ++ch) {
    ringSpectra[ch].reset();
    olaSum[ch].clear();
    olaWeight[ch].clear();
    if (!ringExists[ch])
      continue;
    ringSpectra[ch] = std::make_unique<CWaveSpectrum>();
    ringSpectra[ch]->copyConfigFrom(*format);
    ringSpectra[ch]->setSampleRate(blockRate);
    ringSpectra[ch]->setSize(ringFrames, numFrqs);
    if (fftMode) {
      // Per ring sample, the windowed sum and the total window weight that overlap-add divides by.
      olaSum[ch].assign(size_t(ringSamples), 0.0);
      olaWeight[ch].assign(size_t(ringSamples), 0.0);
    }
  }
  // Oscillator mode accumulates one hop in doubles; FFT mode uses ifftBuffer instead, which is
  // empty in oscillator mode.
  oscBuffer.assign(fftMode ? 0 : size_t(hop), 0.0);
  ifftBuffer.assign(size_t(fftSize), 0.0);
  for (std::vector<float>& block : outBlocks)
    block.assign(size_t(hop), 0.0f);
}

// Fills the output's buffer with silence while the phases and the overlap-add history of
// the frame build up, so that the first audible block is already a steady one.
void CDurSoundSynth::primeOutput()
{
  // Priming starts at ring frame 0; the first block skips phase correction and the later ones use
  // it, and all of them are written silent.
  ringFrame = 0;
  insertSample(false, true);
  // Blocks are made until the output wants no more, which fills its latency with silence.
  while (output->isTimeForNewData(client))
    insertSample(true, true);
}

void CDurSoundSynth::stop()
{
  // Returns at once when no play is running, such as after a failed startPlay.
  if (!playing)
    return;
  stopRequest = true;
  pollUntilEnded(playing);
  // Joins the thread, which has already left run.
  wait();
  stopRequest = false;
}

void CDurSoundSynth::run()
{
  while (!stopRequest) {
    // The thread makes blocks as long as the output asks for them, so after a stall it catches up
    // in one burst; stopRequest is checked between blocks.
    while (!stopRequest && output->isTimeForNewData(client))
      insertSample(true, false);
    msleep(1);
  }
  // Buffers are freed on this thread before playing drops, so stop returns only after they are
  // gone.
  releaseBuffers();
  playing = false;
}

void CDurSoundSynth::releaseBuffers()
{
  for (std::unique_ptr<CWaveSpectrum>& ring : ringSpectra)
    ring.reset();
  fft.reset();
  window.reset();
}

// ---- Changes while playing --------------------------------------------------------------------

void CDurSoundSynth::changeSamples(CSpecSample* s0, const std::vector<COTStruct>& ot,
                                   CSpecSample* s1)
{
  if (!playing)
    return;
  // The channels in use are fixed at startPlay, because the rings were built for them.
  if ((s0 != nullptr) != hasSample0 || (s1 != nullptr) != hasSample1)
    ERR("CDurSoundSynth::changeSamples - Inconsistency error with init");
  if ((s0 && s0->getSize() != numFrqs) || (s1 && s1->getSize() != numFrqs))
    ERR("CDurSoundSynth::changeSamples - Invalid sample size");
  if (!ot.empty()) {
    if (fftSize > 0)
      ERR("CDurSoundSynth::changeSamples - Use of overtone vector is only possible in "
          "none-fft-mode");
    if (stereo || s1)
      ERR("CDurSoundSynth::changeSamples - Use of overtone vector is only possible in mono-mode "
          "and with one sample");
    if (int(ot.size()) != numFrqs)
      ERR("CDurSoundSynth::changeSamples - Invalid size of overtone vector");
  }
  // Only the current samples change here; the thread takes them over at the start of its next
  // block.
  const Lock lock(mutex);
  setCurrentSamples(*ringSpectra[0], s0, s1);
  if (fftSize == 0)
    pendingOvertones = ot;
}

void CDurSoundSynth::playWavePool(CWavePool* pool, double volume)
{
  if (!playing)
    return;
  if (!pool)
    ERR("CDurSoundSynth::playWavePool - No wave pool specified");
  const Lock lock(mutex);
  // Pools wait here until takeOverPending gives them a start sample.
  pendingPools.push_back(pool);
  pendingVolumes.push_back(volume);
}

// ---- One block --------------------------------------------------------------------------------

void CDurSoundSynth::insertSample(bool correctPhases, bool silent)
{
  // The write cursor is the absolute output sample where this block lands, which the pool timing
  // is based on.
  const int64_t w = output->getWriteCursor(client);
  takeOverPending(w);
  if (correctPhases)
    continuePhases();

  for (int ch = 0; ch < 2; ++ch) {
    if (!ringSpectra[ch])
      std::fill(outBlocks[ch].begin(), outBlocks[ch].end(), 0.0f);
    else if (fftSize > 0)
      synthesiseFFT(ch);
    else
      synthesiseOscillators(ch);
  }
  // Silent blocks still advance the phases and the overlap-add history; only their output is
  // zeroed.
  if (silent)
    for (std::vector<float>& block : outBlocks)
      std::fill(block.begin(), block.end(), 0.0f);
  if (cyclicPool)
    mixCyclicPool();
  mixActivePools(w);

  // In mono the same block is passed for both channels.
  output->writeBufferData(client, &outBlocks[0], stereo ? &outBlocks[1] : &outBlocks[0]);
  if (++ringFrame == ringFrames)
    ringFrame = 0;
}

void CDurSoundSynth::takeOverPending(int64_t writeCursor)
{
  const Lock lock(mutex);
  // Copying under the lock keeps a concurrent changeSamples from being seen half-written in this
  // block's ring slot.
  if (ringSpectra[0])
    ringSpectra[0]->getSample(ringFrame).copyFrom(sample0);
  if (ringSpectra[1])
    ringSpectra[1]->getSample(ringFrame).copyFrom(sample1);
  if (fftSize == 0)
    overtones = pendingOvertones;
  // A click lines up with the centre of this block's window.
  const int64_t start = writeCursor + fftSize / 2;
  // Pools and volumes are always pushed together, so index i pairs them.
  for (size_t i = 0; i < pendingPools.size(); ++i)
    activePools.push_back({pendingPools[i], pendingVolumes[i], start});
  pendingPools.clear();
  pendingVolumes.clear();
}

// Held frames continue every line's phase by its frequency times the block time instead of
// restarting it, which would click once per block.
void CDurSoundSynth::continuePhases()
{
  // Two rings have their phases corrected together, otherwise the single ring alone; only the
  // current frame is touched.
  if (ringSpectra[0] && ringSpectra[1]) {
    CWaveSpectrum* pair[2] = {ringSpectra[0].get(), ringSpectra[1].get()};
    correctPhasesAreaStereo(pair, ringFrame, ringFrame, phaseCorrMode, phaseCorrParam);
  } else {
    CWaveSpectrum& ring = ringSpectra[0] ? *ringSpectra[0] : *ringSpectra[1];
    ring.correctPhasesArea(ringFrame, ringFrame, phaseCorrMode, phaseCorrParam);
  }
}

void CDurSoundSynth::synthesiseFFT(int ch)
{
  const CWaveSpectrum& ring = *ringSpectra[ch];
  // The frame becomes a full complex spectrum, inverted in place into fftSize time samples.
  ring.fillValuesForIFFT(ring.getSample(ringFrame), ifftBuffer);
  fft->calcInvFFT(ifftBuffer);
  std::vector<float>& block = outBlocks[ch];
  // Without a window the block is simply the first hop samples of the transform.
  if (windowType == 0) {
    for (int k = 0; k < hop; ++k)
      block[size_t(k)] = float(ifftBuffer[size_t(k)].real());
    return;
  }

  std::vector<double>& sum = olaSum[ch];
  std::vector<double>& weight = olaWeight[ch];
  const int base = ringFrame * hop;
  for (int j = 0; j < fftSize; ++j) {
    // Positions wrap at ringSamples; with 230 frames of 441 that is 101430, so frame 229 at j=1000
    // lands at 101989-101430 = 559.
    const size_t q = size_t((base + j) % ringSamples);
    const double wj = (*window)[j];
    sum[q] += wj * ifftBuffer[size_t(j)].real();
    weight[q] += wj;
  }
  // The positions after this block's end receive the next block.
  for (int k = 0; k < hop; ++k) {
    const size_t q = size_t((base + fftSize + k) % ringSamples);
    sum[q] = 0.0;
    weight[q] = 0.0;
  }
  for (int k = 0; k < hop; ++k) {
    const size_t q = size_t((base + k) % ringSamples);
    // Each sample is the window-weighted mean of all transforms overlapping it; where the weight
    // is zero the raw sum is taken, avoiding a division by zero.
    block[size_t(k)] = float(weight[q] > 0 ? sum[q] / weight[q] : sum[q]);
  }
}

void CDurSoundSynth::synthesiseOscillators(int ch)
{
  const CWaveSpectrum& ring = *ringSpectra[ch];
  const CSpecSample& frame = ring.getSample(ringFrame);
  const double dt = 1.0 / waveRate;
  std::fill(oscBuffer.begin(), oscBuffer.end(), 0.0);
  // Each sine runs over one hop from the frame's phase; a line whose oscillator fails to
  // initialise is left out.
  auto addSine = [&](double frq, double ampl, double phase) {
    CSinCreator sine;
    if (!sine.init(frq, ampl, phase, dt))
      return;
    for (double& x : oscBuffer)
      x += sine.nextValue();
  };

  const bool withOvertones = ch == 0 && !overtones.empty();
  for (int k = 0; k < numFrqs; ++k) {
    const double a = frame[k].getAmpl();
    if (a == 0)
      continue;
    // A line at frequency zero adds its amplitude as a constant offset.
    if (ring.getFrq(k) == 0) {
      for (double& x : oscBuffer)
        x += a;
      continue;
    }
    const double f = ring.getFrq(k) + frame[k].getFrqOffset();
    // The stored phase refers to the frame's phase point, where the analysis window
    // weighs the signal most.
    const double phi = frame[k].getPhase();
    if (!withOvertones) {
      addSine(f, a, phi);
      continue;
    }
    // With overtones, partial p sounds at p times the frequency and phase with its own amplitude
    // from the structure; the line's amplitude only decides whether the line is skipped.
    const COTStruct& ot = overtones[size_t(k)];
    for (int p = 1; p <= COTStruct::NUM_OT; ++p)
      if (ot[p - 1] != 0)
        addSine(p * f, ot[p - 1], p * phi);
  }
  std::vector<float>& block = outBlocks[ch];
  for (int j = 0; j < hop; ++j)
    block[size_t(j)] = float(oscBuffer[size_t(j)]);
}

// ---- Mixing pools in --------------------------------------------------------------------------

void CDurSoundSynth::mixCyclicPool()
{
  // The cyclic pool follows the loudness of the synthesised sound.
  double range = 0.0;
  for (int ch = 0; ch < channelsInUse(); ++ch) {
    // Envelope input is the largest peak-to-peak range among the blocks just made.
    const auto [lo, hi] = std::minmax_element(outBlocks[ch].begin(), outBlocks[ch].end());
    range = std::max(range, double(*hi - *lo));
  }
  // One-pole follower of half that range; decay 0.99, range 0.5 and envelope 0 give 0.0025.
  envelope = (1 - envelopeDecay) * range / 2 + envelopeDecay * envelope;

  const int size = cyclicPool->getSize();
  const double tick = cyclicPool->getTickL();
  for (int j = 0; j < hop; ++j) {
    // u is seconds since the current repetition began; it is negative during the first interval
    // after the start, so nothing is mixed then.
    const double u = cyclicPos + double(j) / waveRate;
    if (u < 0)
      continue;
    // The pool's tick is seconds per pool sample, so this is the nearest pool sample to u.
    const int index = RND(u / tick);
    if (index >= size)
      break;
    const float v = float(envelope * cyclicVolume * (*cyclicPool)[index]);
    for (int ch = 0; ch < channelsInUse(); ++ch)
      outBlocks[ch][size_t(j)] += v;
  }
  // Advances one block per call and restarts at zero once the interval has passed, so a pool
  // longer than the interval is cut off there.
  cyclicPos += 1.0 / blockRate;
  if (cyclicPos >= cyclicInterval)
    cyclicPos = 0.0;
}

void CDurSoundSynth::mixActivePools(int64_t w)
{
  for (auto it = activePools.begin(); it != activePools.end();) {
    const CWavePool& pool = *it->pool;
    const double tick = pool.getTickL();
    bool ended = false;
    for (int j = 0; j < hop; ++j) {
      // t is seconds since the pool's start sample; a negative t means the pool begins later in
      // this block or in a later one.
      const double t = double(w - it->start + j) / waveRate;
      if (t < 0)
        continue;
      const int index = RND(t / tick);
      // A pool is removed in the block where it runs out.
      if (index >= pool.getSize()) {
        ended = true;
        break;
      }
      const float v = float(pool[index] * it->volume);
      for (int ch = 0; ch < channelsInUse(); ++ch)
        outBlocks[ch][size_t(j)] += v;
    }
    it = ended ? activePools.erase(it) : it + 1;
  }
}
