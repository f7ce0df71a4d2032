#pragma once
// Decides which spectral frame sounds when, and hands it to an inner sustained-sound
// synthesiser (CDurSoundSynth). It plays either single frames on request or, in auto play,
// the frames that follow the clock from a start frame at a tempo factor. For each frame to
// sound it asks its owner through a callback for the frame's content and for sample pools to
// mix in (the metronome), so the owner can scale, combine or edit frames on the fly.
//
// Frames change at most `rate` times per second, the newest due request winning. The play
// position is reported by si_playPos, delayed to match what is heard, and the end of auto
// play by si_finished; both are emitted on the object's own thread.

#include "wave/CWaveSpectrum.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

class CSoundOutput;
class CWavePool;

// A request to sound a frame, due at tick time `time`; frame -1 is silence; `force` sounds
// the frame even when it sounds already.
struct CDurSoundXSample
{
  double time = 0.0;
  int frame = 0;
  bool force = false;
};

// A pending report: at tick time `time` emit si_finished() when `finished`, else
// si_playPos(frame).
struct CDurSoundXSiEntry
{
  bool finished = false;
  double time = 0.0;
  int frame = 0;
};

// A sample pool (not owned) to mix into the output once, scaled by volume.
struct CDurSoundXMixPool
{
  CWavePool* pool = nullptr;
  double volume = 0.0;
};

// Fills the two samples of frame nInd (already sized to the spectrum's line count for the
// channels in use) and may append pools to mix in; pUserData is the context given to init.
using CDurSoundXCallback = void (*)(void* pUserData, int nInd, CSpecSample& sample0,
                                    CSpecSample& sample1, std::vector<CDurSoundXMixPool>& mixPools);

class CDurSoundSynthX : public QThread
{
  Q_OBJECT

public:
  CDurSoundSynthX();
  ~CDurSoundSynthX() override;

  // Stops a running thread and sets up the synthesis: `spectrum` gives the format of the
  // frames (an FFT spectrum at the output's sample rate), frames firstFrame..lastFrame are
  // playable. The frames come from the callback or, without one, from spectrum0/spectrum1
  // for the channels switched on. reportInterval is the least time between two position
  // reports (0: none). False with the reason in getLastError().
  bool init(CSoundOutput* output, int client, CWaveSpectrum* spectrum, double rate,
            int phaseCorrMode, int phaseCorrParam, int firstFrame, int lastFrame, bool stereo,
            bool channel0, bool channel1, CWaveSpectrum* spectrum0, CWaveSpectrum* spectrum1,
            CDurSoundXCallback callback, void* context, double reportInterval);

  // Queues a request for `frame` due at tick time `time` (std::numeric_limits<int>::min()
  // is silence, other frames are limited to the playable range) and ends auto play.
  void playSample(int frame, double time, bool force);
  // Auto play from startFrame at tick time startTick; the loop repeats loopStart..loopEnd-1
  // when that range is not empty. delay is added to the due time of the frames, reportDelay
  // to that of the reports.
  void playAuto(int startFrame, double tempoF, int loopStart, int loopEnd, double startTick,
                double delay, double reportDelay);
  void stop();
  void startThread();
  QString getLastError() const { return lastErrorText; }

signals:
  void si_playPos(int nInd);
  void si_finished();

protected:
  void run() override;

private:
  // The frame that auto play has reached, queueing its request and reports.
  void stepAutoPlay(double now);
  void takeDueReports(double now, std::vector<CDurSoundXSiEntry>& due);
  void takeDueRequests(double now, int& dueFrame, int& soundingFrame);
  void fillFrame(int frame, CSpecSample& s0, CSpecSample& s1,
                 std::vector<CDurSoundXMixPool>& pools);
  int limitFrame(int frame) const;

  bool initialised = false;
  QString lastErrorText;
  CSoundOutput* output = nullptr;
  int client = 0;
  CWaveSpectrum formatSpectrum;
  double rate = 0.0;
  int phaseCorrMode = 0, phaseCorrParam = 0;
  int firstFrame = 0, lastFrame = 0;
  bool stereo = false, channel0 = false, channel1 = false;
  CWaveSpectrum* channelSpectra[2] = {nullptr, nullptr};
  CDurSoundXCallback callback = nullptr;
  void* context = nullptr;
  double reportInterval = 0.0;
  std::deque<CDurSoundXSample> requests;
  std::deque<CDurSoundXSiEntry> reports;  // touched under the mutex
  int mode = 0;                           // 0 single requests, 1 auto play, 2 auto play ended
  int autoStartFrame = 0;
  double tempoF = 1.0;
  int loopStart = 0, loopEnd = 0;
  double autoStartTick = 0.0;
  double delay = 0.0;
  double reportDelay = 0.0;
  int lastReportedFrame = -1;
  double lastReportTick = 0.0;
  std::atomic<bool> stopRequest{false};
  std::recursive_mutex mutex;
};
