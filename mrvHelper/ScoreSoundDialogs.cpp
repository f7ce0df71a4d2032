// The parts of the tune-library front end that show a dialog, a menu or make the staff-template
// editor. They need Qt Widgets and so belong to the widget library; the rest of ScoreSound, which
// plays and configures, is in the widget-free services library that the kernel links.

#include "mrvHelper/ScoreSound.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

using namespace MrvTune;

namespace MrvHelper {

namespace {

// Flags of the sound menu.
constexpr int32_t MENU_BASE = 0x210000;
constexpr int32_t MENU_OPTION1 = 0x4210000;
constexpr int32_t MENU_OPTION2 = 0x8210000;

} // namespace

bool ScoreSound::trackSoundMenu(ScoreSoundSound& sound, QWidget* anchor, bool option1, bool option2)
{
    if (!loaded || !anchor)
        return false;
    const QRect rect(anchor->mapToGlobal(QPoint(0, 0)),
                     anchor->mapToGlobal(QPoint(anchor->width() - 1, anchor->height() - 1)));
    mrvtunevoiceQ rec = toVoiceRecord(sound);
    rec.extPtr = &rec.ext;
    const int32_t menuFlags = option1 ? MENU_OPTION1 : option2 ? MENU_OPTION2 : MENU_BASE;
    if (!tune->call<bool>(E_SOUND_MENU, anchor->window(), static_cast<const QRect*>(&rect), menuFlags, &rec.ext))
        return false;
    sound = fromVoiceRecord(rec);
    return true;
}

bool ScoreSound::showSoundConfig(QWidget* parent, int pages)
{
    if (!testInit())
        return false;
    stopChord();
    const quintptr window = parent ? quintptr(parent->winId()) : 0;
    tune->call<void>(E_CONFIG_DLG, window, int32_t(1), int32_t(std::max(0, pages)));
    afterDialog();
    return true;
}

bool ScoreSound::showSF2Dialog(QWidget* parent, bool requested, const QString& caption, const QString& hint)
{
    if (!testInit())
        return false;
    stopChord();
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

} // namespace MrvHelper
