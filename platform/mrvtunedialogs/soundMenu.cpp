/*
 * Builds a sound-choice menu with one sub-menu per General MIDI group, holding numbered, checkable
 * program actions, followed by a separator and a drum-kit action, and checks the current sound.
 */
#include "platform/mrvtunedialogs/soundMenu.h"

#include "platform/mrvtune/gmSounds.h"

#include <QMenu>

namespace MrvTune {

QMenu* createSoundMenu(QWidget* parent, int currentProgram, bool currentPercussion)
{
    auto* menu = new QMenu(parent);
    for (int g = 0; g < GM_GROUPS; ++g) {
        QMenu* sub = menu->addMenu(gmGroupName(g));
        for (int p = g * GM_PROGRAMS_PER_GROUP; p < (g + 1) * GM_PROGRAMS_PER_GROUP; ++p) {
            QAction* a = sub->addAction(QString("%1  %2").arg(p + 1).arg(gmProgramName(p)));
            a->setData(p);
            a->setCheckable(true);
            // A program is checked only when the voice is not percussion, so at most one action in
            // the whole menu ends up checked.
            a->setChecked(!currentPercussion && p == currentProgram);
        }
    }
    menu->addSeparator();
    QAction* drums = menu->addAction(gmPercussionName());
    drums->setData(GM_PERCUSSION_ENTRY);
    drums->setCheckable(true);
    drums->setChecked(currentPercussion);
    return menu;
}

} // namespace MrvTune
