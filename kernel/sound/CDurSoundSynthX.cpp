/*
 * Drives a CDurSoundSynth from a sequence of frames, either chosen by the caller with playSample
 * or stepped through by time at a tempo with an optional loop with playAuto. init checks the
 * format spectrum and the channel sources and copies the format's configuration into
 * formatSpectrum. The play calls queue timed requests under the mutex and start the worker thread.
 * The thread polls every 5 ms: it advances auto play, pops due requests and position reports and
 * emits si_playPos and si_finished outside the lock. At most rate times per second it fetches the
 * due frame from the channel spectra or the callback and hands it to the synthesiser, which the
 * first frame starts.
 */
#include "kernel/sound/CDurSoundSynthX.h"

#include "kernel/sound/CDurSoundSynth.h"
#include "kernel/sound/CSoundOutput.h"

#include "numTools.h"
#include "sysTools.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Means no frame has sounded yet; playSample maps it to -1, the silent frame, and a forced request
// resets the sounding frame to it so the due frame renders again.
const int NO_FRAME = std::numeric_limits<int>::min();

}  // namespace

CDurSoundSynthX::CDurSoundSynthX() = default;

CDurSoundSynthX::~CDurSoundSynthX() { stop(); }

bool CDurSoundSynthX::init(CSoundOutput* out, int clientId, CWaveSpectrum* spectrum,
                           double synthRate, int corrMode, int corrParam, int first, int last,
                           bool isStereo, bool chan0, bool chan1, CWaveSpectrum* spectrum0,
                           CWaveSpectrum* spectrum1, CDurSoundXCallback cb, void* ctx,
                           double interval)
{
  stop();
  // Cleared first, so after a failed check every play call is ignored.
  initialised = false;
  auto fail = [this](const QString& message) {
    lastErrorText = message;
    return false;
  };
  auto fitsFormat = [spectrum](const CWaveSpectrum* s) {
    return s->isFFTMode() && s->getNumFrqs() == spectrum->getNumFrqs();
  };
  if (!out)
    return fail(tr("Fehler: Kein Sound-Gerät angegeben."));
  if (!spectrum)
    return fail(tr("Fehler: Kein Format-Spektrum angegeben."));
  if (!spectrum->isFFTMode())
    return fail(tr("Fehler: Format-Spektrum muss FFT-Spektrum sein."));
  if (spectrum->getWaveRate() != out->getSampleRate())
    return fail(tr("Fehler: Format-Spektrum hat andere Sample-Rate als Sound-Gerät."));
  if (!(synthRate > 0))
    return fail(tr("Fehler: Ungültige Syntheserate."));
  if (last < first)
    return fail(tr("Fehler: Ungültiger Spektrum-Sample-Bereich."));
  if (!chan0 && !chan1)
    return fail(tr("Fehler: Kein Kanal angegeben."));
  // Frames come either from the callback or from the channel spectra, never from both.
  if (cb && (spectrum0 || spectrum1))
    return fail(tr("Fehler: Inkonsistenz Kanalangabe/Callback."));
  if (!cb && chan0 != (spectrum0 != nullptr))
    return fail(tr("Fehler: Inkonsistenz Kanal 0."));
  if (!cb && chan1 != (spectrum1 != nullptr))
    return fail(tr("Fehler: Inkonsistenz Kanal 1."));
  if (spectrum0 && !fitsFormat(spectrum0))
    return fail(tr("Fehler: Format-Inkonsistenz Kanal 0."));
  if (spectrum1 && !fitsFormat(spectrum1))
    return fail(tr("Fehler: Format-Inkonsistenz Kanal 1."));
  if (interval < 0)
    return fail(tr("Fehler: Ungültiges Benachrichtigungs-Intervall."));

  const Lock lock(mutex);
  output = out;
  client = clientId;
  rate = synthRate;
  phaseCorrMode = corrMode;
  phaseCorrParam = corrParam;
  firstFrame = first;
  lastFrame = last;
  stereo = isStereo;
  channel0 = chan0;
  channel1 = chan1;
  channelSpectra[0] = spectrum0;
  channelSpectra[1] = spectrum1;
  callback = cb;
  context = ctx;
  reportInterval = interval;
  // The synthesiser gets this member copy as its format, so it lives as long as this object.
  formatSpectrum.copyConfigFrom(*spectrum);
  formatSpectrum.setNumSamples(5);
  requests.clear();
  reports.clear();
  mode = 0;
  initialised = true;
  return true;
}

int CDurSoundSynthX::limitFrame(int frame) const
{
  // Clamps into the range given to init; with first 0 and last 99, 120 becomes 99 and -5 becomes
  // 0.
  return std::clamp(frame, firstFrame, lastFrame);
}

void CDurSoundSynthX::playSample(int frame, double time, bool force)
{
  if (!initialised)
    return;
  {
    const Lock lock(mutex);
    CDurSoundXSample request;
    // The time is compared against getTickSecs in run; non-positive values become 0.
    request.time = time > 0 ? time : 0.0;
    request.frame = frame == NO_FRAME ? -1 : limitFrame(frame);
    request.force = force;
    requests.push_back(request);
    // A sample request switches to manual mode, which ends auto stepping and makes run drop
    // pending reports.
    mode = 0;
  }
  startThread();
}

void CDurSoundSynthX::playAuto(int startFrame, double tempo, int loopFrom, int loopTo,
                               double startTick, double requestDelay, double positionDelay)
{
  if (!initialised)
    return;
  {
    const Lock lock(mutex);
    autoStartFrame = limitFrame(startFrame);
    tempoF = tempo;
    loopStart = loopFrom;
    loopEnd = loopTo;
    autoStartTick = startTick;
    delay = std::max(0.0, requestDelay);
    reportDelay = std::max(0.0, positionDelay);
    // -1 makes the first frame reached report as a change.
    lastReportedFrame = -1;
    lastReportTick = 0.0;
    mode = 1;
  }
  startThread();
}

void CDurSoundSynthX::startThread()
{
  if (!isRunning())
    start();  // at the caller's priority
}

void CDurSoundSynthX::stop()
{
  if (!initialised || !isRunning())
    return;
  stopRequest = true;
  wait();
  stopRequest = false;
}

// ---- Thread -----------------------------------------------------------------------------------

void CDurSoundSynthX::stepAutoPlay(double now)
{
  const double frameRate = formatSpectrum.getSampleRate();
  // The frame follows elapsed time times tempo times the format's frame rate; start frame 10, 2 s,
  // tempo 1 and 100 frames per second give 210.
  int t = autoStartFrame + RND((now - autoStartTick) * tempoF * frameRate);
  t = std::max(t, autoStartFrame);
  const int ls = std::max(loopStart, firstFrame);
  const int le = std::min(loopEnd, lastFrame + 1);
  // The loop is clipped to the play range and a frame past its start wraps into it; loop 50 to 60
  // and t=73 give 50 + 23 mod 10 = 53.
  if (le > ls)
    t = ls + modPos(t - ls, le - ls);

  auto queueReport = [this](bool finished, double due, int frame) {
    CDurSoundXSiEntry entry;
    entry.finished = finished;
    entry.time = due;
    entry.frame = frame;
    reports.push_back(entry);
  };
  CDurSoundXSample request;
  request.time = now + delay;
  // Past the end a silent frame is requested, the last frame is reported once if not yet reported,
  // then finished is queued, and mode 2 ends stepping.
  if (t > lastFrame) {
    request.frame = -1;
    requests.push_back(request);
    if (reportInterval > 0 && lastReportedFrame != lastFrame) {
      queueReport(false, now + reportDelay, lastFrame);
      lastReportedFrame = lastFrame;
      lastReportTick = now;
    }
    queueReport(true, now + reportDelay, 0);
    mode = 2;
    return;
  }
  request.frame = t;
  requests.push_back(request);
  // At most one report per reportInterval seconds, and only for a changed frame.
  if (reportInterval > 0 && t != lastReportedFrame && now >= lastReportTick + reportInterval) {
    queueReport(false, now + reportDelay, t);
    lastReportedFrame = t;
    lastReportTick = now;
  }
}

void CDurSoundSynthX::takeDueReports(double now, std::vector<CDurSoundXSiEntry>& due)
{
  // Only the front is checked, so an entry waits behind an earlier-queued one that isn't due yet.
  while (!reports.empty() && reports.front().time <= now) {
    due.push_back(reports.front());
    reports.pop_front();
  }
}

void CDurSoundSynthX::takeDueRequests(double now, int& dueFrame, int& soundingFrame)
{
  // Of several due requests only the last frame counts; a forced one makes the frame render even
  // if unchanged.
  while (!requests.empty() && requests.front().time <= now) {
    dueFrame = requests.front().frame;
    if (requests.front().force)
      soundingFrame = NO_FRAME;
    requests.pop_front();
  }
}

void CDurSoundSynthX::fillFrame(int frame, CSpecSample& s0, CSpecSample& s1,
                                std::vector<CDurSoundXMixPool>& pools)
{
  if (frame < 0) {
    s0.clear(true, true, true);
    s1.clear(true, true, true);
  } else if (callback) {
    callback(context, frame, s0, s1, pools);
  } else {
    CSpecSample* samples[2] = {&s0, &s1};
    for (int ch = 0; ch < 2; ++ch) {
      const CWaveSpectrum* spec = channelSpectra[ch];
      if (!spec)
        continue;
      // Frames beyond a channel spectrum's end play as silence.
      if (frame < spec->getNumSamples())
        samples[ch]->copyFrom(spec->getSample(frame));
      else
        samples[ch]->clear(true, true, true);
    }
  }
}

void CDurSoundSynthX::run()
{
  const int lines = formatSpectrum.getNumFrqs();
  CSpecSample s0, s1;
  if (channel0)
    s0.setSize(lines);
  if (channel1)
    s1.setSize(lines);
  // The synthesiser gets null for a channel not in use.
  CSpecSample* given0 = channel0 ? &s0 : nullptr;
  CSpecSample* given1 = channel1 ? &s1 : nullptr;

  // The synthesiser lives on this thread's stack, so only this thread starts, feeds and stops it.
  CDurSoundSynth synth;
  bool started = false;
  int sounding = NO_FRAME;
  int due = -1;
  double lastRender = std::numeric_limits<double>::lowest();
  std::vector<CDurSoundXMixPool> pools;
  std::vector<CDurSoundXSiEntry> dueReports;

  while (!stopRequest) {
    double now = 0.0;
    {
      const Lock lock(mutex);
      now = getTickSecs();
      if (mode == 1)
        stepAutoPlay(now);
      if (mode == 0)
        reports.clear();
      else
        takeDueReports(now, dueReports);
      takeDueRequests(now, due, sounding);
    }
    // Signals are emitted after the lock is released.
    for (const CDurSoundXSiEntry& report : dueReports) {
      if (report.finished)
        emit si_finished();
      else
        emit si_playPos(report.frame);
    }
    dueReports.clear();

    // Renders only when the due frame differs from the sounding one and 1/rate seconds have
    // passed; rate 20 allows one frame per 50 ms.
    if (due != sounding && now >= lastRender + 1.0 / rate) {
      pools.clear();
      fillFrame(due, s0, s1, pools);
      if (!started) {
        // The pools of the very first frame are not played: the output is only being primed.
        started = true;
        // The first frame starts the synth in FFT mode without a cyclic pool; on failure the
        // client stays disabled, and the synthesiser ignores later frames since it isn't playing.
        if (synth.startPlay(output, client, stereo, &formatSpectrum, rate, phaseCorrMode,
                            phaseCorrParam, given0, {}, given1, true, nullptr, 10.0, 1.0))
          output->enableClient(client, true);
        else
          qWarning() << "CDurSoundSynthX:" << synth.getLastError();
      } else {
        for (const CDurSoundXMixPool& p : pools)
          synth.playWavePool(p.pool, p.volume);
        synth.changeSamples(given0, {}, given1);
      }
      sounding = due;
      lastRender = now;
    }
    msleep(5);
  }

  // The synthesiser stops before its client is disabled, and the queues are emptied so a later
  // start begins with none.
  synth.stop();
  output->enableClient(client, false);
  const Lock lock(mutex);
  requests.clear();
  reports.clear();
}
