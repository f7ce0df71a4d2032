/*
 * Constructs the switch and registers it as its own ActionMirror target.
 */
#include "mrvHelper/ActionSwitch.h"

namespace MrvHelper {

ActionSwitch::ActionSwitch(QWidget* parent)
    : Switch(parent)
    , ActionMirror(this, {1, 8, 2, 4, false})
{
}

} // namespace MrvHelper
