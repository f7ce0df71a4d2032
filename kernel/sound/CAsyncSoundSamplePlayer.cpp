/*
 * Runs the note player on its own thread, sharing the request queue, the auto-play settings and
 * the stop flag with the owner's thread under one recursive mutex. Each pass of run optionally
 * adds one auto-play step of requests, emits the signals whose time has come, checks for a stop
 * and then plays the due requests through the inner player. Note signals of the inner player
 * arrive on this thread by direct connection and wait in noteQueue; position and finished signals
 * wait in positionQueue. A stop switches all voices off, flushes the pending note signals at once
 * and drops the open requests.
 */
#include "kernel/sound/CAsyncSoundSamplePlayer.h"

#include "kernel/sound/CSoundSampleMap.h"
#include "kernel/sound/CSoundSamplePlayer.h"

#include "ERR.h"
#include "music/CTempoMap.h"
#include "numTools.h"
#include "sysTools.h"

#include <algorithm>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

CAsyncSoundSamplePlayer::CAsyncSoundSamplePlayer() = default;

// Stopping here keeps run from using the members after destruction.
CAsyncSoundSamplePlayer::~CAsyncSoundSamplePlayer() { stop(); }

void CAsyncSoundSamplePlayer::setScoreSound(MrvHelper::ScoreSound* sound)
{
  // run hands scoreSound to the inner player only when it starts, so the new pointer takes effect
  // with the next start.
  stop();
  scoreSound = sound;
}

void CAsyncSoundSamplePlayer::setModificationCallback(void* context, ModificationCallback cb)
{
  const Lock lock(mutex);
  callbackContext = context;
  callback = cb;
}

void CAsyncSoundSamplePlayer::playSample(int voice, const CSoundSample& sample, double tick,
                                         int user, double rhythmT, double delay)
{
  if (voice < 0)
    return;
  {
    const Lock lock(mutex);
    CAsyncSoundSample request;
    // A tick at or below 0 makes the request due at once.
    request.due = tick > 0 ? tick : 0.0;
    request.voice = voice;
    request.userInt = user;
    request.rhythmT = rhythmT;
    request.sample = sample;
    requests.push_back(request);
    // Switching to state 0 ends auto play; run then drops the waiting position signals.
    autoState = 0;
    signalDelay = delay > 0 ? delay : 0.0;
  }
  startThread();
}

void CAsyncSoundSamplePlayer::playAuto(double pos, double tempo, double loopFrom, double loopTo,
                                       CTempoMap* map, const std::vector<int>& voiceList,
                                       const std::vector<CSoundSampleMap*>& mapList,
                                       double tick, double reqDelay, double posDelay, int user,
                                       double interval)
{
  // Written as a negation so that NaN is refused too.
  if (!(tempo > 0))
    ERR("CAsyncSoundSamplePlayer::playAuto - Invalid tempo factor");
  if (voiceList.empty() || voiceList.size() != mapList.size())
    ERR("CAsyncSoundSamplePlayer::playAuto - Invalid vector sizes");
  if (!map || std::count(mapList.begin(), mapList.end(), nullptr) > 0)
    ERR("CAsyncSoundSamplePlayer::playAuto - Missing map");
  {
    const Lock lock(mutex);
    startPos = pos > 0 ? pos : 0.0;
    tempoF = tempo;
    loopStart = loopFrom;
    loopEnd = loopTo;
    startTick = tick;
    userInt = user;
    reportInterval = interval;
    tempoMap = map;
    requestDelay = reqDelay > 0 ? reqDelay : 0.0;
    positionDelay = posDelay > 0 ? posDelay : 0.0;
    voices = voiceList;
    maps = mapList;
    autoState = 1;
    // Requests already wait requestDelay, so note signals add only the remainder: positionDelay
    // 0.3 and requestDelay 0.1 give 0.2, and a note played at now + 0.1 is signalled at now + 0.3.
    signalDelay = std::max(0.0, positionDelay - requestDelay);
  }
  startThread();
}

void CAsyncSoundSamplePlayer::startThread()
{
  // A running thread picks up the new state at its next pass, so it is not started again.
  if (!isRunning())
    start(QThread::HighPriority);
}

void CAsyncSoundSamplePlayer::stop()
{
  if (!isRunning())
    return;
  {
    const Lock lock(mutex);
    // run reads the flag once per pass and then leaves its loop.
    stopRequest = true;
  }
  wait();
  const Lock lock(mutex);
  // Cleared after the thread has ended so that the next start runs.
  stopRequest = false;
}

// ---- Note signals from the inner player (on the thread) ---------------------------------------

void CAsyncSoundSamplePlayer::on_noteOn(int hVoice, int nNote, int nVel, int nUserData,
                                        double dUserData)
{
  CAsyncSoundSiEntry entry;
  entry.kind = CAsyncSoundSiEntry::NoteOn;
  // signalDelay is atomic because this runs on the player's thread without the mutex.
  entry.due = getTickSecs() + signalDelay;
  entry.voice = hVoice;
  entry.pitch = nNote;
  entry.velocity = nVel;
  entry.userInt = nUserData;
  entry.userDouble = dUserData;
  noteQueue.push_back(entry);
}

void CAsyncSoundSamplePlayer::on_noteOff(int hVoice, int nNote)
{
  CAsyncSoundSiEntry entry;
  entry.kind = CAsyncSoundSiEntry::NoteOff;
  entry.due = getTickSecs() + signalDelay;
  entry.voice = hVoice;
  entry.pitch = nNote;
  noteQueue.push_back(entry);
}

// ---- Thread -----------------------------------------------------------------------------------

void CAsyncSoundSamplePlayer::stepAutoPlay(double now, int state)
{
  // Never before startPos: startPos 10, tempoF 2 and 1.5 s since startTick give 13.
  double pos = std::max(startPos, (now - startTick) * tempoF + startPos);
  const double ls = std::max(loopStart, 0.0);
  if (loopEnd > ls)
    pos = ls + fmodPos(pos - ls, loopEnd - ls);
  const double r = tempoMap->time2RhythmT(pos);

  bool ended = true;
  for (size_t i = 0; i < voices.size(); ++i) {
    // A negative voice makes no request and does not keep the play from counting as ended.
    if (voices[i] < 0)
      continue;
    CAsyncSoundSample request;
    request.due = now + requestDelay;
    request.voice = voices[i];
    request.userInt = userInt;
    request.rhythmT = r;
    maps[i]->getSample(r, request.sample);
    requests.push_back(request);
    // ended stays true only while every used map ends at or before r.
    if (maps[i]->getRhythmDur() > r)
      ended = false;
  }
  // Positions are queued at most once per reportInterval.
  if (now >= lastPositionTick + reportInterval) {
    CAsyncSoundSiEntry entry;
    entry.kind = CAsyncSoundSiEntry::PlayPos;
    entry.due = now + positionDelay;
    entry.position = pos;
    positionQueue.push_back(entry);
    lastPositionTick = now;
  }
  // Only in state 1, so finished is queued once; state 2 keeps the steps and position reports
  // going.
  if (state == 1 && ended) {
    CAsyncSoundSiEntry entry;
    entry.kind = CAsyncSoundSiEntry::Finished;
    entry.due = now + positionDelay;
    positionQueue.push_back(entry);
    autoState = 2;  // auto play goes on
  }
}

void CAsyncSoundSamplePlayer::emitDuePositions(double now)
{
  while (!positionQueue.empty() && positionQueue.front().due <= now) {
    const CAsyncSoundSiEntry entry = positionQueue.front();
    positionQueue.pop_front();
    if (entry.kind == CAsyncSoundSiEntry::Finished)
      emit si_finished();
    else
      emit si_playPos(entry.position);
  }
}

void CAsyncSoundSamplePlayer::emitDueNotes(double now, bool all)
{
  // With all set every waiting note signal is emitted, due or not.
  while (!noteQueue.empty() && (all || noteQueue.front().due <= now)) {
    const CAsyncSoundSiEntry entry = noteQueue.front();
    noteQueue.pop_front();
    if (entry.kind == CAsyncSoundSiEntry::NoteOn)
      emit si_noteOn(entry.voice, entry.pitch, entry.velocity, entry.userInt, entry.userDouble);
    else
      emit si_noteOff(entry.voice, entry.pitch);
  }
}

void CAsyncSoundSamplePlayer::playDueRequests(CSoundSamplePlayer& player, double t0)
{
  for (;;) {
    CAsyncSoundSample request;
    ModificationCallback cb = nullptr;
    void* context = nullptr;
    {
      const Lock lock(mutex);
      // The loop ends at the first request in queue order that is not yet due.
      if (requests.empty() || requests.front().due > t0)
        return;
      // The request and the callback are copied under the lock, so the owner may change them while
      // the callback runs.
      request = requests.front();
      cb = callback;
      context = callbackContext;
    }
    // Outside the mutex: the callback takes the document's locks, the tune library may block.
    if (cb)
      cb(context, request.voice, request.userInt, request.rhythmT, request.sample);
    // Playing may emit note signals, which on_noteOn and on_noteOff queue on this thread.
    player.setCurrSample(request.voice, request.sample);
    const Lock lock(mutex);
    requests.pop_front();  // only this thread removes requests
  }
}

void CAsyncSoundSamplePlayer::run()
{
  // A new inner player is created for each run and dies with it.
  CSoundSamplePlayer player;
  player.setScoreSound(scoreSound);
  // Direct connections run the slots on this thread, so noteQueue needs no lock.
  connect(&player, &CSoundSamplePlayer::si_noteOn, this, &CAsyncSoundSamplePlayer::on_noteOn,
          Qt::DirectConnection);
  connect(&player, &CSoundSamplePlayer::si_noteOff, this, &CAsyncSoundSamplePlayer::on_noteOff,
          Qt::DirectConnection);
  // Signals left over from an earlier run are dropped.
  positionQueue.clear();
  noteQueue.clear();
  lastPositionTick = 0.0;

  for (;;) {
    msleep(10);
    const double now = getTickSecs();
    int state = 0;
    {
      const Lock lock(mutex);
      state = autoState;
      // The step runs under the lock because it reads the auto-play settings the owner writes.
      if (state != 0)
        stepAutoPlay(now, state);
    }
    if (state != 0)
      emitDuePositions(now);
    else
      positionQueue.clear();
    emitDueNotes(now, false);

    bool stopping = false;
    {
      const Lock lock(mutex);
      stopping = stopRequest;
    }
    // Checked before playing, so no request is played after a stop has been seen.
    if (stopping)
      break;
    playDueRequests(player, getTickSecs());
  }

  // Switching every voice off may queue note-off signals, which the following flush emits at once.
  player.resetAllVoices();
  emitDueNotes(0.0, true);
  const Lock lock(mutex);
  // Open requests are dropped so that a later start does not play them.
  requests.clear();
}
