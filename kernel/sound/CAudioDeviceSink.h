#pragma once
// The platform's audio output device in push mode, behind the sound sink seam.

#include "kernel/sound/CSoundSink.h"

#include <memory>

class QAudioOutput;
class QIODevice;

class CAudioDeviceSink : public CSoundSink
{
public:
  CAudioDeviceSink();
  ~CAudioDeviceSink() override;

  bool open(const QAudioDeviceInfo& device, const QString& devName, bool stereo, int sampleRate,
            int bufferBytes, QString& err) override;
  void close() override;
  bool isStopped() const override;
  int bufferSize() const override;
  int bytesFree() const override;
  int periodSize() const override;
  void write(const char* data, int bytes) override;

private:
  std::unique_ptr<QAudioOutput> output;
  QIODevice* pushDevice = nullptr;  // owned by `output`
};
