#pragma once
// The program's audio output: a thread of its own at time-critical priority that owns the
// sound sink (the platform's audio device in push mode unless a sink was set) and feeds it
// every 10 ms from the mixing rings of CSoundMixer. How clients write into it is described
// in CSoundMixer.h; the client methods here are the mixer's.
//
// The owner's thread calls init, openAndStart, addClient, enableClient and stopAndClose;
// client threads call writeBufferData, getWriteCursor and isTimeForNewData.

#include "kernel/sound/CSoundMixer.h"

#include <QAudioDeviceInfo>
#include <QList>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class CSoundOutput : public QThread
{
  Q_OBJECT

public:
  CSoundOutput();
  ~CSoundOutput() override;

  // Closes the output, then sets the device (empty: the system's default), the channel
  // mode, the sample rate, the ring and the buffer latency (see CSoundMixer::init). All
  // clients are removed.
  void init(const QString& devName, bool stereo, int sampleRate, double ringSeconds,
            double latSeconds);
  // Opens the sink on the output thread and starts the cycles. True when open (also when it
  // was open already); false with the reason in getLastError().
  bool openAndStart();
  // Ends the cycles, closes the sink and removes all clients. Harmless on a closed output.
  void stopAndClose();
  bool isOpen() const { return running > 0; }

  // Where the samples go from the next openAndStart on: null (the default) is the platform
  // device named in init; tests and offline rendering pass a sink of their own.
  void setSink(std::shared_ptr<CSoundSink> sink);

  int addClient() { return mixer.addClient(); }
  int addRenderClient(CSoundMixer::RenderFunc render, int blockFrames)
  {
    return mixer.addRenderClient(std::move(render), blockFrames);
  }
  void removeClient(int id) { mixer.removeClient(id); }
  int getClientInd(int id) { return mixer.getClientInd(id); }
  void enableClient(int id, bool on) { mixer.enableClient(id, on); }
  void setClientVolume(int id, float volume) { mixer.setClientVolume(id, volume); }
  void setGlobalVolume(float volume) { mixer.setGlobalVolume(volume); }
  int64_t getWriteCursor(int id) { return mixer.getWriteCursor(id); }
  bool isTimeForNewData(int id) { return mixer.isTimeForNewData(id); }
  void writeBufferData(int id, const std::vector<float>* left, const std::vector<float>* right)
  {
    mixer.writeBufferData(id, left, right);
  }
  int64_t getPlayCursor() { return mixer.getPlayCursor(); }
  int getSampleRate() { return mixer.getSampleRate(); }
  double getLatTime() { return mixer.getLatTime(); }
  QString getLastError() const { return lastErrorText; }

  // Names of the available output devices in the platform's order.
  static void getDeviceList(std::vector<QString>& names);
  static QStringList deviceList();
  void updateDeviceCache();

public slots:
  // One output cycle on the output thread.
  void timerFunc();

protected:
  void run() override;

private:
  bool selectDevice(QAudioDeviceInfo& device);
  void reportOpened(bool ok);

  CSoundMixer mixer;
  QString devName;
  std::atomic<int> running{0};      // > 0 while the thread is meant to run
  std::atomic<int> openResult{0};   // -1 while opening, 0 failed, 1 open
  QSemaphore openDone;              // released by the thread once openResult is known
  QString lastErrorText;            // written by the thread before openDone is released
  std::shared_ptr<CSoundSink> sinkOverride;
  std::shared_ptr<CSoundSink> sink; // the open sink, used on the output thread only
  QString cachedDevName;
  QAudioDeviceInfo defaultDevice;
  QList<QAudioDeviceInfo> devices;
};
