/*
 * Drives the tune library through numbered entries called via TUNE::call. startLibrary opens the
 * library once, sets its options, records the masked sound flags and connects its notifier object.
 * Most other methods return at once with an empty or failed result while `loaded` is false;
 * testInit also leaves a message in lastErr. Sounds are turned into voice records by toVoiceRecord
 * and back by fromVoiceRecord. After each dialog, afterDialog marks a reload as needed and
 * re-reads the flags. Widget questions go through the function pointers stored by
 * setScoreSoundWidgets.
 */
#include "mrvHelper/ScoreSound.h"

#include "platform/mrvtune/mrvtuneObject.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

using namespace MrvTune;

namespace MrvHelper {

namespace {

// Option flags of the library set at start.
constexpr int32_t OPT_ASYNC = 0x2000000;
constexpr int32_t OPT_A = 0x100;
constexpr int32_t OPT_B = 0xA00;
constexpr int32_t OPT_C = 0x1000;

// Flags of the sound menu.
constexpr int32_t MENU_BASE = 0x210000;
constexpr int32_t MENU_OPTION1 = 0x4210000;
constexpr int32_t MENU_OPTION2 = 0x8210000;

// A function-local static exists on first use, whatever the order of static initialisation. Its
// pointers stay null until setScoreSoundWidgets runs.
ScoreSoundWidgets& installedWidgets()
{
    static ScoreSoundWidgets widgets;
    return widgets;
}
} // namespace

// All three pointers are replaced together. A null pointer makes the matching query fall back to
// no window, an empty rectangle or window id 0.
void setScoreSoundWidgets(const ScoreSoundWidgets& widgets)
{
    installedWidgets() = widgets;
}

ScoreSound::ScoreSound(const QString& languageCode)
  : language(languageCode)
  , tune(std::make_unique<TUNE>())
  , chordTimer(new QTimer(this))
{
  // One timeout ends the chord through stopChord.
  chordTimer->setSingleShot(true);
  connect(chordTimer, &QTimer::timeout, this, &ScoreSound::stopChord);
}

ScoreSound::~ScoreSound()
{
  // Runs while the library is still open, because stopChord calls its tone-off and delete-voice
  // entries.
  stopChord();
  if (loaded) {
    if (notifier)
      disconnect(notifier, nullptr, this, nullptr);
    // Drops notifications still queued for this object before the library closes.
    QCoreApplication::removePostedEvents(this);
    tune->CloseDll();
    loaded = false;
  }
}

// Linear, case-sensitive lookup. "DE" or "en" both give LangOther.
Language ScoreSound::languageValue(const QString& code)
{
  static const struct { const char* code; Language value; } table[] = {
    {"de", LangGerman}, {"fi", LangFinnish}, {"us", LangEnglishUS}, {"gb", LangEnglishGB},
    {"nl", LangDutch}, {"pl", LangPolish}, {"fr", LangFrench},
  };
  for (const auto& e : table)
    if (code == QLatin1String(e.code))
      return e.value;
  return LangOther;
}

bool ScoreSound::init(const QStringList& dirs, bool async)
{
  Q_UNUSED(dirs);
  return initWithEntries(TUNE::Resolver(), async);
}

bool ScoreSound::initWithEntries(const TUNE::Resolver& resolve, bool async)
{
  // A second call returns true without reopening, even if `async` differs.
  if (loaded)
    return true;
  return startLibrary(resolve, async);
}

bool ScoreSound::startLibrary(const TUNE::Resolver& resolve, bool async)
{
  asynchronous = async;
  // A nonzero result means failure. loadErr keeps the message so testInit can repeat it later.
  if (tune->OpenDll(languageValue(language), resolve) != 0) {
    lastErr = loadErr = tr("Fehler beim Laden der mrvtune-Bibliothek.");
    return false;
  }
  loaded = true;

  if (asynchronous)
    tune->call<void>(E_SET_OPTIONS, OPT_ASYNC, OPT_ASYNC);
  tune->call<void>(E_SET_OPTIONS, OPT_A, int32_t(0));
  tune->call<void>(E_SET_OPTIONS, OPT_B, int32_t(0));
  tune->call<void>(E_SET_OPTIONS, OPT_C, OPT_C);
  // Masked so that afterDialog compares the same bits.
  flags = tune->call<int32_t>(E_READ_SOUND_FLAGS) & SOUND_FLAG_MASK;
  tune->call<void>(E_SET_TEMPO, -1.0, tempoFactor);

  void* obj = tune->call<void*>(E_NOTIFIER);
  // The notifier entry may answer null or all bits set. Only a real object is connected. If it is
  // not an mrvtuneObject, only Help is forwarded.
  if (isLibraryObject(obj)) {
    notifier = static_cast<QObject*>(obj);
    auto* tuneObject = qobject_cast<mrvtuneObject*>(notifier);
    if (tuneObject)
      connect(tuneObject, &mrvtuneObject::MrvFileChangedQueued, this, &ScoreSound::on_mrvFileChangedQueued,
              Qt::QueuedConnection);
    connect(notifier, SIGNAL(Help(QString)), this, SIGNAL(si_help(QString)));
  }
  return true;
}

bool ScoreSound::isLibraryObject(void* p)
{
  // Rejects null and the all-ones address, e.g. 0xFFFFFFFFFFFFFFFF on a 64-bit build.
  return p && reinterpret_cast<quintptr>(p) != ~quintptr(0);
}

bool ScoreSound::testInit()
{
  if (loaded)
    return true;
  // loadErr is empty when no load has failed, so the generic message is used then.
  lastErr = loadErr.isEmpty() ? tr("Fehler: Die mrvtune-Bibliothek wurde nicht geladen.") : loadErr;
  return false;
}

mrvtunevoiceQ ScoreSound::toVoiceRecord(const ScoreSoundSound& sound)
{
  mrvtunevoiceQ r;
  r.origin = 255;
  // Instrument 130 gives program 2 (130 & 127), with instrumentHigh set to 2 below.
  r.program = sound.percussion ? PERCUSSION_PROGRAM : uint8_t(sound.instrument & 127);
  r.volume = uint8_t(sound.volume & 0xFF);
  // Only the low byte is kept and read as signed: -5 stays -5, while 200 becomes -56.
  r.panorama = int8_t(uint8_t(sound.panorama & 0xFF));
  r.ext.instrument = sound.percussion ? PERCUSSION_INSTRUMENT : sound.instrument;
  if (!sound.percussion && sound.instrument >= 128)
    r.ext.instrumentHigh = uint8_t((sound.instrument - 128) & 0xFF);
  r.ext.device = sound.device;
  r.ext.sample = sound.sample;
  r.ext.genericSound = sound.genericSound;
  // Keeps the low nibble, sets bit 3 and stores the zero-based channel in the high nibble.
  // preferredChannel 3 puts 2 there, giving 0x28 plus the old low nibble.
  if (sound.preferredChannel > 0)
    r.channel = uint8_t((r.channel & 0x0F) | 0x08 | (((sound.preferredChannel - 1) % 16) << 4));
  r.extPtr = &r.ext;
  return r;
}

ScoreSoundSound ScoreSound::fromVoiceRecord(const mrvtunevoiceQ& r)
{
  ScoreSoundSound s;
  s.percussion = r.ext.instrument == PERCUSSION_INSTRUMENT;
  // Volume 200 comes back as 127. Panorama is clamped to -64..63.
  s.instrument = std::clamp(int(r.ext.instrument), 0, 255);  // a copy: the packed field is unaligned
  s.volume = r.volume >= 128 ? 127 : r.volume;
  s.panorama = std::clamp(int(r.panorama), -64, 63);
  s.device = r.ext.device;
  s.sample = r.ext.sample;
  s.genericSound = r.ext.genericSound;
  s.preferredChannel = r.preferredChannel();
  return s;
}

int32_t ScoreSound::createVoice(const ScoreSoundSound& sound, QString* description)
{
  // Cleared first, so any failure leaves the description empty.
  if (description)
    description->clear();
  if (!testInit())
    return -1;
  mrvtunevoiceQ rec = toVoiceRecord(sound);
  // Points extPtr at this record's own ext, whatever the returned copy carried.
  rec.extPtr = &rec.ext;
  const int16_t h = tune->call<int16_t>(E_CREATE_VOICE, &rec);
  if (h < 0) {
    lastErr = tr("Fehler beim Erstellen einer mrvtune-Stimme.");
    return -1;
  }
  if (tune->call<int32_t>(E_LOAD_SOUNDS, h) < 0) {
    // The library tells why (a missing SoundFont, for one); the user needs the reason.
    QString reason;
    tune->call<void>(E_LAST_ERROR, &reason);
    lastErr = tr("Fehler/Abbruch beim Laden der Klänge.");
    if (!reason.isEmpty())
      lastErr += "\n" + reason;
    // The voice is deleted again, so a failed load leaves no handle behind. The caller gets -1
    // with the reason in lastErr.
    tune->call<void>(E_DELETE_VOICE, h);
    return -1;
  }
  if (description) {
    mrvtunevoiceExt out;
    rec.extPtr = &rec.ext;
    tune->call<void>(E_DESCRIBE, static_cast<const mrvtunevoiceExt*>(&rec.ext), &out, DESCRIBE_ONE_TEXT);
    *description = out.device;
  }
  return h;
}

void ScoreSound::deleteVoice(int32_t handle)
{
  // Negative handles and an unloaded library are ignored. Handles are narrowed to 16 bits.
  if (handle < 0 || !loaded)
    return;
  tune->call<void>(E_DELETE_VOICE, int16_t(handle));
}

void ScoreSound::changeVoiceVolPan(int32_t handle, int32_t volume, int32_t panorama)
{
  // Returns without work when both values are KEEP.
  if (handle < 0 || !loaded || (volume == KEEP && panorama == KEEP))
    return;
  mrvtunevoiceQ rec;
  rec.extPtr = &rec.ext;
  // The current record is read first, so a value passed as KEEP keeps its stored setting. A
  // nonzero read result abandons the change.
  if (tune->call<int32_t>(E_READ_VOICE, int16_t(handle), &rec) != 0)
    return;
  if (volume != KEEP)
    rec.volume = uint8_t(std::clamp(volume, 0, 127));
  if (panorama != KEEP)
    rec.panorama = int8_t(std::clamp(panorama, -64, 63));
  rec.extPtr = &rec.ext;
  tune->call<void>(E_WRITE_VOICE, int16_t(handle), static_cast<const mrvtunevoiceQ*>(&rec));
}

QList<int> ScoreSound::toneOn(const QList<ScoreSoundTone>& tones)
{
  QList<int> result;
  // Starts as one -1 per tone, so the result always has the input's length, even when nothing
  // plays.
  for (int i = 0; i < tones.size(); ++i)
    result.append(-1);
  if (tones.isEmpty() || !loaded)
    return result;
  std::vector<mrvtuneToneEvent> events(size_t(tones.size()));
  for (int i = 0; i < tones.size(); ++i) {
    mrvtuneToneEvent& e = events[size_t(i)];
    e.voice = int16_t(tones[i].voice);
    e.pitch = uint8_t(tones[i].pitch);
    // Note-on status.
    e.status = 0x90;
    e.detune = int16_t(tones[i].detune);
    e.velocity = int16_t(tones[i].velocity);
    e.reserved = -1;
  }
  tune->call<void>(E_TONES_ON, int32_t(tones.size()), events.data(), int32_t(sizeof(mrvtuneToneEvent)),
                   int32_t(-1));
  // After the call, each event's velocity field holds the library's answer for that tone. These
  // are the values later passed to toneOff.
  for (int i = 0; i < tones.size(); ++i)
    result[i] = events[size_t(i)].velocity;
  return result;
}

void ScoreSound::toneOff(const QList<int>& toneHandles)
{
  if (toneHandles.isEmpty() || !loaded)
    return;
  std::vector<int16_t> handles;
  for (int h : toneHandles)
    handles.push_back(int16_t(h));
  tune->call<void>(E_TONES_OFF, int32_t(handles.size()), static_cast<const int16_t*>(handles.data()));
}

void ScoreSound::formatScoreSoundSound(const ScoreSoundSound& sound, QString& text1, QString& text2)
{
  // Both texts are cleared, so an unloaded library leaves them empty.
  text1.clear();
  text2.clear();
  if (!loaded)
    return;
  mrvtunevoiceQ rec = toVoiceRecord(sound);
  mrvtunevoiceExt out;
  tune->call<void>(E_DESCRIBE, static_cast<const mrvtunevoiceExt*>(&rec.ext), &out, DESCRIBE_TWO_TEXTS);
  text1 = out.device;
  text2 = out.sample;
}

bool ScoreSound::trackSoundMenu(ScoreSoundSound& sound, QWidget* anchor, bool option1, bool option2)
{
    if (!loaded || !anchor)
        return false;
    const ScoreSoundWidgets& widgets = installedWidgets();
    const QRect rect = widgets.globalRect ? widgets.globalRect(anchor) : QRect();
    QWidget* window = widgets.window ? widgets.window(anchor) : nullptr;
    mrvtunevoiceQ rec = toVoiceRecord(sound);
    rec.extPtr = &rec.ext;
    // option1 takes precedence over option2.
    const int32_t menuFlags = option1 ? MENU_OPTION1 : option2 ? MENU_OPTION2 : MENU_BASE;
    if (!tune->call<bool>(E_SOUND_MENU, window, static_cast<const QRect*>(&rect), menuFlags, &rec.ext))
        return false;
    // The sound changes only when the menu reports a choice.
    sound = fromVoiceRecord(rec);
    return true;
}

bool ScoreSound::showSoundConfig(QWidget* parent, int pages)
{
    if (!testInit())
        return false;
    // Any sounding chord is ended before the dialog opens.
    stopChord();
    const ScoreSoundWidgets& widgets = installedWidgets();
    // Without a parent or an installed nativeWindowId, window 0 is passed. Negative page counts
    // become 0.
    const quintptr window = parent && widgets.nativeWindowId ? widgets.nativeWindowId(parent) : 0;
    tune->call<void>(E_CONFIG_DLG, window, int32_t(1), int32_t(std::max(0, pages)));
    afterDialog();
    return true;
}

bool ScoreSound::showSF2Dialog(QWidget* parent, bool requested, const QString& caption, const QString& hint)
{
    if (!testInit())
        return false;
    stopChord();
    // Empty caption or hint strings are passed as null.
    tune->call<void>(E_SOUNDFONT_DLG, parent, requested ? SF2_DLG_REQUESTED : SF2_DLG_OFFER,
                     hint.isEmpty() ? nullptr : &hint, caption.isEmpty() ? nullptr : &caption);
    afterDialog();
    return true;
}

systemTemplateEditor* ScoreSound::createSystemTemplateEditor(QWidget* parent)
{
    if (!loaded)
        return nullptr;
    // A library without the editor answers all bits set; the voice panel must get null then.
    void* editor = tune->call<void*>(E_CREATE_EDITOR, parent);
    return isLibraryObject(editor) ? static_cast<systemTemplateEditor*>(editor) : nullptr;
}

void ScoreSound::afterDialog()
{
  // The reload signal fires only on the first change to true.
  if (!reload) {
    reload = true;
    emit si_mustReloadChanged(true);
  }
  const int f = tune->call<int32_t>(E_READ_SOUND_FLAGS) & SOUND_FLAG_MASK;
  qDebug() << "ScoreSound::adaptSoundFlags(): m_nSoundFlags" << flags << "nFlags" << f;
  // Flags read after the dialog, e.g. 0x21 against a stored 0x01, are stored and announced. Equal
  // flags emit nothing.
  if (f != flags) {
    flags = f;
    emit si_soundFlagsChanged(f);
  }
}

QString ScoreSound::mrvtuneVersion()
{
  if (!loaded)
    return QString();
  uint32_t v = 0;
  int32_t unused = 0;
  tune->call<void>(E_VERSION, &v, &unused);
  return QString("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

void ScoreSound::setMrvtuneIcons(const QVector<int>& ids, const QVector<QIcon>& icons)
{
  if (!loaded)
    return;
  // Pairs are taken up to the shorter list. Extra ids or icons are skipped.
  for (int i = 0; i < ids.size() && i < icons.size(); ++i)
    tune->call<void>(E_SET_ICON, int32_t(ids[i]), &icons[i]);
}

void ScoreSound::stopChord()
{
  // A no-op unless a chord is playing, so it is safe to call from the destructor and from each
  // dialog.
  if (!chordPlaying)
    return;
  chordTimer->stop();
  chordPlaying = false;
  // Releases every chord tone, deletes the chord's voice and forgets the handles.
  for (int32_t h : qAsConst(chordTones))
    tune->call<void>(E_TONE_OFF, int16_t(h));
  tune->call<void>(E_DELETE_VOICE, chordVoice);
  chordTones.clear();
}

void ScoreSound::on_mrvFileChangedQueued(int, MrvFilePos)
{
  // Position reports belong to score playback, which this program does not use.
}

} // namespace MrvHelper
