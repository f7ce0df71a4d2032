#include "kernel/sound/CSoundCaptureSink.h"
#include "kernel/sound/CSoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const int RATE = 1000;
const int PERIOD = 4;

qint16 pcm(double x) { return qint16(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)); }

std::vector<float> constant(int n, float x) { return std::vector<float>(size_t(n), x); }

// A mixer of RATE samples per second, a one-second ring and a 20-sample latency, feeding a
// capture sink with periods of PERIOD frames.
class SoundMixerCycle : public ::testing::Test
{
protected:
  void open(bool stereo, int sinkPeriod = PERIOD)
  {
    sink = std::make_unique<CSoundCaptureSink>(sinkPeriod);
    mixer.init(stereo, RATE, 1.0, 0.02);
    QString err;
    ASSERT_TRUE(sink->open(QAudioDeviceInfo(), QString(), stereo, RATE,
                           (stereo ? 4 : 2) * mixer.getLatSamples(), err));
  }
  int enabledClient()
  {
    const int id = mixer.addClient();
    mixer.enableClient(id, true);
    return id;
  }

  CSoundMixer mixer;
  std::unique_ptr<CSoundCaptureSink> sink;
};

}  // namespace

TEST(SoundMixerInit, RingAndLatencyStayWithinTheirBounds)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    int rate;
    double ringSeconds, latSeconds;
    int expectRate, expectRing, expectLat;
  } cases[] = {
    {44100, 10.0, 0.2, 44100, 441000, 8820},
    {0, 10.0, 0.2, 1, 10, 1},          // rate at least 1, latency at least 1
    {-5, 0.0, 0.0, 1, 1, 1},
    {100, 1.0, 5.0, 100, 100, 100},    // latency never beyond the ring
    {100, -3.0, nan, 100, 1, 1},
    // A damaged configuration cannot demand gigabytes of ring.
    {2000000000, 1e12, 1e12, 768000, 768000 * 120, 768000 * 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    CSoundMixer mixer;
    mixer.init(true, c.rate, c.ringSeconds, c.latSeconds);
    EXPECT_EQ(mixer.getSampleRate(), c.expectRate);
    EXPECT_EQ(mixer.getRingLen(), c.expectRing);
    EXPECT_EQ(mixer.getLatSamples(), c.expectLat);
  }
}

TEST(SoundMixerClients, IdentifiersFollowTheLargestAndUnknownIdsAreHarmless)
{
  CSoundMixer mixer;
  EXPECT_EQ(mixer.addClient(), 1);
  for (int i = 0; i < 4; ++i)
    mixer.addClient();
  for (int id : {2, 3, 4})
    mixer.removeClient(id);
  EXPECT_EQ(mixer.getClientInd(5), 1);
  EXPECT_EQ(mixer.addClient(), 6);

  const std::vector<float> block = constant(3, 0.5f);
  mixer.writeBufferData(42, &block, &block);
  mixer.enableClient(42, true);
  EXPECT_EQ(mixer.getClientInd(42), -1);
  EXPECT_FALSE(mixer.isTimeForNewData(42));
  EXPECT_EQ(mixer.getWriteCursor(42), mixer.getWrittenCount());

  mixer.init(true, RATE, 1.0, 0.02);
  EXPECT_EQ(mixer.getClientInd(1), -1);
  EXPECT_EQ(mixer.addClient(), 1);
}

TEST_F(SoundMixerCycle, StereoClientsAddUpWithVolumesAndAreClipped)
{
  open(true);
  const int a = enabledClient();
  const int b = enabledClient();
  mixer.setClientVolume(b, 0.5f);
  mixer.setGlobalVolume(2.0f);
  const std::vector<float> aLeft = {0.1f, 0.3f, -0.2f, 0.6f}, aRight = {0.0f, -0.4f, 0.05f, -0.6f};
  const std::vector<float> bLeft = {0.2f, 0.2f, -0.8f, 0.0f}, bRight = {0.4f, 0.0f, 0.0f, -0.4f};
  mixer.writeBufferData(a, &aLeft, &aRight);
  mixer.writeBufferData(b, &bLeft, &bRight);
  mixer.cycle(*sink, 0.0);

  std::vector<qint16> expected;
  for (size_t i = 0; i < 4; ++i) {
    expected.push_back(pcm(2.0 * (double(aLeft[i]) + 0.5 * bLeft[i])));
    expected.push_back(pcm(2.0 * (double(aRight[i]) + 0.5 * bRight[i])));
  }
  const std::vector<qint16> got = sink->samples();
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1) << i;
  // 2 x (0.6 + 0) and 2 x (-0.2 - 0.4) leave the range: clipped to the full scale.
  EXPECT_EQ(got[6], 32767);
  EXPECT_EQ(got[7], -32767);
}

TEST_F(SoundMixerCycle, MonoAveragesTwoChannelsButNotOneVectorGivenTwice)
{
  open(false);
  const int id = enabledClient();
  const std::vector<float> left = constant(PERIOD, 0.6f), right = constant(PERIOD, 0.2f);
  mixer.writeBufferData(id, &left, &right);    // (0.6 + 0.2) / 2
  mixer.writeBufferData(id, &left, &left);     // 0.6, not halved
  mixer.writeBufferData(id, nullptr, &right);  // 0.2
  mixer.cycle(*sink, 0.0);

  const std::vector<qint16> got = sink->samples();
  ASSERT_EQ(got.size(), size_t(3 * PERIOD));
  EXPECT_EQ(got[0], pcm(0.4f));
  EXPECT_EQ(got[PERIOD], pcm(0.6f));
  EXPECT_EQ(got[2 * PERIOD], pcm(0.2f));
}

TEST_F(SoundMixerCycle, OnlyWholePeriodsOfEnabledClientsAreWritten)
{
  open(true);
  const int on = enabledClient();
  const int off = mixer.addClient();  // disabled: mixed in, but does not drive the output
  const std::vector<float> offData = constant(3 * PERIOD, 0.25f);
  mixer.writeBufferData(off, &offData, &offData);
  const std::vector<float> onData = constant(PERIOD + 2, 0.5f);
  mixer.writeBufferData(on, &onData, &onData);

  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), PERIOD);  // the two frames beyond the period wait
  EXPECT_EQ(sink->samples().front(), pcm(0.75));
  EXPECT_EQ(mixer.getWriteCursor(off), 3 * PERIOD);

  const std::vector<float> more = constant(PERIOD - 2, 0.5f);
  mixer.writeBufferData(on, &more, &more);
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), 2 * PERIOD);
  EXPECT_EQ(sink->samples().back(), pcm(0.75));

  // The disabled client's third period stays unplayed until the enabled one catches up.
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), 2 * PERIOD);

  // Both write nothing more: once the output moves on, a client behind it continues at
  // the present, not in the past.
  const int late = mixer.addClient();
  mixer.enableClient(off, true);
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), 3 * PERIOD);
  EXPECT_EQ(sink->samples().back(), pcm(0.25));
  EXPECT_EQ(mixer.getWriteCursor(on), 3 * PERIOD);
  EXPECT_EQ(mixer.getWriteCursor(late), 3 * PERIOD);
}

TEST_F(SoundMixerCycle, TakenSamplesAreClearedForTheNextLapOfTheRing)
{
  sink = std::make_unique<CSoundCaptureSink>(PERIOD);
  mixer.init(false, RATE, 0.01, 0.01);  // a ring of 10 samples
  QString err;
  ASSERT_TRUE(sink->open(QAudioDeviceInfo(), QString(), false, RATE, 2 * 10, err));
  const int id = enabledClient();
  const std::vector<float> block = constant(PERIOD, 0.1f);
  for (int lap = 0; lap < 10; ++lap) {
    mixer.writeBufferData(id, &block, &block);
    mixer.cycle(*sink, 0.0);
  }
  const std::vector<qint16> got = sink->samples();
  ASSERT_EQ(got.size(), size_t(10 * PERIOD));
  for (qint16 x : got)
    EXPECT_EQ(x, pcm(0.1f));
}

TEST_F(SoundMixerCycle, FullSinkWaitsAndPlayCursorFollowsTheDevice)
{
  open(true);
  sink->setAutoPlay(false);
  const int id = enabledClient();
  const int lat = mixer.getLatSamples();  // 20 frames: the sink buffer holds exactly that
  EXPECT_TRUE(mixer.isTimeForNewData(id));
  const std::vector<float> block = constant(2 * lat, 0.1f);
  mixer.writeBufferData(id, &block, &block);
  EXPECT_FALSE(mixer.isTimeForNewData(id));

  mixer.cycle(*sink, 1.0);
  EXPECT_EQ(mixer.getWrittenCount(), lat);  // no room for more
  EXPECT_EQ(mixer.getPlayCursor(), 0);      // all of it still queued

  sink->playFrames(2 * PERIOD);
  mixer.cycle(*sink, 1.0);
  EXPECT_EQ(mixer.getPlayCursor(), 2 * PERIOD);
  EXPECT_EQ(mixer.getWrittenCount(), lat + 2 * PERIOD);

  // Between changes of the buffer fill the cursor runs on with the clock (RATE per second),
  // but never past what the device received and never backwards.
  mixer.cycle(*sink, 1.005);
  EXPECT_EQ(mixer.getPlayCursor(), 2 * PERIOD + 5);
  mixer.cycle(*sink, 10.0);
  const int64_t heard = mixer.getPlayCursor();
  EXPECT_EQ(heard, mixer.getWrittenCount());
  // The device now reports an earlier position than the clock said: the cursor holds.
  sink->playFrames(PERIOD);
  mixer.cycle(*sink, 10.0);
  EXPECT_EQ(mixer.getPlayCursor(), heard);
  EXPECT_EQ(mixer.getWrittenCount(), heard + PERIOD);
  EXPECT_TRUE(mixer.isTimeForNewData(id));
}

TEST_F(SoundMixerCycle, StoppedOrPeriodlessSinkGetsNothing)
{
  // A sink that reports no period must not make the cycle spin.
  class PeriodlessSink : public CSoundCaptureSink
  {
  public:
    int periodSize() const override { return 0; }
  };
  open(true);
  const int id = enabledClient();
  const std::vector<float> block = constant(2 * PERIOD, 0.1f);
  mixer.writeBufferData(id, &block, &block);

  sink->setStopped(true);
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), 0);
  EXPECT_EQ(mixer.getWrittenCount(), 0);

  PeriodlessSink periodless;
  QString err;
  ASSERT_TRUE(periodless.open(QAudioDeviceInfo(), QString(), true, RATE, 80, err));
  mixer.cycle(periodless, 0.0);
  EXPECT_EQ(periodless.frameCount(), 0);

  sink->setStopped(false);
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->frameCount(), 2 * PERIOD);
}

TEST_F(SoundMixerCycle, NotANumberSoundsAsSilence)
{
  open(false);
  const int id = enabledClient();
  const std::vector<float> block = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY,
                                    0.5f};
  mixer.writeBufferData(id, &block, nullptr);
  mixer.cycle(*sink, 0.0);
  EXPECT_EQ(sink->samples(), (std::vector<qint16>{0, 32767, -32767, pcm(0.5)}));
}

TEST_F(SoundMixerCycle, RenderClientsArePulledUpToTheLatencyAndMixWithPushClients)
{
  open(true);
  int calls = 0;
  const int render = mixer.addRenderClient(
    [&calls](int frames, std::vector<float>& left, std::vector<float>& right) {
      ++calls;
      EXPECT_EQ(left.size(), size_t(frames));
      std::fill(left.begin(), left.end(), 0.25f);
      std::fill(right.begin(), right.end(), -0.25f);
    },
    PERIOD);
  const int push = enabledClient();
  const std::vector<float> block = constant(PERIOD, 0.5f);
  mixer.writeBufferData(push, &block, &block);

  mixer.cycle(*sink, 0.0);
  // Play cursor 0, latency 20 frames: five blocks of 4 frames.
  EXPECT_EQ(calls, mixer.getLatSamples() / PERIOD);
  EXPECT_EQ(mixer.getWriteCursor(render), mixer.getLatSamples());
  const std::vector<qint16> got = sink->samples();
  ASSERT_EQ(got.size(), size_t(2 * mixer.getLatSamples()));
  EXPECT_EQ(got[0], pcm(0.75));
  EXPECT_EQ(got[1], pcm(0.25));
  EXPECT_EQ(got[2 * PERIOD], pcm(0.25));
  EXPECT_EQ(got[2 * PERIOD + 1], pcm(-0.25));

  mixer.removeClient(render);
  mixer.cycle(*sink, 1.0);
  EXPECT_EQ(calls, mixer.getLatSamples() / PERIOD);
}
