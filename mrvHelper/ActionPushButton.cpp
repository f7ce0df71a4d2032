/*
 * Builds the push button's mirror: each property maskable, checkable state copied.
 */
#include "mrvHelper/ActionPushButton.h"

namespace MrvHelper {

ActionPushButton::ActionPushButton(QWidget* parent)
    : QPushButton(parent)
    , ActionMirror(this, {1, 2, 4, 8, true})
{
}

} // namespace MrvHelper
