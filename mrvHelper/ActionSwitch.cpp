#include "mrvHelper/ActionSwitch.h"

#include "mrvHelper/actionBinding.h"

namespace MrvHelper {

ActionSwitch::ActionSwitch(QWidget* parent)
    : Switch(parent)
{
}

void ActionSwitch::setAction(QAction* action)
{
    rebindAction(this, m_action, action, true, &ActionSwitch::updateSwitchStatusFromAction);
}

void ActionSwitch::setUpdateFlags(int flags)
{
    if (flags == m_updateFlags)
        return;
    m_updateFlags = flags;
    updateSwitchStatusFromAction();
}

void ActionSwitch::setAltHotkeyEnabled(bool enabled)
{
    if (enabled == m_mnemonicsEnabled)
        return;
    m_mnemonicsEnabled = enabled;
    updateSwitchStatusFromAction();
}

void ActionSwitch::updateSwitchStatusFromAction()
{
    if (!m_action)
        return;
    if (!(m_updateFlags & 1))
        setText(actionButtonText(m_action, m_mnemonicsEnabled));
    if (!(m_updateFlags & 2))
        setStatusTip(m_action->statusTip());
    if (!(m_updateFlags & 4))
        setToolTip(m_action->toolTip());
    if (!(m_updateFlags & 8))
        setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
    setChecked(m_action->isChecked());
}

} // namespace MrvHelper
