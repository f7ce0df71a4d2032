#pragma once
// The note player's thread. Every 10 ms it works off a queue of timed requests through an
// inner CSoundSamplePlayer; in auto play it makes one request per voice at each step from a
// position that advances with the clock and a tempo factor. Before a request is played the
// modification callback may fill in its notes. The note signals are emitted once their
// signal delay has passed, the position and finished signals once the position delay has
// passed, so that they arrive when the sound is heard.
//
// The owner's thread calls playSample, playAuto, startThread, stop, setScoreSound and
// setModificationCallback; the callback, the tune-library calls and all signals run on the
// player's thread, never under the player's mutex.

#include "kernel/sound/CSoundSample.h"

#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

class CSoundSampleMap;
class CSoundSamplePlayer;
class CTempoMap;

namespace MrvHelper {
class ScoreSound;
}

// A request: play `sample` in `voice` at tick time `due`.
struct CAsyncSoundSample
{
  double due = 0.0;
  int voice = -1;
  int userInt = 0;        // passed through to the callback
  double rhythmT = -1.0;  // moment of the music in whole notes, passed to the callback
  CSoundSample sample;
};

// A signal waiting for its moment.
struct CAsyncSoundSiEntry
{
  enum Kind { PlayPos = 0, Finished = 1, NoteOn = 2, NoteOff = 3 };
  int kind = PlayPos;
  double due = 0.0;
  double position = 0.0;  // seconds (PlayPos)
  int voice = 0;          // (NoteOn, NoteOff)
  int pitch = 60;
  int velocity = 80;      // (NoteOn)
  int userInt = 0;
  double userDouble = 0.0;
};

class CAsyncSoundSamplePlayer : public QThread
{
  Q_OBJECT

public:
  using ModificationCallback = void (*)(void* context, int voice, int userInt, double rhythmT,
                                        CSoundSample& sample);

  CAsyncSoundSamplePlayer();
  ~CAsyncSoundSamplePlayer() override;

  // Stops a running thread first; each start hands the pointer to the inner player.
  void setScoreSound(MrvHelper::ScoreSound* sound);
  void setModificationCallback(void* context, ModificationCallback callback);

  // Queues one request (nothing for a negative voice) and ends auto play.
  void playSample(int voice, const CSoundSample& sample, double tick, int userInt,
                  double rhythmT, double signalDelay);
  // Starts or replaces auto play from `pos` seconds at tick time startTick. The tempo map
  // and the maps (one per voice) are kept as pointers and must stay valid until auto play is
  // replaced or the thread is stopped. No loop unless loopEnd lies above loopStart.
  void playAuto(double pos, double tempoF, double loopStart, double loopEnd, CTempoMap* tempoMap,
                const std::vector<int>& voices, const std::vector<CSoundSampleMap*>& maps,
                double startTick, double requestDelay, double positionDelay, int userInt,
                double reportInterval);
  void startThread();
  // Ends the thread after it has switched every note off; waits without limit.
  void stop();

signals:
  void si_playPos(double dTime);
  void si_finished();
  void si_noteOn(int hVoice, int nNote, int nVel, int nUserData, double dUserData);
  void si_noteOff(int hVoice, int nNote);

public slots:
  void on_noteOn(int hVoice, int nNote, int nVel, int nUserData, double dUserData);
  void on_noteOff(int hVoice, int nNote);

protected:
  void run() override;

private:
  // Queues the requests and signals of one auto-play step.
  void stepAutoPlay(double now, int state);
  void emitDuePositions(double now);
  void emitDueNotes(double now, bool all);
  // Plays the requests due at t0, oldest first.
  void playDueRequests(CSoundSamplePlayer& player, double t0);

  MrvHelper::ScoreSound* scoreSound = nullptr;
  void* callbackContext = nullptr;
  ModificationCallback callback = nullptr;
  std::deque<CAsyncSoundSample> requests;
  std::deque<CAsyncSoundSiEntry> positionQueue;  // the thread's own
  std::deque<CAsyncSoundSiEntry> noteQueue;      // the thread's own
  int autoState = 0;  // 0 samples on request, 1 auto play, 2 auto play with all maps ended
  std::atomic<double> signalDelay{0.0};
  double startPos = 0.0;
  double tempoF = 1.0;
  double loopStart = 0.0, loopEnd = -1.0;
  double startTick = 0.0;
  double requestDelay = 0.0;
  double positionDelay = 0.0;
  int userInt = 0;
  double reportInterval = 0.0;
  CTempoMap* tempoMap = nullptr;
  std::vector<int> voices;
  std::vector<CSoundSampleMap*> maps;
  bool stopRequest = false;
  double lastPositionTick = 0.0;  // the thread's own
  // A standard mutex rather than Qt's, so that thread sanitizer runs see the locking.
  std::recursive_mutex mutex;
};
