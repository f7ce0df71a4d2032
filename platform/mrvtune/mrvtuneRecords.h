#pragma once
// The records and numbers that the tune library exchanges with its callers through its entry
// table. The records are byte-packed, little-endian, and passed by address.

#include <QString>
#include <QVector>
#include <cstdint>
#include <cstring>
#include <new>

namespace MrvTune {

// Language number handed to the library when it starts.
enum Language : int16_t {
  LangGerman = 1,
  LangFinnish = 3,
  LangEnglishUS = 5,
  LangEnglishGB = 6,
  LangDutch = 7,
  LangPolish = 9,
  LangOther = 10,
  LangFrench = 11,
};

// Number of entries in the table and the entries the library implements.
constexpr int ENTRY_COUNT = 187;
enum Entry : int {
  E_VERSION = 0,          // (uint32* version, int32* unused) -> void
  E_NOTIFIER = 1,         // () -> mrvtuneObject*
  E_CREATE_VOICE = 14,    // (mrvtunevoiceQ*) -> int16 handle, negative on failure
  E_DELETE_VOICE = 15,    // (int16 h) -> void
  E_WRITE_VOICE = 17,     // (int16 h, const mrvtunevoiceQ*) -> void
  E_READ_VOICE = 18,      // (int16 h, mrvtunevoiceQ*) -> int32, 0 on success
  E_TONE_OFF = 22,        // (int16 tone) -> void
  E_TONES_OFF = 23,       // (int32 count, const int16* tones) -> void
  E_CREATE_EDITOR = 51,   // (QWidget* parent) -> systemTemplateEditor*
  E_READ_SOUND_FLAGS = 63,// () -> int32
  E_SOUNDFONT_DLG = 67,   // (QWidget* parent, int32 flags, const QString* hint, const QString* caption) -> void
  E_STOP_SCORE = 80,      // (int32) -> void
  E_TONES_ON = 83,        // (int32 count, mrvtuneToneEvent* first, int32 recordSize, int32) -> void
  E_CONFIG_DLG = 85,      // (quintptr native window id, int32, int32 pages) -> void
  E_SET_OPTIONS = 92,     // (int32 mask, int32 values) -> void
  E_SET_TEMPO = 97,       // (double, double tempo factor) -> void
  E_START = 105,          // () -> void
  E_END = 106,            // () -> void
  E_SOUND_MENU = 108,     // (QWidget* window, const QRect* anchor, int32 flags, mrvtunevoiceExt*) -> bool
  E_SET_LANGUAGE = 112,   // (int16 language) -> void
  E_LOAD_SOUNDS = 119,    // (int16 h) -> int32, negative on failure or cancel
  E_DESCRIBE = 138,       // (const mrvtunevoiceExt* in, mrvtunevoiceExt* out, int32 selector) -> void
  E_SET_ICON = 162,       // (int32 id, const QIcon*) -> void
  E_LAST_ERROR = 186,     // (QString* text) -> void: why the last failing call failed
};

// Selectors of E_DESCRIBE.
constexpr int32_t DESCRIBE_TWO_TEXTS = 0x30000;
constexpr int32_t DESCRIBE_ONE_TEXT = 0x80000;
// Flags of E_SOUNDFONT_DLG: the user asked for the dialog (otherwise it is the offer after start).
constexpr int32_t SF2_DLG_OFFER = 128;
constexpr int32_t SF2_DLG_REQUESTED = 131;
// Program byte of a percussion voice; instrument of a percussion extension.
constexpr uint8_t PERCUSSION_PROGRAM = 129;
constexpr int32_t PERCUSSION_INSTRUMENT = 256;

// A QString inside a byte-packed record. The record keeps its strings at odd offsets, where a
// QString object must not live (it needs pointer alignment), so this holds the string's bytes
// and moves them through an aligned QString for every use. Qt strings may be moved bytewise.
class PackedQString
{
public:
  PackedQString() : PackedQString(QString()) {}
  PackedQString(const QString& s)
  {
    alignas(QString) unsigned char slot[sizeof(QString)];
    new (slot) QString(s);
    std::memcpy(m_bytes, slot, sizeof slot);
  }
  PackedQString(const PackedQString& o) : PackedQString(o.toString()) {}
  ~PackedQString()
  {
    alignas(QString) unsigned char slot[sizeof(QString)];
    std::memcpy(slot, m_bytes, sizeof slot);
    std::launder(reinterpret_cast<QString*>(slot))->~QString();
  }
  PackedQString& operator=(const PackedQString& o) { return *this = o.toString(); }
  PackedQString& operator=(QString s)
  {
    // The old string ends in `s`, which releases it on return.
    alignas(QString) unsigned char slot[sizeof(QString)];
    std::memcpy(slot, m_bytes, sizeof slot);
    std::launder(reinterpret_cast<QString*>(slot))->swap(s);
    std::memcpy(m_bytes, slot, sizeof slot);
    return *this;
  }

  QString toString() const
  {
    // A copy of the held string; the bytes stay its owner.
    alignas(QString) unsigned char slot[sizeof(QString)];
    std::memcpy(slot, m_bytes, sizeof slot);
    return *std::launder(reinterpret_cast<const QString*>(slot));
  }
  operator QString() const { return toString(); }
  void clear() { *this = QString(); }

  friend bool operator==(const PackedQString& a, const QString& b) { return a.toString() == b; }
  friend bool operator!=(const PackedQString& a, const QString& b) { return !(a == b); }

private:
  unsigned char m_bytes[sizeof(QString)];
};

#pragma pack(push, 1)

// Sound of a voice as the library describes it; the tail of mrvtunevoiceQ, also used alone as
// the output of E_DESCRIBE (device: first text, sample: second text).
struct mrvtunevoiceExt
{
  int32_t size = 40;
  int32_t instrument = -1;          // 256 for percussion
  uint8_t fixed[3] = {255, 255, 255};
  uint8_t instrumentHigh = 0;       // instrument - 128 for instruments 128..255
  int32_t reserved = 0;
  PackedQString device;
  PackedQString sample;
  PackedQString genericSound;
};

struct mrvtunevoiceQ
{
  uint8_t origin = 0;               // 255 when built from a sound description
  uint8_t program = 0;              // 129 for percussion, else instrument & 127
  uint8_t volume = 100;             // 0..127
  uint8_t fixedF7 = 0xF7;
  uint8_t zero = 0;
  int8_t panorama = 0;              // -64..63
  uint8_t channel = 0;              // bit 3: preferred channel given; bits 4..7: channel - 1
  mrvtunevoiceExt* extPtr = nullptr; // address of `ext`, set again before every call
  mrvtunevoiceExt ext;

  mrvtunevoiceQ() = default;
  mrvtunevoiceQ(const mrvtunevoiceQ& o) { *this = o; }
  mrvtunevoiceQ& operator=(const mrvtunevoiceQ& o)
  {
    origin = o.origin; program = o.program; volume = o.volume; fixedF7 = o.fixedF7; zero = o.zero;
    panorama = o.panorama; channel = o.channel; ext = o.ext;
    extPtr = &ext; // never point into the record it was copied from
    return *this;
  }

  bool hasPreferredChannel() const { return (channel & 0x08) != 0; }
  int preferredChannel() const { return hasPreferredChannel() ? (channel >> 4) + 1 : 0; }
};

// One tone switched on by E_TONES_ON; the library writes the tone's handle into `velocity`.
struct mrvtuneToneEvent
{
  int16_t voice = 0;
  uint8_t pitch = 0;
  uint8_t status = 0x90;
  int16_t detune = 0;               // thousandths of a semitone
  int16_t velocity = 0;             // in: velocity; out: tone handle, -1 when none sounds
  int32_t reserved = -1;
};

#pragma pack(pop)

static_assert(sizeof(mrvtunevoiceExt) == 40, "voice extension is 40 bytes");
static_assert(sizeof(mrvtunevoiceQ) == 55, "voice record is 55 bytes");
static_assert(sizeof(mrvtuneToneEvent) == 12, "tone event is 12 bytes");

// Position reports of score playback (not produced by this library).
struct MrvFilePos
{
  int kind = 0;
  double time = 0.0;
};

// Ascending staff indexes of the staff-template editor.
using ScoreLayoutSel = QVector<int>;

} // namespace MrvTune
