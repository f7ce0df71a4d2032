/*
 * Sets the help field's icon from the current icon manager, when one exists.
 */
#include "gui/managers/HelpField.h"

#include "gui/managers/IconManager.h"

HelpField::HelpField(QWidget* parent, bool visible) : MrvHelper::TipHelpField(parent, visible)
{
    if (IconManager* icons = IconManager::current())
        setIcon(icons->icon(QStringLiteral("helpField")));
}
