/*
 * Connects the tune library to its dialogs: installDialogs fills a DialogEntries record with four
 * local functions and hands it to setDialogEntries. The library then uses these functions to
 * create the staff-template editor, offer or request a SoundFont, edit the sound configuration and
 * pick a sound from a menu. The dialogs start from the current TuneConfig and pass an accepted
 * result to applyConfig; a cancelled dialog changes nothing.
 */
#include "platform/mrvtunedialogs/mrvtuneDialogs.h"

#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/gmSounds.h"
#include "platform/mrvtune/mrvtuneLibrary.h"
#include "platform/mrvtune/mrvtuneRender.h"
#include "platform/mrvtunedialogs/SoundConfigDialog.h"
#include "platform/mrvtunedialogs/SoundFontDialog.h"
#include "platform/mrvtunedialogs/StaffTemplateView.h"
#include "platform/mrvtunedialogs/soundMenu.h"

#include <QAction>
#include <QMenu>
#include <QRect>
#include <QWidget>

#include <memory>

namespace MrvTune {

namespace {

systemTemplateEditor* createEditor(QWidget* parent)
{
    return new StaffTemplateView(parent);
}

void soundFontDialog(QWidget* parent, int32_t flags, const QString* hint, const QString* caption)
{
    TuneConfig config = TuneConfig::current();
    // The offer after start only speaks up when no SoundFont is installed.
    if (flags != SF2_DLG_REQUESTED && !findSoundFont(config.soundFont).isEmpty())
        return;
    SoundFontDialog dlg(parent, caption ? *caption : QString(), hint ? *hint : QString(), config.soundFont);
    if (dlg.exec() != QDialog::Accepted)
        return;
    config.soundFont = dlg.soundFontFile();
    applyConfig(config);
}

void configDialog(quintptr windowId, int32_t)
{
    // A window id of 0 leaves the dialog without a parent.
    QWidget* parent = windowId ? QWidget::find(WId(windowId)) : nullptr;
    SoundConfigDialog dlg(parent, TuneConfig::current(), outputDeviceNames());
    if (dlg.exec() == QDialog::Accepted)
        applyConfig(dlg.config());
}

bool soundMenu(QWidget* window, const QRect* anchor, int32_t, mrvtunevoiceExt* ext)
{
    const bool percussion = ext->instrument == PERCUSSION_INSTRUMENT;
    // The unique_ptr deletes the menu on every return path.
    std::unique_ptr<QMenu> menu(createSoundMenu(window, ext->instrument, percussion));
    // Without an anchor, the menu opens at the origin.
    const QPoint at = anchor ? anchor->bottomLeft() : QPoint();
    QAction* chosen = menu->exec(at);
    // A dismissed menu returns false and leaves ext unchanged.
    if (!chosen)
        return false;
    const int program = chosen->data().toInt();
    // The percussion entry becomes the percussion instrument; any other entry's data is a program
    // number.
    ext->instrument = program == GM_PERCUSSION_ENTRY ? PERCUSSION_INSTRUMENT : program;
    ext->instrumentHigh = 0;
    // A General MIDI choice replaces a sound of another device or sample set.
    ext->genericSound.clear();
    ext->sample.clear();
    ext->device.clear();
    return true;
}

} // namespace

void installDialogs()
{
    DialogEntries entries;
    entries.createEditor = &createEditor;
    entries.soundFontDialog = &soundFontDialog;
    entries.configDialog = &configDialog;
    entries.soundMenu = &soundMenu;
    setDialogEntries(entries);
}

} // namespace MrvTune
