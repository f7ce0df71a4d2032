/*
 * Records every 16-bit sample written to it and simulates a device buffer behind one mutex.
 * queuedBytes is the part of bufferBytes not yet played, bytesFree reports the rest, and a
 * successful open resets the recording and the counters. With auto play on, writes never queue, so
 * a mixer sees the whole buffer free on every cycle; with it off, writes fill the buffer (capped
 * at its size) until playFrames drains it. failNextOpen and setStopped let a test drive the error
 * and stop paths.
 */
#include "kernel/sound/CSoundCaptureSink.h"

#include <QtEndian>

#include <algorithm>

// The period is at least one frame, so periodSize never reports 0 bytes, which the mixer would
// treat as no period and write nothing.
CSoundCaptureSink::CSoundCaptureSink(int periodFrames) : periodFrames(std::max(1, periodFrames)) {}

bool CSoundCaptureSink::open(const QAudioDeviceInfo&, const QString&, bool stereo, int sampleRate,
                             int requestedBytes, QString& err)
{
  const std::lock_guard<std::mutex> lock(mutex);
  // A pending failure is consumed by a single open: the next open succeeds again, and the failed
  // one leaves the earlier state, recording included, untouched.
  if (!openError.isEmpty()) {
    err = openError;
    openError.clear();
    return false;
  }
  opened = true;
  ++opens;
  stopped = false;
  numChannels = stereo ? 2 : 1;
  rate = sampleRate;
  bufferBytes = requestedBytes;
  queuedBytes = 0;
  // Each successful open starts a new recording, so samples() covers only what followed the last
  // open.
  captured.clear();
  return true;
}

void CSoundCaptureSink::close()
{
  const std::lock_guard<std::mutex> lock(mutex);
  opened = false;
}

bool CSoundCaptureSink::isStopped() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  // A closed sink counts as stopped, so a mixer cycle against it does nothing.
  return !opened || stopped;
}

int CSoundCaptureSink::bufferSize() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return bufferBytes;
}

int CSoundCaptureSink::bytesFree() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return bufferBytes - queuedBytes;
}

int CSoundCaptureSink::periodSize() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return periodFrames * frameBytes();
}

void CSoundCaptureSink::write(const char* data, int bytes)
{
  const std::lock_guard<std::mutex> lock(mutex);
  // Decodes little-endian byte pairs and keeps them interleaved as written; an odd trailing byte
  // is dropped.
  for (int i = 0; i + 1 < bytes; i += 2)
    captured.push_back(qFromLittleEndian<qint16>(data + i));
  // Only without auto play does a write occupy the buffer, and the fill never passes its size:
  // buffer 1024, queued 512, writing 1024 leaves 1024 queued.
  if (!autoPlay)
    queuedBytes = std::min(bufferBytes, queuedBytes + bytes);
}

void CSoundCaptureSink::setAutoPlay(bool on)
{
  const std::lock_guard<std::mutex> lock(mutex);
  autoPlay = on;
  if (on)
    queuedBytes = 0;
}

void CSoundCaptureSink::playFrames(int frames)
{
  const std::lock_guard<std::mutex> lock(mutex);
  // A negative count plays nothing, and playing more than is queued empties the buffer instead of
  // going below 0; in stereo, 100 frames free 400 bytes.
  queuedBytes = std::max(0, queuedBytes - std::max(0, frames) * frameBytes());
}

void CSoundCaptureSink::failNextOpen(const QString& message)
{
  const std::lock_guard<std::mutex> lock(mutex);
  openError = message;
}

void CSoundCaptureSink::setStopped(bool on)
{
  const std::lock_guard<std::mutex> lock(mutex);
  stopped = on;
}

bool CSoundCaptureSink::isOpen() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return opened;
}

int CSoundCaptureSink::openCount() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return opens;
}

int CSoundCaptureSink::channels() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return numChannels;
}

int CSoundCaptureSink::sampleRate() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return rate;
}

std::vector<qint16> CSoundCaptureSink::samples() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  return captured;
}

qint64 CSoundCaptureSink::frameCount() const
{
  const std::lock_guard<std::mutex> lock(mutex);
  // Counts whole frames only: 5 stereo samples give 2 frames.
  return qint64(captured.size()) / numChannels;
}
