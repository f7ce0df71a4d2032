#pragma once
// Front end of the tune library: voices, tones, sound descriptions, the sound menu, the
// sound configuration and SoundFont dialogs, the staff-template editor, icons and version,
// all through the library's entry table. Voices and dialogs are used on the GUI thread,
// toneOn/toneOff on the note player's thread.

#include "mrvHelper/TUNE.h"
#include "score/ScoreSoundSound.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <memory>

class QTimer;
class QWidget;

namespace MrvTune {
class systemTemplateEditor;
}

namespace MrvHelper {

// One tone for toneOn: voice handle, MIDI pitch, velocity and detune in thousandths of a semitone.
struct ScoreSoundTone
{
  int32_t voice = 0;
  int32_t pitch = 0;
  int32_t velocity = 0;
  int32_t detune = 0;
};

// What the front end asks of the widgets it is given: the sound menu opens at its anchor's
// rectangle on the screen, over the anchor's top-level window; the configuration dialog opens over
// its parent's native window. Answering needs Qt Widgets, which this library never links: the
// widget library installs the answers when a program with a GUI starts
// (installScoreSoundWidgets). Until then a widget is treated as a missing one: no window, an
// empty rectangle and no native window.
struct ScoreSoundWidgets
{
    QWidget* (*window)(QWidget* widget) = nullptr;
    // From the widget's point (0, 0) to its point (width - 1, height - 1), both in global coordinates.
    QRect (*globalRect)(QWidget* widget) = nullptr;
    quintptr (*nativeWindowId)(QWidget* widget) = nullptr;
};
void setScoreSoundWidgets(const ScoreSoundWidgets& widgets);

class ScoreSound : public QObject
{
  Q_OBJECT
public:
  // Passed to changeVoiceVolPan for a value that stays as it is.
  static constexpr int32_t KEEP = INT32_MIN;
  static constexpr int32_t SOUND_FLAG_MASK = 0x6F;

  explicit ScoreSound(const QString& language);
  ~ScoreSound() override;

  // Starts the library. The library is built in, so `dirs` (where a loadable one was looked
  // for) is not searched. True at once when the library runs already.
  bool init(const QStringList& dirs, bool asynchronous);
  // The same with the entries taken from `resolve` instead of the built-in library.
  bool initWithEntries(const MrvTune::TUNE::Resolver& resolve, bool asynchronous);
  QString lastError() const { return lastErr; }
  bool testInit();

  int32_t createVoice(const ScoreSoundSound& sound, QString* description);
  void deleteVoice(int32_t handle);
  void changeVoiceVolPan(int32_t handle, int32_t volume, int32_t panorama);
  QList<int> toneOn(const QList<ScoreSoundTone>& tones);
  void toneOff(const QList<int>& toneHandles);

  void formatScoreSoundSound(const ScoreSoundSound& sound, QString& text1, QString& text2);
  // The dialogs, the sound menu and the editor are the library's, behind its dialog entries; a
  // program without a GUI installs none of them, and nothing is shown.
  bool trackSoundMenu(ScoreSoundSound& sound, QWidget* anchor, bool option1, bool option2);
  bool showSoundConfig(QWidget* parent, int pages);
  bool showSF2Dialog(QWidget* parent, bool requested, const QString& caption, const QString& hint);
  MrvTune::systemTemplateEditor* createSystemTemplateEditor(QWidget* parent);
  QString mrvtuneVersion();
  void setMrvtuneIcons(const QVector<int>& ids, const QVector<QIcon>& icons);

  MrvTune::TUNE* mrvtune() { return tune.get(); }
  int soundFlags() const { return flags; }
  bool mustReload() const { return reload; }

  // The library's language number for a language code such as "de".
  static MrvTune::Language languageValue(const QString& code);
  // The voice record of a sound, and the sound of a voice record.
  static MrvTune::mrvtunevoiceQ toVoiceRecord(const ScoreSoundSound& sound);
  static ScoreSoundSound fromVoiceRecord(const MrvTune::mrvtunevoiceQ& record);

signals:
  void si_soundFlagsChanged(int nFlags);
  void si_mustReloadChanged(bool bMustReload);
  void si_help(QString sTarget);

public slots:
  void stopChord();
  void on_mrvFileChangedQueued(int CFN, MrvTune::MrvFilePos pos);

private:
  // Whether an object address from the library is one: a missing entry answers all bits set.
  static bool isLibraryObject(void* p);
  bool startLibrary(const MrvTune::TUNE::Resolver& resolve, bool asynchronous);
  void afterDialog();

  QString language;
  std::unique_ptr<MrvTune::TUNE> tune;
  bool loaded = false;
  bool asynchronous = false;
  QString lastErr;
  QString loadErr;
  bool reload = true;
  int flags = 0;
  double tempoFactor = 1.0;
  bool chordPlaying = false;
  int16_t chordVoice = -1;
  QVector<int32_t> chordTones;
  QTimer* chordTimer = nullptr;
  QObject* notifier = nullptr;
};

} // namespace MrvHelper

Q_DECLARE_METATYPE(MrvHelper::ScoreSoundTone)
