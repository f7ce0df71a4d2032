/*
 * Clients add scaled floats into one ring per channel at their own write cursors, and each cycle
 * turns whole periods from writtenCount onward into 16-bit little-endian PCM for the sink. The
 * cells it consumes are zeroed, so they can take new data one ring length later. The play cursor
 * is estimated from what the sink still holds plus the clock since that fill last changed. Render
 * clients are filled, and push clients are asked for data, up to the latency ahead of that cursor.
 * A single recursive mutex guards all state, which lets locking methods call each other, as
 * addRenderClient does with addClient and feedRenderClients with writeBufferData.
 */
#include "kernel/sound/CSoundMixer.h"

#include "ERR.h"
#include "numTools.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Bounds for values that come from the configuration or a document: beyond them the rings
// would only cost memory (two rings of this many seconds at this rate).
const int MAX_SAMPLE_RATE = 768000;
const double MAX_RING_SECONDS = 120.0;

// RND of rate x seconds, computed in double and limited to lo .. hi before it becomes int.
int samplesFor(int rate, double seconds, int lo, int hi)
{
  const double x = double(rate) * seconds;
  // Rate 44100 and 0.2 s give 8820; a product that is negative, below lo or NaN gives lo.
  if (!(x >= lo))  // also NaN
    return lo;
  // The cap is applied in double before RND, so a huge product cannot overflow the int.
  return std::min(hi, RND(std::min(x, double(hi))));
}

}  // namespace

CSoundMixer::CSoundMixer() { init(true, 44100, 10.0, 0.2); }

void CSoundMixer::init(bool isStereo, int rate, double ringSeconds, double latSeconds)
{
  const Lock lock(mutex);
  stereo = isStereo;
  // The rate is clamped first so that the ring cap below, RND(rate × 120 s), fits in an int:
  // 768000 × 120 is 92,160,000.
  sampleRate = std::clamp(rate, 1, MAX_SAMPLE_RATE);
  const int maxRing = RND(sampleRate * MAX_RING_SECONDS);
  ringLen = samplesFor(sampleRate, ringSeconds, 1, maxRing);
  // Capped at the ring length, because isTimeForNewData lets clients write up to this far ahead of
  // the play cursor into the same ring.
  latSamples = samplesFor(sampleRate, latSeconds, 1, ringLen);
  clients.clear();
  playCursor = 0;
  writtenCount = 0;
  // -1 matches no sink position, so the first cycle records its position and time.
  lastHwPos = -1;
  lastHwTick = 0.0;
  for (std::vector<float>& ring : rings)
    ring.assign(size_t(ringLen), 0.0f);
}

// ---- Clients ----------------------------------------------------------------------------------

CSoundMixer::Client* CSoundMixer::findClient(int id)
{
  for (Client& c : clients)
    if (c.id == id)
      return &c;
  return nullptr;
}

// Ids start at 1 and are one above the largest in use; with ids 1 and 2, removing 2 makes the next
// id 2 again.
int CSoundMixer::nextClientId() const
{
  int id = 0;
  for (const Client& c : clients)
    id = std::max(id, c.id);
  return id + 1;
}

int CSoundMixer::addClient()
{
  const Lock lock(mutex);
  Client c;
  c.id = nextClientId();
  // A new client starts at the position handed to the sink, not at 0, so its first block follows
  // what was already sent.
  c.writeCursor = writtenCount;
  clients.push_back(c);
  return c.id;
}

int CSoundMixer::addRenderClient(RenderFunc render, int blockFrames)
{
  if (!render || blockFrames < 1)
    ERR("CSoundMixer::addRenderClient - Invalid render function or block size");
  const Lock lock(mutex);
  // The mutex is recursive, so addClient may lock it again; the pointer is used at once, before
  // anything else can grow the vector and move it.
  const int id = addClient();
  Client* c = findClient(id);
  c->render = std::move(render);
  c->blockFrames = blockFrames;
  c->enabled = true;
  return id;
}

void CSoundMixer::removeClient(int id)
{
  const Lock lock(mutex);
  clients.erase(std::remove_if(clients.begin(), clients.end(),
                               [id](const Client& c) { return c.id == id; }),
                clients.end());
}

void CSoundMixer::removeAllClients()
{
  const Lock lock(mutex);
  clients.clear();
}

int CSoundMixer::getClientInd(int id)
{
  const Lock lock(mutex);
  const Client* c = findClient(id);
  // The position in clients, which shifts when an earlier client is removed.
  return c ? int(c - clients.data()) : -1;
}

void CSoundMixer::enableClient(int id, bool on)
{
  const Lock lock(mutex);
  if (Client* c = findClient(id))
    c->enabled = on;
}

void CSoundMixer::setClientVolume(int id, float volume)
{
  const Lock lock(mutex);
  if (Client* c = findClient(id))
    c->volume = std::max(0.0f, volume);
}

void CSoundMixer::setGlobalVolume(float volume)
{
  const Lock lock(mutex);
  globalVolume = std::max(0.0f, volume);
}

int64_t CSoundMixer::getWriteCursor(int id)
{
  const Lock lock(mutex);
  const Client* c = findClient(id);
  return c ? c->writeCursor : writtenCount;
}

bool CSoundMixer::isTimeForNewData(int id)
{
  const Lock lock(mutex);
  const Client* c = findClient(id);
  // Unknown ids never ask for data. Latency 8820, play cursor 1000, write cursor 9000: 8000 <
  // 8820, so one more block is wanted.
  return c && c->writeCursor - playCursor < latSamples;
}

// ---- Mixing -----------------------------------------------------------------------------------

void CSoundMixer::addToRing(int channel, int64_t start, const std::vector<float>& a, float factor)
{
  std::vector<float>& ring = rings[channel];
  // Cursors may lie any distance past the ring; the modulo places the start and the loop wraps at
  // the end.
  size_t idx = size_t(start % ringLen);
  for (float x : a) {
    ring[idx] += x * factor;
    if (++idx == ring.size())
      idx = 0;
  }
}

void CSoundMixer::addMeanToRing(int64_t start, const std::vector<float>& a,
                                const std::vector<float>& b, float factor)
{
  std::vector<float>& ring = rings[0];
  size_t idx = size_t(start % ringLen);
  for (size_t i = 0; i < a.size(); ++i) {
    // Mono from two different vectors takes their mean, scaled by the client's volume.
    ring[idx] += (a[i] + b[i]) * factor * 0.5f;
    if (++idx == ring.size())
      idx = 0;
  }
}

void CSoundMixer::writeBufferData(int id, const std::vector<float>* left,
                                  const std::vector<float>* right)
{
  const Lock lock(mutex);
  Client* c = findClient(id);
  if (!c)
    return;
  if (!left && !right)
    ERR("CSoundMixer::writeBufferData - No data specified");
  if (left && right && left->size() != right->size())
    ERR("CSoundMixer::writeBufferData - Different vector sizes");

  const std::vector<float>& any = left ? *left : *right;
  const float v = c->volume;
  if (stereo) {
    if (left)
      addToRing(0, c->writeCursor, *left, v);
    if (right)
      addToRing(1, c->writeCursor, *right, v);
  } else if (left && right && left != right) {
    addMeanToRing(c->writeCursor, *left, *right, v);
  } else {
    addToRing(0, c->writeCursor, any, v);
  }
  // The cursor advances by the block length whether or not the client is enabled.
  c->writeCursor += int64_t(any.size());
}

// ---- Output cycle -----------------------------------------------------------------------------

void CSoundMixer::cycle(CSoundSink& sink, double now)
{
  const Lock lock(mutex);
  // A stopped sink leaves every cursor where it is.
  if (sink.isStopped())
    return;
  const int frameBytes = stereo ? 4 : 2;
  updatePlayCursor(sink, frameBytes, now);
  // Render clients are fed after the play cursor moves, so they fill up to the latency ahead of
  // the fresh estimate.
  feedRenderClients();

  // A sink without a period (or a broken one) would make the loop below spin forever.
  const int period = sink.periodSize() / frameBytes;
  if (period > 0) {
    // Only whole periods that the furthest enabled client has filled go out, and only while the
    // sink has room for one. With 600 frames available, period 256 and room for 300 frames, one
    // period is written; the room left then falls to 44 frames and the loop ends.
    for (int64_t avail = availableFrames(); avail >= period; avail -= period) {
      if (sink.bytesFree() / frameBytes < period)
        break;
      writePeriod(sink, period);
    }
  }
  // Clients behind writtenCount jump to it, so their next data lands in cells not yet sent instead
  // of ones already handed to the sink.
  for (Client& c : clients)
    c.writeCursor = std::max(c.writeCursor, writtenCount);
}

void CSoundMixer::updatePlayCursor(CSoundSink& sink, int frameBytes, double now)
{
  // What the sink still holds has not been heard yet.
  const int64_t queued = (sink.bufferSize() - sink.bytesFree()) / frameBytes;
  // Clamped to 0..writtenCount in case the sink reports more queued than was written.
  const int64_t hw = std::clamp<int64_t>(writtenCount - queued, 0, writtenCount);
  if (hw != lastHwPos) {
    lastHwPos = hw;
    lastHwTick = now;
  }
  // Between two changes of the buffer fill the cursor advances with the clock.
  const int64_t estimate = lastHwPos + RND64(sampleRate * (now - lastHwTick));
  // The cursor never moves back and never passes what the sink received.
  playCursor = std::min(std::max(playCursor, estimate), writtenCount);
}

void CSoundMixer::feedRenderClients()
{
  // Indexed, with id, block size and function copied out, so no reference into clients is held
  // while the render function runs under the mutex.
  for (size_t i = 0; i < clients.size(); ++i) {
    if (!clients[i].render)
      continue;
    const int id = clients[i].id;
    const size_t frames = size_t(clients[i].blockFrames);
    const RenderFunc render = clients[i].render;
    // Renders block by block until the client is a latency ahead; enabled is not checked here, so
    // a disabled render client still advances.
    while (isTimeForNewData(id)) {
      renderLeft.assign(frames, 0.0f);
      renderRight.assign(frames, 0.0f);
      render(int(frames), renderLeft, renderRight);
      renderLeft.resize(frames);  // whatever the function did to the sizes
      renderRight.resize(frames);
      writeBufferData(id, &renderLeft, &renderRight);
    }
  }
}

int64_t CSoundMixer::availableFrames()
{
  // -1 when no client is enabled gives 0 frames, so the output stands still.
  int64_t maxCursor = -1;
  for (const Client& c : clients)
    if (c.enabled)
      maxCursor = std::max(maxCursor, c.writeCursor);
  return std::max<int64_t>(0, maxCursor - writtenCount);
}

void CSoundMixer::writePeriod(CSoundSink& sink, int frames)
{
  const int channels = stereo ? 2 : 1;
  pcm.resize(size_t(frames) * size_t(channels) * 2);
  char* out = pcm.data();
  for (int i = 0; i < frames; ++i) {
    const size_t idx = size_t((writtenCount + i) % ringLen);
    for (int ch = 0; ch < channels; ++ch) {
      float& sample = rings[ch][idx];
      const float v = sample * globalVolume;
      // NaN becomes silence and values are clipped to ±1 before scaling: 0.25 gives RND(8191.75),
      // that is 8192.
      const float x = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
      qToLittleEndian<qint16>(qint16(RND(x * 32767.0f)), out);
      out += 2;
      // Cleared after reading so that data written one ring length later adds to silence.
      sample = 0.0f;
    }
  }
  sink.write(pcm.data(), int(pcm.size()));
  // Advanced only after the sink has taken the block.
  writtenCount += frames;
}

// ---- Queries ----------------------------------------------------------------------------------

bool CSoundMixer::isStereo()
{
  const Lock lock(mutex);
  return stereo;
}

int CSoundMixer::getSampleRate()
{
  const Lock lock(mutex);
  return sampleRate;
}

int CSoundMixer::getRingLen()
{
  const Lock lock(mutex);
  return ringLen;
}

int CSoundMixer::getLatSamples()
{
  const Lock lock(mutex);
  return latSamples;
}

double CSoundMixer::getLatTime()
{
  const Lock lock(mutex);
  return double(latSamples) / sampleRate;
}

int64_t CSoundMixer::getPlayCursor()
{
  const Lock lock(mutex);
  return playCursor;
}

int64_t CSoundMixer::getWrittenCount()
{
  const Lock lock(mutex);
  return writtenCount;
}
