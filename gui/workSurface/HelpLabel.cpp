/*
 * A tip-text icon field that takes the help icon from the icon manager when one exists.
 */
#include "gui/workSurface/HelpLabel.h"

#include "gui/managers/IconManager.h"

HelpLabel::HelpLabel(QWidget* parent) : MrvHelper::TipTextIconField(parent)
{
    if (IconManager* icons = IconManager::current())
        setIcon(icons->icon(QStringLiteral("helpField")));
}
