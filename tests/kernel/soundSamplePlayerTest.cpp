// Note samples, their step maps and the players that switch the differences between samples
// on and off through the tune-library front end (observed through a recording stand-in for
// the library's tone entries).

#include "kernel/sound/CAsyncSoundSamplePlayer.h"
#include "kernel/sound/CSoundSampleMap.h"
#include "kernel/sound/CSoundSamplePlayer.h"

#include "mrvHelper/ScoreSound.h"
#include "music/CTempoMap.h"
#include "platform/mrvtune/mrvtuneRecords.h"
#include "sysTools.h"

#include "kernelTestApp.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

CSoundSampleNote note(int pitch, int identity, int velocity = 80)
{
  CSoundSampleNote n;
  n.pitch = uint8_t(pitch);
  n.identity = identity;
  n.velocity = uint8_t(velocity);
  return n;
}

CSoundSample sample(std::vector<CSoundSampleNote> notes)
{
  CSoundSample s;
  s.notes = std::move(notes);
  return s;
}

// ---- a recording stand-in for the tone entries of the library -------------------------------

struct ToneLog
{
  std::mutex mutex;
  QStringList calls;  // "on v:p:vel" per tone of one call, joined by " ", or "off h h ..."
  int nextHandle = 100;

  QStringList get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  void clear()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
  }
} tones;

void f_tonesOn(int32_t count, MrvTune::mrvtuneToneEvent* first, int32_t, int32_t)
{
  const std::lock_guard<std::mutex> lock(tones.mutex);
  QStringList call{"on"};
  for (int i = 0; i < count; ++i) {
    MrvTune::mrvtuneToneEvent& e = first[i];
    call << QString("%1:%2:%3").arg(e.voice).arg(e.pitch).arg(e.velocity);
    e.velocity = int16_t(tones.nextHandle++);
  }
  tones.calls << call.join(' ');
}

void f_tonesOff(int32_t count, const int16_t* handles)
{
  const std::lock_guard<std::mutex> lock(tones.mutex);
  QStringList call{"off"};
  for (int i = 0; i < count; ++i)
    call << QString::number(handles[i]);
  tones.calls << call.join(' ');
}

void* toneSymbol(const QString& name)
{
  static const QMap<QString, void*> table = {
    {"C83", reinterpret_cast<void*>(&f_tonesOn)},
    {"C23", reinterpret_cast<void*>(&f_tonesOff)},
  };
  return table.value(name, nullptr);
}

// Note signals as "+v:p" and "-v:p", in the order they came (from any thread).
struct NoteLog
{
  template <class Player>
  void listen(Player& player)
  {
    QObject::connect(&player, &Player::si_noteOn, &player,
                     [this](int v, int p, int, int, double) { add(QString("+%1:%2").arg(v).arg(p)); },
                     Qt::DirectConnection);
    QObject::connect(&player, &Player::si_noteOff, &player,
                     [this](int v, int p) { add(QString("-%1:%2").arg(v).arg(p)); },
                     Qt::DirectConnection);
  }
  void add(const QString& s)
  {
    const std::lock_guard<std::mutex> lock(mutex);
    entries << s;
  }
  QStringList get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }
  std::mutex mutex;
  QStringList entries;
};

class NotePlayer : public KernelAppTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(sound.initWithEntries(&toneSymbol, false));
    tones.clear();
    tones.nextHandle = 100;
  }

  MrvHelper::ScoreSound sound{"de"};
};


}  // namespace

// ---- samples and maps -------------------------------------------------------------------------

TEST(SoundSampleMap, StepsKeepTheirInvariants)
{
  CSoundSampleMap map;
  const CSoundSample a = sample({note(60, 1)});
  const CSoundSample b = sample({note(60, 1), note(64, 2), note(67, 3)});
  map.addSample(1.0, a);
  map.addSample(0.5, b);  // before the last entry: ignored
  map.addSample(2.0, a);  // the last entry's sample again: ignored
  map.addSample(2.0, b);
  map.addSample(2.0, a);  // equal to the entry before again: the last entry goes
  map.addSample(3.0, CSoundSample());
  ASSERT_EQ(map.getNumEntries(), 3);
  EXPECT_DOUBLE_EQ(map.getRhythmDur(), 3.0);
  EXPECT_EQ(map.getChordDepth(), 1);

  const struct
  {
    double t;
    CSoundSample expected;
  } cases[] = {
    {-5.0, CSoundSample()},
    {std::nan(""), CSoundSample()},
    {0.99, CSoundSample()},
    {1.0, a},
    {2.5, a},
    {3.0, CSoundSample()},
    {1e9, CSoundSample()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    CSoundSample got = b;
    map.getSample(c.t, got);
    EXPECT_EQ(got, c.expected);
  }
  map.clear();
  EXPECT_EQ(map.getNumEntries(), 1);
  EXPECT_DOUBLE_EQ(map.getEntryRhythmT(0), 0.0);
}

TEST(SoundSampleMap, TransposeStaysInTheMidiRangeByOctaves)
{
  CSoundSample s = sample({note(125, 1), note(2, 2), note(60, 3)});
  s.transpose(5);
  std::vector<int> pitches;
  s.getNoteVec(pitches);
  EXPECT_EQ(pitches, (std::vector<int>{118, 7, 65}));
  s.transpose(-12);
  s.getNoteVec(pitches);
  EXPECT_EQ(pitches, (std::vector<int>{106, 7, 53}));

  std::vector<int> velocities, identities;
  sample({note(64, 9, 99)}).getComplNoteVec(velocities, identities);
  ASSERT_EQ(velocities.size(), 128u);
  EXPECT_EQ(velocities[64], 99);
  EXPECT_EQ(identities[64], 9);
  EXPECT_EQ(std::count(velocities.begin(), velocities.end(), 0), 127);
}

// ---- sample player ----------------------------------------------------------------------------

TEST_F(NotePlayer, SwitchesOnlyTheDifferencesBetweenSamples)
{
  CSoundSamplePlayer player;
  NoteLog notes;
  notes.listen(player);

  // Without the front end nothing happens.
  player.setCurrSample(1, sample({note(60, 1)}));
  CSoundSample current;
  player.getCurrSample(1, current);
  EXPECT_EQ(current, CSoundSample());
  EXPECT_TRUE(notes.get().isEmpty());

  player.setScoreSound(&sound);
  player.setCurrSample(1, sample({note(60, 1), note(64, 2)}));
  EXPECT_EQ(tones.get(), QStringList{"on 1:60:80 1:64:80"});
  EXPECT_EQ(notes.get(), (QStringList{"+1:60", "+1:64"}));

  // The same sample again: no tone call, no signal.
  tones.clear();
  player.setCurrSample(1, sample({note(60, 1), note(64, 2)}));
  EXPECT_TRUE(tones.get().isEmpty());
  EXPECT_EQ(notes.get().size(), 2);

  // 60 with a new identity restarts, 64 with another velocity goes on, 64's neighbour ends.
  tones.clear();
  player.setCurrSample(1, sample({note(60, 5), note(64, 2, 30)}));
  EXPECT_EQ(tones.get(), (QStringList{"off 100", "on 1:60:80"}));
  EXPECT_EQ(notes.get().mid(2), (QStringList{"-1:60", "+1:60"}));

  // Two voices in one call: one off call and one on call; the handles of the tones
  // switched on are those switched off later.
  tones.clear();
  player.setCurrSamples({1, -1, 2}, {CSoundSample(), sample({note(50, 1)}), sample({note(40, 1)})});
  EXPECT_EQ(tones.get(), (QStringList{"off 102 101", "on 2:40:80"}));
  EXPECT_EQ(notes.get().mid(4), (QStringList{"-1:60", "-1:64", "+2:40"}));
}

TEST_F(NotePlayer, ResetEndsTheVoicesInAscendingOrder)
{
  CSoundSamplePlayer player;
  player.setScoreSound(&sound);
  NoteLog notes;
  notes.listen(player);
  player.setCurrSample(7, sample({note(70, 1)}));
  player.setCurrSample(3, sample({note(30, 1), note(33, 2)}));
  tones.clear();
  player.resetAllVoices();
  EXPECT_EQ(tones.get(), (QStringList{"off 101 102", "off 100"}));
  EXPECT_EQ(notes.get().mid(3), (QStringList{"-3:30", "-3:33", "-7:70"}));
}

// ---- asynchronous player ----------------------------------------------------------------------

namespace {

// Fills a request's sample with one note per voice: pitch 40 + voice, identity from the
// rhythm time's whole notes.
void fillNotes(void*, int voice, int, double rhythmT, CSoundSample& s)
{
  s = sample({note(40 + voice, int(rhythmT))});
}

struct PositionLog
{
  explicit PositionLog(CAsyncSoundSamplePlayer& player)
  {
    QObject::connect(&player, &CAsyncSoundSamplePlayer::si_playPos, &player,
                     [this](double t) { add(t); }, Qt::DirectConnection);
    QObject::connect(&player, &CAsyncSoundSamplePlayer::si_finished, &player,
                     [this] { add(FINISHED); }, Qt::DirectConnection);
  }
  void add(double t)
  {
    const std::lock_guard<std::mutex> lock(mutex);
    entries.push_back(t);
  }
  std::vector<double> get()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }
  static constexpr double FINISHED = -1.0;
  std::mutex mutex;
  std::vector<double> entries;
};

}  // namespace

TEST_F(NotePlayer, RequestsPlayThroughTheCallbackAndStopSilencesEveryNote)
{
  CAsyncSoundSamplePlayer player;
  player.setScoreSound(&sound);
  NoteLog notes;
  notes.listen(player);

  player.playSample(-1, sample({note(60, 1)}), 0, 0, 0.0, 0.0);
  EXPECT_FALSE(player.isRunning());

  // Without a callback the sample is played as given.
  player.playSample(2, sample({note(60, 1)}), 0, 0, 0.0, 0.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return notes.get().size() == 1; }, 20000));
  EXPECT_EQ(tones.get().last(), "on 2:60:80");

  player.setModificationCallback(nullptr, &fillNotes);
  player.playSample(2, CSoundSample(), getTickSecs(), 0, 3.0, 0.0);
  player.playSample(5, CSoundSample(), getTickSecs(), 0, 3.0, 0.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return notes.get().size() == 4; }, 20000));
  EXPECT_EQ(notes.get(), (QStringList{"+2:60", "-2:60", "+2:42", "+5:45"}));

  // A long signal delay: stop still emits every note signal before it returns.
  player.playSample(5, CSoundSample(), 0, 0, 4.0, 1000.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tones.get().size() == 6; }, 20000));
  player.stop();
  EXPECT_FALSE(player.isRunning());
  const QStringList all = notes.get();
  ASSERT_EQ(all.size(), 8);
  EXPECT_EQ(all.mid(4, 2), (QStringList{"-5:45", "+5:45"}));
  EXPECT_EQ(all.mid(6), (QStringList{"-2:42", "-5:45"}));
  EXPECT_EQ(tones.get().mid(4), (QStringList{"off 102", "on 5:45:80", "off 101", "off 103"}));
}

TEST_F(NotePlayer, AutoPlayWithEmptyMapsFinishesOnceAndGoesOn)
{
  CAsyncSoundSamplePlayer player;
  player.setScoreSound(&sound);
  PositionLog positions(player);
  CTempoMap tempo;
  CSoundSampleMap map0, map1;
  player.playAuto(0.0, 1.0, 0.0, -1.0, &tempo, {0, 1}, {&map0, &map1}, getTickSecs(), 0.0, 0.02,
                  0, 0.0);
  ASSERT_TRUE(QTest::qWaitFor(
    [&] {
      const std::vector<double> p = positions.get();
      const auto f = std::find(p.begin(), p.end(), PositionLog::FINISHED);
      return f != p.end() && p.end() - f > 3;  // positions still come after the end
    },
    20000));
  player.stop();
  const std::vector<double> p = positions.get();
  EXPECT_EQ(std::count(p.begin(), p.end(), PositionLog::FINISHED), 1);
  EXPECT_TRUE(tones.get().isEmpty());  // empty maps: silence
}

TEST_F(NotePlayer, AutoPlayPositionWrapsInTheLoopAndWaitsForItsStartTick)
{
  const struct
  {
    double pos, loopStart, loopEnd, startTickFromNow;
    double lo, hi;  // where the first reported position must lie
  } cases[] = {
    {25.0, 10.0, 20.0, 0.0, 15.0, 16.0},
    {25.0, 10.0, -1.0, 0.0, 25.0, 26.0},
    {25.0, 30.0, 20.0, 0.0, 25.0, 26.0},
    // A start tick in the future holds the start position.
    {3.0, 0.0, -1.0, 1000.0, 3.0, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loopEnd);
    CAsyncSoundSamplePlayer player;
    player.setScoreSound(&sound);
    PositionLog positions(player);
    CTempoMap tempo;
    CSoundSampleMap map;
    // So slow that the position stays within the range however late the player's thread
    // comes to its first step.
    const double tempoF = 1e-4;
    player.playAuto(c.pos, tempoF, c.loopStart, c.loopEnd, &tempo, {0}, {&map},
                    getTickSecs() + c.startTickFromNow, 0.0, 0.0, 0, 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.get().size() >= 3; }, 20000));
    player.stop();
    const std::vector<double> p = positions.get();
    EXPECT_GE(p[0], c.lo);
    EXPECT_LE(p[0], c.hi);
    for (double t : p) {
      if (c.startTickFromNow > 0 && t != PositionLog::FINISHED) {
        EXPECT_EQ(t, c.pos);
      }
    }
  }
}
