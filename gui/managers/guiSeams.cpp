/*
 * Connects the lower layers to GUI implementations by handing them function pointers and one
 * dialogs object: the error reporter, the two progress-dialog factories, the keyboard-modifier
 * query and the sound-dialog interface. installGuiSeams() registers all of them in one pass, and
 * installSoundDialogs() can also run on its own. Each factory call creates a new dialog.
 */
#include "gui/managers/guiSeams.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "gui/managers/CBackgrWorkGroupDlg.h"
#include "gui/managers/CBackgrWorkProtDlg.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/messageBoxes.h"
#include "kernel/sound/SoundDialogs.h"
#include "mrvHelper/ScoreSound.h"
#include "mrvHelper/ScoreSoundWidgets.h"
#include "platform/mrvtunedialogs/mrvtuneDialogs.h"

namespace {

CBackgrWorkProt* createProtDlg(QWidget* parent, const QString& text)
{
    return new CBackgrWorkProtDlg(parent, text);
}

CBackgrWorkGroup* createGroupDlg(QWidget* parent, const QString& heading)
{
    return new CBackgrWorkGroupDlg(parent, heading);
}

// The sound manager's dialogs are the tune-library front end's own.
class TuneLibraryDialogs : public SoundDialogs
{
public:
    // Each override forwards to the same-named member of the library object it receives, so the
    // dialogs belong to the tune library and this class holds no state.
    bool showSoundConfig(MrvHelper::ScoreSound& library, QWidget* parent, int pages) override
    {
        return library.showSoundConfig(parent, pages);
    }
    bool showSF2Dialog(MrvHelper::ScoreSound& library, QWidget* parent, bool requested, const QString& caption,
                       const QString& hint) override
    {
        return library.showSF2Dialog(parent, requested, caption, hint);
    }
    bool trackSoundMenu(MrvHelper::ScoreSound& library, ScoreSoundSound& sound, QWidget* anchor, bool option1,
                        bool option2) override
    {
        return library.trackSoundMenu(sound, anchor, option1, option2);
    }
    MrvTune::systemTemplateEditor* createSystemTemplateEditor(MrvHelper::ScoreSound& library, QWidget* parent) override
    {
        return library.createSystemTemplateEditor(parent);
    }
};

} // namespace

void installSoundDialogs()
{
    // Static, so the pointer handed to setSoundDialogs stays valid for the rest of the program;
    // repeated calls register the same object again.
    static TuneLibraryDialogs dialogs;
    MrvTune::installDialogs();
    MrvHelper::installScoreSoundWidgets();
    setSoundDialogs(&dialogs);
}

void showFatalErrorBox(const QString& title, const QString& text)
{
    showMsgBoxCrit(nullptr, title, text, QString());
}

void installGuiSeams()
{
    setErrReportHandler(&showFatalErrorBox);
    setBackgrWorkProtDlgFactory(&createProtDlg);
    setBackgrWorkGroupDlgFactory(&createGroupDlg);
    installKeyboardModifierQuery();
    installSoundDialogs();
}
