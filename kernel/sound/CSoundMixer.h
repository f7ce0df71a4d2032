#pragma once
// The mixing side of the audio output: one float ring per channel into which clients add
// their samples, and the cycle that turns whole periods of the ring into 16-bit PCM for a
// sound sink. It owns no thread and reads no clock: CSoundOutput runs the cycles on its
// output thread with the tick clock, tests run them one by one with times of their own.
//
// Positions (cursors, counts) are 64-bit sample counts per channel since the last init;
// position p lies at ring index p modulo the ring length. Every method takes the recursive
// mutex, so clients may write from any thread while the cycles run.
//
// Clients
// -------
// A client owns a write cursor and mixes by addition: what several clients write at the
// same positions sounds together, each scaled by its own volume.
//   - Push clients (the resynthesis) run a thread of their own:
//         int id = output.addClient();            // disabled, volume 1
//         ... on the client's thread:
//         while (output.isTimeForNewData(id)) {
//           renderBlock(left, right);             // any block length
//           output.writeBufferData(id, &left, &right);
//         }
//         output.enableClient(id, true);          // once its first data is in
//     Only enabled clients make the output advance; a disabled client's data is mixed in
//     but waits for the enabled ones.
//   - Render clients (a software synthesiser such as the tune library) need no thread:
//         int id = output.addRenderClient(
//             [synth](int frames, std::vector<float>& left, std::vector<float>& right) {
//               synth->render(frames, left.data(), right.data());   // both hold `frames` zeros
//             }, 256);
//     The output thread calls the function, under the mutex, whenever the client is less
//     than the latency ahead of the play cursor, one block of the given frame count at a
//     time. It starts enabled. Remove it (or close the output) before its synthesiser goes.
// A client that falls behind the output continues at the present instead of the past.

#include "kernel/sound/CSoundSink.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CSoundMixer
{
public:
  using RenderFunc = std::function<void(int frames, std::vector<float>& left, std::vector<float>& right)>;

  CSoundMixer();

  // Removes all clients, resets every position and clears the rings. The sample rate is at
  // least 1; the ring holds RND(rate x ringSeconds) samples, at least 1; the latency
  // RND(rate x latSeconds) samples, between 1 and the ring length. Rate and ring are capped
  // so that a damaged configuration cannot demand unbounded memory.
  void init(bool stereo, int sampleRate, double ringSeconds, double latSeconds);

  int addClient();
  int addRenderClient(RenderFunc render, int blockFrames);
  void removeClient(int id);
  void removeAllClients();
  int getClientInd(int id);
  void enableClient(int id, bool on);
  // Negative volumes count as 0.
  void setClientVolume(int id, float volume);
  void setGlobalVolume(float volume);

  // The client's write cursor (for no such client: the count handed to the sink).
  int64_t getWriteCursor(int id);
  // True while the client is less than the latency ahead of the play cursor.
  bool isTimeForNewData(int id);
  // Adds one block at the client's write cursor and advances it. Stereo output takes left
  // into channel 0 and right into channel 1; mono output takes the mean of two different
  // vectors, or the one vector given (also when the same vector comes twice).
  void writeBufferData(int id, const std::vector<float>* left, const std::vector<float>* right);

  // One output cycle: estimates the play cursor from the sink's buffer fill and `now`
  // (seconds), feeds render clients, hands every whole period that the enabled clients have
  // filled to the sink while it has room, clears what it took and moves clients that fell
  // behind up to the present. Does nothing while the sink reports itself stopped.
  void cycle(CSoundSink& sink, double now);

  bool isStereo();
  int getSampleRate();
  int getRingLen();
  int getLatSamples();
  double getLatTime();
  // The sample now being heard: never moves backwards, never beyond what the sink received.
  int64_t getPlayCursor();
  int64_t getWrittenCount();

private:
  struct Client
  {
    int id = 0;
    bool enabled = false;
    float volume = 1.0f;
    int64_t writeCursor = 0;
    RenderFunc render;  // empty for push clients
    int blockFrames = 0;
  };

  Client* findClient(int id);
  int nextClientId() const;
  void addToRing(int channel, int64_t start, const std::vector<float>& a, float factor);
  void addMeanToRing(int64_t start, const std::vector<float>& a, const std::vector<float>& b,
                     float factor);
  void updatePlayCursor(CSoundSink& sink, int frameBytes, double now);
  void feedRenderClients();
  int64_t availableFrames();
  void writePeriod(CSoundSink& sink, int frames);

  // A standard mutex rather than Qt's, so that thread sanitizer runs see the locking.
  std::recursive_mutex mutex;
  bool stereo = true;
  int sampleRate = 1;
  int ringLen = 1;
  int latSamples = 1;
  std::vector<Client> clients;
  float globalVolume = 1.0f;
  int64_t playCursor = 0;
  int64_t writtenCount = 0;
  int64_t lastHwPos = -1;
  double lastHwTick = 0.0;
  std::vector<float> rings[2];
  std::vector<char> pcm;                // conversion buffer, reused per cycle
  std::vector<float> renderLeft, renderRight;
};
