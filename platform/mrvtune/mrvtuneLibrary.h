#pragma once
// The tune library's entry table. The library is built into the program: its entry points
// are the functions behind the numbers of mrvtuneRecords.h, found here by number or by their
// exported names "C00" ... "C186".

#include "platform/mrvtune/mrvtuneRecords.h"

#include <QIcon>
#include <QString>

class QRect;
class QWidget;

namespace MrvTune {

class TuneConfig;
class systemTemplateEditor;

// The address of entry `index`, or null for an entry the library does not implement.
void* builtinEntry(int index);
// The same by the entry's name ("C" followed by the number with at least two digits).
void* builtinSymbol(const QString& name);
// The name of entry `index`.
QString entryName(int index);

// The icon the program handed to the library under `id` (E_SET_ICON); null when none.
QIcon programIcon(int id);

// The entries that show a dialog, a menu or an editor widget. They need Qt Widgets, which the
// library's engine never links: its dialog part (platform/mrvtunedialogs) installs them when a
// program with a GUI starts. Until then these entries answer as if the user chose nothing: no
// editor, no new sound, no dialog.
struct DialogEntries
{
  systemTemplateEditor* (*createEditor)(QWidget* parent) = nullptr;
  void (*soundFontDialog)(QWidget* parent, int32_t flags, const QString* hint, const QString* caption) = nullptr;
  void (*configDialog)(quintptr windowId, int32_t pages) = nullptr;
  bool (*soundMenu)(QWidget* window, const QRect* anchor, int32_t flags, mrvtunevoiceExt* ext) = nullptr;
};
void setDialogEntries(const DialogEntries& entries);

// Takes the configuration a dialog accepted and stores it; a running synthesiser with voices
// loads its SoundFont at once.
void applyConfig(const TuneConfig& config);

class TuneSynth;
// The running library's synthesiser (null before E_START and after E_END). Only for the
// library's own dialogs and for tests that look at the sound.
TuneSynth* runningSynth();

} // namespace MrvTune
