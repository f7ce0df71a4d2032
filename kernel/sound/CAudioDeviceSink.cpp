/*
 * Opens the platform audio output in push mode for 16-bit signed little-endian PCM, mono or
 * stereo, and passes its buffer state and a write call through the sound sink interface. open
 * always closes first, checks the device and format, then starts the output and keeps the push
 * device it returns. close stops the output and drops both pointers, so while nothing is open
 * every query returns 0 or stopped and write does nothing.
 */
#include "kernel/sound/CAudioDeviceSink.h"

#include <QAudioOutput>
#include <QCoreApplication>

namespace {

// Looks texts up under the CSoundOutput context, so these messages share their translations with
// that class.
QString tr(const char* text) { return QCoreApplication::translate("CSoundOutput", text); }

QString openFailedText(const QString& devName)
{
  // An empty name means the default device was asked for, which gets its own message.
  if (devName.isEmpty())
    return tr("Fehler beim Öffnen von Standard-Sound-Ausgabe-Gerät.");
  return tr("Fehler beim Öffnen von Sound-Ausgabe-Gerät '%1'.").arg(devName);
}

}  // namespace

CAudioDeviceSink::CAudioDeviceSink() = default;

CAudioDeviceSink::~CAudioDeviceSink() { close(); }

bool CAudioDeviceSink::open(const QAudioDeviceInfo& device, const QString& devName, bool stereo,
                            int sampleRate, int bufferBytes, QString& err)
{
  // Reopening drops any previous output first, so every early return below leaves the sink closed.
  close();
  // A machine without any output device has a null default device; asking it for formats
  // would report an unsupported format instead of the missing device.
  if (device.isNull()) {
    err = openFailedText(devName);
    return false;
  }
  QAudioFormat format;
  format.setChannelCount(stereo ? 2 : 1);
  format.setSampleRate(sampleRate);
  format.setSampleSize(16);
  format.setCodec(QStringLiteral("audio/pcm"));
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  if (!device.isFormatSupported(format)) {
    err = tr("Fehler beim Öffnen von Sound-Ausgabe: Das gewünschte Format (%1, Sample-Rate %2) "
             "wird nicht unterstützt.")
            .arg(stereo ? tr("Stereo") : tr("Mono"))
            .arg(sampleRate);
    return false;
  }
  output = std::make_unique<QAudioOutput>(device, format);
  output->setBufferSize(bufferBytes);
  // start() with no device argument hands back the QIODevice that write() pushes into; that device
  // is owned by the output.
  pushDevice = output->start();
  if (!pushDevice || output->error() != QAudio::NoError) {
    err = openFailedText(devName);
    // Closing here also clears pushDevice, so write() ignores data after a failed open.
    close();
    return false;
  }
  return true;
}

void CAudioDeviceSink::close()
{
  if (output)
    output->stop();
  output.reset();
  // The push device belonged to the output just destroyed, so the pointer must not outlive it.
  pushDevice = nullptr;
}

bool CAudioDeviceSink::isStopped() const
{
  // No output at all counts as stopped.
  return !output || output->state() == QAudio::StoppedState;
}

int CAudioDeviceSink::bufferSize() const { return output ? output->bufferSize() : 0; }

int CAudioDeviceSink::bytesFree() const { return output ? output->bytesFree() : 0; }

int CAudioDeviceSink::periodSize() const { return output ? output->periodSize() : 0; }

void CAudioDeviceSink::write(const char* data, int bytes)
{
  // The count the device accepts is not passed back to the caller.
  if (pushDevice)
    pushDevice->write(data, bytes);
}
