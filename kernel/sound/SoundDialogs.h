#pragma once
// What the sound manager shows of the tune library: its sound configuration and SoundFont
// dialogs, its sound menu and its staff-template editor. They need Qt Widgets, which the kernel
// never links: the GUI installs an implementation at start (installGuiSeams), as it installs the
// fatal error box and the progress dialogs. Without one (headless tools, the kernel's tests) the
// sound manager shows nothing and answers as it does without a tune library.

class QString;
class QWidget;
struct ScoreSoundSound;

namespace MrvHelper {
class ScoreSound;
}
namespace MrvTune {
class systemTemplateEditor;
}

class SoundDialogs
{
public:
    virtual ~SoundDialogs() = default;

    // Each one acts on the manager's front end of the tune library, with the arguments the
    // sound manager was given.
    virtual bool showSoundConfig(MrvHelper::ScoreSound& library, QWidget* parent, int pages) = 0;
    virtual bool showSF2Dialog(MrvHelper::ScoreSound& library, QWidget* parent, bool requested, const QString& caption,
                               const QString& hint) = 0;
    virtual bool trackSoundMenu(MrvHelper::ScoreSound& library, ScoreSoundSound& sound, QWidget* anchor, bool option1,
                                bool option2) = 0;
    virtual MrvTune::systemTemplateEditor* createSystemTemplateEditor(MrvHelper::ScoreSound& library,
                                                                      QWidget* parent) = 0;
};

// Program-wide; the caller keeps the object alive while it is installed. Null removes it.
void setSoundDialogs(SoundDialogs* dialogs);
SoundDialogs* soundDialogs();
