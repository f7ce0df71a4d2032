/*
 * Checks the sound output against a capture sink that records frames instead of playing them, and
 * the device sink on its own. Each test hands the shared sink to CSoundOutput with setSink,
 * configures it with init and opens it with openAndStart. From then on frames reach the sink from
 * another thread until stopAndClose, so tests wait with receives before reading samples. The
 * failure cases check that the error text from the name check or from the sink ends up in
 * getLastError.
 */
#include "kernel/sound/CAudioDeviceSink.h"
#include "kernel/sound/CSoundCaptureSink.h"
#include "kernel/sound/CSoundOutput.h"

#include "kernelTestApp.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The output thread runs an event loop, which wants an application object.
class SoundOutputThread : public KernelAppTest
{
protected:
  // Waits (with a generous limit, not a timing claim) until the sink received `frames`.
  static bool receives(const CSoundCaptureSink& sink, qint64 frames)
  {
    // qWaitFor keeps processing events while it polls, so queued work can run; after 10000 ms it
    // returns false and the ASSERT fails rather than the test hanging.
    return QTest::qWaitFor([&] { return sink.frameCount() >= frames; }, 10000);
  }

  // A fresh sink with 64-frame periods for each test, held by shared pointer so the output and the
  // test can both reach it.
  std::shared_ptr<CSoundCaptureSink> sink = std::make_shared<CSoundCaptureSink>(64);
};


}  // namespace

TEST_F(SoundOutputThread, OpeningFailsWithAMessageAndCanBeRetried)
{
  CSoundOutput out;
  out.setSink(sink);
  out.init("No Such Device 4711", true, 44100, 10.0, 0.2);
  EXPECT_FALSE(out.openAndStart());
  EXPECT_EQ(out.getLastError(),
            "Fehler beim Öffnen von Sound-Ausgabe: 'No Such Device 4711' ist kein gültiges Gerät.");
  EXPECT_FALSE(out.isOpen());
  // An unknown device name is rejected before the sink is asked to open.
  EXPECT_EQ(sink->openCount(), 0);

  out.init("", true, 44100, 10.0, 0.2);
  // Only the next open fails, so the plain retry below succeeds with the same configuration.
  sink->failNextOpen("device busy");
  EXPECT_FALSE(out.openAndStart());
  EXPECT_EQ(out.getLastError(), "device busy");
  EXPECT_FALSE(out.isOpen());

  EXPECT_TRUE(out.openAndStart());
  EXPECT_TRUE(out.isOpen());
  out.stopAndClose();
  EXPECT_FALSE(out.isOpen());
  EXPECT_FALSE(sink->isOpen());
}

TEST_F(SoundOutputThread, SinkBufferHoldsTheLatency)
{
  const struct
  {
    bool stereo;
    int channels;
    int bufferBytes;
  } cases[] = {{true, 2, 4 * 8820}, {false, 1, 2 * 8820}};
  CSoundOutput out;
  out.setSink(sink);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    out.init("", c.stereo, 44100, 10.0, 0.2);
    ASSERT_TRUE(out.openAndStart());
    EXPECT_EQ(sink->bufferSize(), c.bufferBytes);
    EXPECT_EQ(sink->channels(), c.channels);
    EXPECT_EQ(sink->sampleRate(), 44100);
    EXPECT_DOUBLE_EQ(out.getLatTime(), 0.2);
  }
}

TEST_F(SoundOutputThread, ClientsSoundUntilTheOutputCloses)
{
  CSoundOutput out;
  out.setSink(sink);
  out.init("", true, 8000, 2.0, 0.05);
  ASSERT_TRUE(out.openAndStart());
  const int id = out.addRenderClient(
    [](int, std::vector<float>& left, std::vector<float>& right) {
      std::fill(left.begin(), left.end(), 0.5f);
      std::fill(right.begin(), right.end(), -0.25f);
    },
    100);
  ASSERT_TRUE(receives(*sink, 1000));

  EXPECT_TRUE(out.openAndStart());  // already open: no second open
  EXPECT_EQ(sink->openCount(), 1);

  out.stopAndClose();
  EXPECT_FALSE(sink->isOpen());
  EXPECT_EQ(out.getClientInd(id), -1);
  const std::vector<qint16> got = sink->samples();
  for (size_t i = 0; i < got.size(); i += 2) {
    // 0.5 × 32767 = 16383.5 rounds to 16384, and -0.25 × 32767 = -8191.75 rounds to -8192.
    ASSERT_EQ(got[i], 16384) << i;
    ASSERT_EQ(got[i + 1], -8192) << i;
  }
}

TEST_F(SoundOutputThread, PushClientFromAnotherThreadKeepsAheadOfThePlayCursor)
{
  CSoundOutput out;
  out.setSink(sink);
  out.init("", false, 8000, 2.0, 0.05);
  ASSERT_TRUE(out.openAndStart());
  const int id = out.addClient();
  out.enableClient(id, true);
  // 0.05 s of latency at 8000 Hz.
  const int lat = 400;
  std::unique_ptr<QThread> producer(QThread::create([&out, id] {
    const std::vector<float> block(50, 0.125f);
    // The producer writes 50-frame blocks while the output asks for data, and quits once 4000
    // frames are written.
    while (out.getWriteCursor(id) < 4000) {
      while (out.isTimeForNewData(id))
        out.writeBufferData(id, &block, &block);
      QThread::msleep(1);
    }
  }));
  producer->start();
  ASSERT_TRUE(receives(*sink, 2000));
  // One block may be written just before the threshold is reached, so the lead can exceed the
  // latency by up to one 50-frame block.
  EXPECT_LE(out.getWriteCursor(id) - out.getPlayCursor(), lat + 50);
  producer->wait();
  out.stopAndClose();
  for (qint16 x : sink->samples())
    ASSERT_EQ(x, 4096);
}

TEST_F(SoundOutputThread, DestroyingAnOpenOutputClosesItsSink)
{
  {
    CSoundOutput out;
    out.setSink(sink);
    // Opens with the default configuration; the only check is what the destructor does to the
    // sink.
    ASSERT_TRUE(out.openAndStart());
  }
  EXPECT_FALSE(sink->isOpen());
}

TEST(SoundOutputDevice, MissingDeviceIsAMessage)
{
  const struct
  {
    const char* devName;
    const char* message;
  } cases[] = {
    {"", "Fehler beim Öffnen von Standard-Sound-Ausgabe-Gerät."},
    {"Speakers", "Fehler beim Öffnen von Sound-Ausgabe-Gerät 'Speakers'."},
  };
  for (const auto& c : cases) {
    CAudioDeviceSink deviceSink;
    QString err;
    // An empty QAudioDeviceInfo never matches, so the message names either the default device or
    // the given name.
    EXPECT_FALSE(deviceSink.open(QAudioDeviceInfo(), c.devName, true, 44100, 4 * 8820, err));
    EXPECT_EQ(err, c.message);
    EXPECT_TRUE(deviceSink.isStopped());
    deviceSink.write("\0\0\0\0", 4);  // harmless on a sink that is not open
  }
}
