#include "mrvHelper/ActionPushButton.h"

#include "mrvHelper/actionBinding.h"

namespace MrvHelper {

ActionPushButton::ActionPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

void ActionPushButton::setAction(QAction* action)
{
    rebindAction(this, m_action, action, true, &ActionPushButton::updateButtonStatusFromAction);
}

void ActionPushButton::setUpdateFlags(int flags)
{
    if (flags == m_updateFlags)
        return;
    m_updateFlags = flags;
    updateButtonStatusFromAction();
}

void ActionPushButton::setAltHotkeyEnabled(bool enabled)
{
    if (enabled == m_mnemonicsEnabled)
        return;
    m_mnemonicsEnabled = enabled;
    updateButtonStatusFromAction();
}

void ActionPushButton::updateButtonStatusFromAction()
{
    if (!m_action)
        return;
    if (!(m_updateFlags & 1))
        setText(actionButtonText(m_action, m_mnemonicsEnabled));
    if (!(m_updateFlags & 2))
        setIcon(m_action->icon());
    if (!(m_updateFlags & 4))
        setStatusTip(m_action->statusTip());
    if (!(m_updateFlags & 8))
        setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
}

} // namespace MrvHelper
