#pragma once
// A sound sink that keeps what it receives instead of playing it: the seam through which
// tests read the mixed output, and a way to render playback without a sound card.
//
// It behaves like a device buffer of the requested size with a fixed period. By default
// whatever is written counts as played at once; with setAutoPlay(false) written frames
// stay queued until playFrames() plays them, so a test decides what the "device" has heard.
// All methods are safe from any thread.

#include "kernel/sound/CSoundSink.h"

#include <mutex>
#include <vector>

class CSoundCaptureSink : public CSoundSink
{
public:
  explicit CSoundCaptureSink(int periodFrames = 256);

  bool open(const QAudioDeviceInfo& device, const QString& devName, bool stereo, int sampleRate,
            int bufferBytes, QString& err) override;
  void close() override;
  bool isStopped() const override;
  int bufferSize() const override;
  int bytesFree() const override;
  int periodSize() const override;
  void write(const char* data, int bytes) override;

  void setAutoPlay(bool on);
  // Plays up to `frames` queued frames (the device takes them out of its buffer).
  void playFrames(int frames);
  // The next open fails with this message.
  void failNextOpen(const QString& message);
  // Simulates a device that stopped by itself.
  void setStopped(bool on);

  bool isOpen() const;
  int openCount() const;
  int channels() const;
  int sampleRate() const;
  // Every sample written since the last open, interleaved as written.
  std::vector<qint16> samples() const;
  qint64 frameCount() const;

private:
  int frameBytes() const { return 2 * numChannels; }

  mutable std::mutex mutex;
  const int periodFrames;
  bool opened = false;
  bool stopped = false;
  bool autoPlay = true;
  int opens = 0;
  QString openError;
  int numChannels = 2;
  int rate = 0;
  int bufferBytes = 0;
  int queuedBytes = 0;
  std::vector<qint16> captured;
};
