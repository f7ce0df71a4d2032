/*
 * Constructs the tool button as its own ActionMirror target, then binds the action if one is
 * given.
 */
#include "mrvHelper/ActionToolButton.h"

namespace MrvHelper {

ActionToolButton::ActionToolButton(QWidget* parent, QAction* action)
    : QToolButton(parent)
    , ActionMirror(this, {1, 2, 4, 8, true})
{
    if (action)
        setAction(action);
}

} // namespace MrvHelper
