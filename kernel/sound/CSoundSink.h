#pragma once
// Where the audio output sends its 16-bit PCM: the platform's audio device in the program
// (CAudioDeviceSink), a capture that keeps the samples in tests and offline rendering
// (CSoundCaptureSink). The output calls every method on its own thread; a sink is opened
// and closed by the output thread that uses it.

#include <QAudioDeviceInfo>
#include <QString>

class CSoundSink
{
public:
  virtual ~CSoundSink() = default;

  // Prepares interleaved signed 16-bit little-endian PCM with 1 or 2 channels. `device` is
  // the device the output selected by `devName` (null when the system has none);
  // `bufferBytes` the buffer size the output asks for. False with a message in `err`.
  virtual bool open(const QAudioDeviceInfo& device, const QString& devName, bool stereo,
                    int sampleRate, int bufferBytes, QString& err) = 0;
  virtual void close() = 0;

  // True when the sink stopped by itself (a device error); the output then writes nothing.
  virtual bool isStopped() const = 0;
  // Buffer size, free bytes in the buffer and the size of one period, all in bytes.
  virtual int bufferSize() const = 0;
  virtual int bytesFree() const = 0;
  virtual int periodSize() const = 0;
  virtual void write(const char* data, int bytes) = 0;
};
