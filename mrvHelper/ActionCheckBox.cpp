/*
 * Builds the check box's mirror: icon always copied, checkable state never.
 */
#include "mrvHelper/ActionCheckBox.h"

namespace MrvHelper {

ActionCheckBox::ActionCheckBox(QWidget* parent)
    : QCheckBox(parent)
    , ActionMirror(this, {1, 0, 2, 4, false})
{
}

} // namespace MrvHelper
