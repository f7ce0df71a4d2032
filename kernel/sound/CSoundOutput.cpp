/*
 * Runs the output thread. openAndStart starts it and blocks on a semaphore until run reports
 * whether the device was found and the sink opened. On success, run keeps a zero-interval timer
 * firing timerFunc in its own event loop, each firing doing one mixer cycle at the tick clock and
 * then sleeping 10 ms. stopAndClose ends that loop and waits, after which run closes and drops the
 * sink. The running counter, set by the owner before start and cleared by the thread on failure or
 * exit, is what isOpen and the start and stop paths test.
 */
#include "kernel/sound/CSoundOutput.h"

#include "kernel/sound/CAudioDeviceSink.h"

#include "sysTools.h"

#include <QTimer>

CSoundOutput::CSoundOutput()
{
  init(QString(), true, 44100, 10.0, 0.2);
  updateDeviceCache();
}

CSoundOutput::~CSoundOutput() { stopAndClose(); }

void CSoundOutput::init(const QString& name, bool stereo, int sampleRate, double ringSeconds,
                        double latSeconds)
{
  stopAndClose();
  devName = name;
  mixer.init(stereo, sampleRate, ringSeconds, latSeconds);
}

void CSoundOutput::setSink(std::shared_ptr<CSoundSink> newSink)
{
  sinkOverride = std::move(newSink);
}

bool CSoundOutput::openAndStart()
{
  if (running > 0)
    return true;
  wait();  // a thread that failed or was stopped may still be finishing
  running = 1;
  // -1 until the thread reports through reportOpened.
  openResult = -1;
  start(QThread::TimeCriticalPriority);
  // Blocks until run has reported, whichever way the open went.
  openDone.acquire();
  if (openResult == 1)
    return true;
  // The failed thread returns right after reporting; waiting for it lets a later openAndStart
  // start it again.
  wait();
  return false;
}

void CSoundOutput::stopAndClose()
{
  if (running > 0) {
    exit();  // ends the thread's event loop, also when it is just about to enter it
    wait();
  }
  // Clients are removed even when the thread was not running.
  mixer.removeAllClients();
}

// ---- Output thread ----------------------------------------------------------------------------

void CSoundOutput::reportOpened(bool ok)
{
  // Both values are set before the release, so openAndStart sees them once its acquire returns.
  openResult = ok ? 1 : 0;
  if (!ok)
    running = 0;
  openDone.release();
}

bool CSoundOutput::selectDevice(QAudioDeviceInfo& device)
{
  // The device list is read again only when the name changed since the last read.
  if (devName != cachedDevName)
    updateDeviceCache();
  if (devName.isEmpty()) {
    device = defaultDevice;
    return true;
  }
  for (const QAudioDeviceInfo& d : qAsConst(devices)) {
    if (d.deviceName() == devName) {
      device = d;
      return true;
    }
  }
  lastErrorText = tr("Fehler beim Öffnen von Sound-Ausgabe: '%1' ist kein gültiges Gerät.")
                    .arg(devName);
  return false;
}

void CSoundOutput::run()
{
  QAudioDeviceInfo device;
  if (!selectDevice(device)) {
    reportOpened(false);
    return;
  }
  // The override is shared, so it stays alive while the thread uses it even if setSink replaces
  // it.
  sink = sinkOverride ? sinkOverride : std::make_shared<CAudioDeviceSink>();
  const bool stereo = mixer.isStereo();
  // One latency of buffer at 2 bytes per sample and channel: stereo with 8820 latency samples
  // gives 35280 bytes.
  const int bufferBytes = (stereo ? 2 : 1) * 2 * mixer.getLatSamples();
  QString err;
  if (!sink->open(device, devName, stereo, mixer.getSampleRate(), bufferBytes, err)) {
    lastErrorText = err;
    sink.reset();
    reportOpened(false);
    return;
  }

  QTimer timer;
  timer.setInterval(0);
  // The timer is created on this thread, so the direct connection runs timerFunc here between
  // passes of the event loop.
  connect(&timer, &QTimer::timeout, this, &CSoundOutput::timerFunc, Qt::DirectConnection);
  timer.start();
  // Reported only after the timer has started, so cycles begin as soon as exec runs.
  reportOpened(true);
  exec();

  timer.stop();
  sink->close();
  sink.reset();
  // Cleared last, after the sink is closed, so isOpen stays true until the thread is done with it.
  running = 0;
}

void CSoundOutput::timerFunc()
{
  if (sink)
    mixer.cycle(*sink, getTickSecs());
  // Outside the mixer's lock, so that clients are never blocked for long.
  msleep(10);
}

// ---- Devices ----------------------------------------------------------------------------------

void CSoundOutput::getDeviceList(std::vector<QString>& names)
{
  names.clear();
  for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
    names.push_back(d.deviceName());
}

QStringList CSoundOutput::deviceList()
{
  std::vector<QString> names;
  getDeviceList(names);
  return QStringList(names.begin(), names.end());
}

void CSoundOutput::updateDeviceCache()
{
  // Remembers which name the cached list belongs to, for the check in selectDevice.
  cachedDevName = devName;
  defaultDevice = QAudioDeviceInfo::defaultOutputDevice();
  devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
}
