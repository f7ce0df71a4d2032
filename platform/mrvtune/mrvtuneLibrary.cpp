/*
 * Implements the tune library's numbered entry points over one process-wide state object holding a
 * FluidSynth engine, the voice records as last written, icons and settings. E_START builds the
 * synthesiser and the notifier, and E_END destroys them under the write side of a read-write lock.
 * Every entry that touches the synthesiser, and render(), holds the read side, so the audio thread
 * never renders from a synthesiser being torn down. Entries are found by number through
 * builtinEntry() or by name through builtinSymbol(). Dialog entries forward to function pointers
 * that the GUI part installs.
 */
#include "platform/mrvtune/mrvtuneLibrary.h"

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/TuneSynth.h"
#include "platform/mrvtune/gmSounds.h"
#include "platform/mrvtune/mrvtuneObject.h"
#include "platform/mrvtune/mrvtuneRender.h"
#include "platform/mrvtune/mrvtuneRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QRect>
#include <QWriteLocker>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace MrvTune {

namespace {

// One byte each for major, minor, patch and build, giving 0x01000000 for 1.0.0.0.
constexpr uint32_t VERSION = (1u << 24) | (0u << 16) | (0u << 8) | 0u;
// Bit of the sound flags: a SoundFont is available.
constexpr int32_t FLAG_SOUNDFONT = 0x01;

// What the library holds between its start and its end. `lifetime` is taken for reading by
// every call that uses the synthesiser and for writing by start and end, so that the audio
// output's thread never renders from a synthesiser that is being destroyed.
struct Library
{
  QReadWriteLock lifetime;
  std::unique_ptr<TuneSynth> synth;
  // A QPointer turns null once the object is deleted, so e_notifier() returns null after E_END.
  QPointer<mrvtuneObject> notifier;
  // The records as the voices were last written, for E_READ_VOICE (strings included).
  QMutex recordsMutex;
  // Keyed by voice handle; guarded by recordsMutex because several threads may read and write
  // voices under the shared lifetime lock.
  QHash<int, mrvtunevoiceQ> records;
  QHash<int, QIcon> icons;
  int16_t language = LangGerman;
  int32_t options = 0;
  double tempoFactor = 1.0;
  QString lastError;
  // Kept outside the synthesiser so that a rate set before E_START is used when the synthesiser is
  // built, and so that renderSampleRate() can read it without taking any lock.
  std::atomic<int> sampleRate{TuneSynth::DEFAULT_SAMPLE_RATE};
  QMutex devicesMutex;
  QStringList devices;
  DialogEntries dialogs;
};

// A function-local static is built on the first call, thread-safely under C++11 rules, so no entry
// depends on static initialisation order.
Library& lib()
{
  static Library l;
  return l;
}

// A program byte of 129 or an instrument of 256 marks percussion. An instrument in 0..127 wins
// over the program byte; otherwise the byte's low 7 bits are used, so byte 129 with instrument -1
// gives percussion with program 1. A channel byte of 0x58 has bit 3 set and gives preferred
// channel (5)+1 = 6.
VoiceSound soundFromRecord(const mrvtunevoiceQ& rec)
{
  VoiceSound s;
  s.percussion = rec.program == PERCUSSION_PROGRAM || rec.ext.instrument == PERCUSSION_INSTRUMENT;
  s.program = (rec.ext.instrument >= 0 && rec.ext.instrument <= 127) ? rec.ext.instrument : (rec.program & 127);
  s.volume = std::min<int>(rec.volume, 127);
  s.panorama = std::clamp<int>(rec.panorama, -64, 63);
  s.preferredChannel = rec.preferredChannel();
  return s;
}

// completeBaseName drops only the last suffix: "/fonts/piano.v2.sf2" gives "piano.v2".
QString soundFontName(TuneSynth* synth)
{
  const QString path = synth ? synth->soundFontPath() : QString();
  return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

// ---- the entries ----------------------------------------------------------------------------

void e_version(uint32_t* version, int32_t* unused)
{
  if (version)
    *version = VERSION;
  if (unused)
    *unused = 0;
}

mrvtuneObject* e_notifier()
{
  return lib().notifier.data();
}

// The shared lock is enough because TuneSynth has its own mutex. The record is stored only after
// the synthesiser accepted the voice, under the same handle.
int16_t e_createVoice(mrvtunevoiceQ* rec)
{
  QReadLocker lock(&lib().lifetime);
  if (!rec || !lib().synth)
    return -1;
  const int h = lib().synth->createVoice(soundFromRecord(*rec));
  if (h < 0) {
    lib().lastError = lib().synth->lastError();
    return -1;
  }
  QMutexLocker recLock(&lib().recordsMutex);
  lib().records.insert(h, *rec);
  return int16_t(h);
}

// The record is removed even when the synthesiser knew no such voice.
void e_deleteVoice(int16_t h)
{
  QReadLocker lock(&lib().lifetime);
  if (!lib().synth)
    return;
  lib().synth->deleteVoice(h);
  QMutexLocker recLock(&lib().recordsMutex);
  lib().records.remove(h);
}

// The stored record is replaced only when the synthesiser accepted the new sound, so E_READ_VOICE
// returns the last accepted record.
void e_writeVoice(int16_t h, const mrvtunevoiceQ* rec)
{
  QReadLocker lock(&lib().lifetime);
  if (!rec || !lib().synth || !lib().synth->setVoiceSound(h, soundFromRecord(*rec)))
    return;
  QMutexLocker recLock(&lib().recordsMutex);
  lib().records.insert(h, *rec);
}

// Copying through mrvtunevoiceQ::operator= points rec->extPtr at rec's own ext. The call returns
// -1 for a null pointer, an unknown handle, or any handle after E_END cleared the table.
int32_t e_readVoice(int16_t h, mrvtunevoiceQ* rec)
{
  QReadLocker lock(&lib().lifetime);
  QMutexLocker recLock(&lib().recordsMutex);
  const auto it = lib().records.constFind(h);
  if (!rec || it == lib().records.constEnd())
    return -1;
  *rec = *it;
  return 0;
}

void e_toneOff(int16_t tone)
{
  QReadLocker lock(&lib().lifetime);
  if (lib().synth)
    lib().synth->toneOff(tone);
}

// A count of zero or less switches nothing off.
void e_tonesOff(int32_t count, const int16_t* tones)
{
  QReadLocker lock(&lib().lifetime);
  if (!lib().synth || !tones)
    return;
  for (int32_t i = 0; i < count; ++i)
    lib().synth->toneOff(tones[i]);
}

// Records are stepped by the caller's recordSize, which may exceed the 12-byte struct: with size
// 16, record 2 starts 32 bytes in. The ptrdiff_t cast keeps the product from overflowing int32.
// Velocity is read as an argument before the resulting handle, or -1 when the library is not
// running, overwrites it.
void e_tonesOn(int32_t count, mrvtuneToneEvent* first, int32_t recordSize, int32_t)
{
  QReadLocker lock(&lib().lifetime);
  if (!first || recordSize < int32_t(sizeof(mrvtuneToneEvent)))
    return;
  auto* bytes = reinterpret_cast<char*>(first);
  for (int32_t i = 0; i < count; ++i) {
    auto* ev = reinterpret_cast<mrvtuneToneEvent*>(bytes + std::ptrdiff_t(i) * recordSize);
    const int tone = lib().synth ? lib().synth->toneOn(ev->voice, ev->pitch, ev->velocity, ev->detune) : -1;
    ev->velocity = int16_t(tone);
  }
}

systemTemplateEditor* e_createEditor(QWidget* parent)
{
  return lib().dialogs.createEditor ? lib().dialogs.createEditor(parent) : nullptr;
}

// Only checks whether the configured SoundFont can be found; it does not depend on whether the
// library is running.
int32_t e_soundFlags()
{
  return findSoundFont(TuneConfig::current().soundFont).isEmpty() ? 0 : FLAG_SOUNDFONT;
}

void e_soundFontDialog(QWidget* parent, int32_t flags, const QString* hint, const QString* caption)
{
  if (lib().dialogs.soundFontDialog)
    lib().dialogs.soundFontDialog(parent, flags, hint, caption);
}

// Accepted and ignored; this library plays no scores.
void e_stopScore(int32_t) {}

void e_configDialog(quintptr windowId, int32_t, int32_t pages)
{
  if (lib().dialogs.configDialog)
    lib().dialogs.configDialog(windowId, pages);
}

// Only the bits in mask change: options 0101, mask 0011 and values 0010 give (0100) | (0010) =
// 0110.
void e_setOptions(int32_t mask, int32_t values)
{
  lib().options = (lib().options & ~mask) | (values & mask);
}

void e_setTempo(double, double tempoFactor)
{
  lib().tempoFactor = tempoFactor;
}

// The write lock waits for every reader, render() included. A second start leaves the running
// synthesiser alone. Registering MrvFilePos by name lets queued signals carry it across threads.
void e_start()
{
  QWriteLocker lock(&lib().lifetime);
  if (lib().synth)
    return;
  qRegisterMetaType<MrvTune::MrvFilePos>("MrvTune::MrvFilePos");
  lib().synth = std::make_unique<TuneSynth>(lib().sampleRate.load());
  lib().notifier = new mrvtuneObject;
}

// Resetting a null pointer and deleting null are both harmless, so a second end does nothing.
// Icons, options and the stored rate survive for the next start.
void e_end()
{
  QWriteLocker lock(&lib().lifetime);
  lib().synth.reset();
  delete lib().notifier.data();
  QMutexLocker recLock(&lib().recordsMutex);
  lib().records.clear();
}

bool e_soundMenu(QWidget* window, const QRect* anchor, int32_t flags, mrvtunevoiceExt* ext)
{
  return ext && lib().dialogs.soundMenu && lib().dialogs.soundMenu(window, anchor, flags, ext);
}

void e_setLanguage(int16_t language)
{
  lib().language = language;
}

// The handle only has to name a live voice; the SoundFont loaded is the configured one and applies
// to all voices.
int32_t e_loadSounds(int16_t h)
{
  QReadLocker lock(&lib().lifetime);
  if (!lib().synth || lib().synth->voiceChannel(h) < 0)
    return -1;
  if (!lib().synth->loadConfiguredSoundFont()) {
    lib().lastError = lib().synth->lastError();
    return -1;
  }
  return 0;
}

// With DESCRIBE_ONE_TEXT only device is written, naming the synthesiser and its SoundFont. Any
// other selector fills device with the program name and sample with its group.
void e_describe(const mrvtunevoiceExt* in, mrvtunevoiceExt* out, int32_t selector)
{
  if (!in || !out)
    return;
  if (selector == DESCRIBE_ONE_TEXT) {
    // The voice's output: the synthesiser with its SoundFont.
    QReadLocker lock(&lib().lifetime);
    const QString font = soundFontName(lib().synth.get());
    out->device = font.isEmpty() ? QStringLiteral("FluidSynth") : QString("FluidSynth (%1)").arg(font);
    return;
  }
  const bool percussion = in->instrument == PERCUSSION_INSTRUMENT;
  // Instrument 73 gives program 73, named "Flute", in group 9; instrument -1 falls to 0.
  // Percussion's 256 clamps to 127 but is then named as the drum kit.
  const int program = std::clamp(int(in->instrument), 0, 127);  // a copy: the packed field is unaligned
  out->device = percussion ? gmPercussionName() : gmProgramName(program);
  out->sample = gmSoundGroupName(program, percussion);
}

// A new icon under an existing id replaces the old one.
void e_setIcon(int32_t id, const QIcon* icon)
{
  if (icon)
    lib().icons.insert(id, *icon);
}

void e_lastError(QString* text)
{
  if (text)
    *text = lib().lastError;
}

struct EntryAddress
{
  int index;
  void* address;
};

template <typename F>
void* addressOf(F* f)
{
  return reinterpret_cast<void*>(f);
}

} // namespace

// A linear search over 24 pairs; any number not listed, though below ENTRY_COUNT, gives null.
void* builtinEntry(int index)
{
  // Made on the first call rather than at program start, so that a program linking the engine
  // without starting it keeps none of the entries (the addresses are no constant expressions).
  static const EntryAddress ENTRIES[] = {
    {E_VERSION, addressOf(e_version)},
    {E_NOTIFIER, addressOf(e_notifier)},
    {E_CREATE_VOICE, addressOf(e_createVoice)},
    {E_DELETE_VOICE, addressOf(e_deleteVoice)},
    {E_WRITE_VOICE, addressOf(e_writeVoice)},
    {E_READ_VOICE, addressOf(e_readVoice)},
    {E_TONE_OFF, addressOf(e_toneOff)},
    {E_TONES_OFF, addressOf(e_tonesOff)},
    {E_CREATE_EDITOR, addressOf(e_createEditor)},
    {E_READ_SOUND_FLAGS, addressOf(e_soundFlags)},
    {E_SOUNDFONT_DLG, addressOf(e_soundFontDialog)},
    {E_STOP_SCORE, addressOf(e_stopScore)},
    {E_TONES_ON, addressOf(e_tonesOn)},
    {E_CONFIG_DLG, addressOf(e_configDialog)},
    {E_SET_OPTIONS, addressOf(e_setOptions)},
    {E_SET_TEMPO, addressOf(e_setTempo)},
    {E_START, addressOf(e_start)},
    {E_END, addressOf(e_end)},
    {E_SOUND_MENU, addressOf(e_soundMenu)},
    {E_SET_LANGUAGE, addressOf(e_setLanguage)},
    {E_LOAD_SOUNDS, addressOf(e_loadSounds)},
    {E_DESCRIBE, addressOf(e_describe)},
    {E_SET_ICON, addressOf(e_setIcon)},
    {E_LAST_ERROR, addressOf(e_lastError)},
  };
  for (const EntryAddress& e : ENTRIES)
    if (e.index == index)
      return e.address;
  return nullptr;
}

// At least two digits: 5 gives "C05", 186 gives "C186".
QString entryName(int index)
{
  return QString::asprintf("C%02i", index);
}

void* builtinSymbol(const QString& name)
{
  bool ok = false;
  const int index = name.startsWith('C') ? name.mid(1).toInt(&ok) : -1;
  // Rebuilding the name and comparing it rejects spellings that toInt() accepts but that are not
  // the exported form, such as "C5", "C005" or "C+5".
  if (!ok || index < 0 || index >= ENTRY_COUNT || entryName(index) != name)
    return nullptr;
  return builtinEntry(index);
}

void setDialogEntries(const DialogEntries& entries)
{
  lib().dialogs = entries;
}

// The configuration is stored even when the library is not running. The SoundFont is reloaded only
// when voices exist to use it.
void applyConfig(const TuneConfig& config)
{
  TuneConfig::setCurrent(config);
  QReadLocker lock(&lib().lifetime);
  if (lib().synth && lib().synth->voiceCount() > 0)
    lib().synth->loadConfiguredSoundFont();
}

// QHash::value gives a null QIcon for an unknown id.
QIcon programIcon(int id)
{
  return lib().icons.value(id);
}

TuneSynth* runningSynth()
{
  return lib().synth.get();
}

// ---- render interface -------------------------------------------------------------------------

void setRenderSampleRate(int sampleRate)
{
  // The rate is stored before the lock so that a later E_START uses it. A running synthesiser
  // rebuilds at once, ending its sounding tones.
  sampleRate = std::max(1, sampleRate);
  lib().sampleRate = sampleRate;
  QReadLocker lock(&lib().lifetime);
  if (lib().synth)
    lib().synth->setSampleRate(sampleRate);
}

int renderSampleRate()
{
  return lib().sampleRate;
}

bool renderRunning()
{
  QReadLocker lock(&lib().lifetime);
  return lib().synth != nullptr;
}

// Without a synthesiser the block is overwritten with silence: 256 frames clear 512 floats.
void render(float* interleavedStereo, int frames)
{
  if (!interleavedStereo || frames <= 0)
    return;
  QReadLocker lock(&lib().lifetime);
  if (lib().synth)
    lib().synth->render(interleavedStereo, frames);
  else
    std::memset(interleavedStereo, 0, sizeof(float) * 2 * size_t(frames));
}

QString renderOutputDevice()
{
  return TuneConfig::current().outputDevice;
}

int renderLatencyMs()
{
  return TuneConfig::current().latencyMs;
}

// The list has its own mutex because the audio side sets it while the configuration dialog reads
// it.
void setOutputDeviceNames(const QStringList& names)
{
  QMutexLocker lock(&lib().devicesMutex);
  lib().devices = names;
}

QStringList outputDeviceNames()
{
  QMutexLocker lock(&lib().devicesMutex);
  return lib().devices;
}

} // namespace MrvTune
