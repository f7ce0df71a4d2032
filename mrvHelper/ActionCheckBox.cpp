#include "mrvHelper/ActionCheckBox.h"

#include "mrvHelper/actionBinding.h"

namespace MrvHelper {

ActionCheckBox::ActionCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

void ActionCheckBox::setAction(QAction* action)
{
    rebindAction(this, m_action, action, true, &ActionCheckBox::updateBoxStatusFromAction);
}

void ActionCheckBox::setUpdateFlags(int flags)
{
    if (flags == m_updateFlags)
        return;
    m_updateFlags = flags;
    updateBoxStatusFromAction();
}

void ActionCheckBox::setAltHotkeyEnabled(bool enabled)
{
    if (enabled == m_mnemonicsEnabled)
        return;
    m_mnemonicsEnabled = enabled;
    updateBoxStatusFromAction();
}

void ActionCheckBox::updateBoxStatusFromAction()
{
    if (!m_action)
        return;
    if (!(m_updateFlags & 1))
        setText(actionButtonText(m_action, m_mnemonicsEnabled));
    if (!(m_updateFlags & 2))
        setStatusTip(m_action->statusTip());
    if (!(m_updateFlags & 4))
        setToolTip(m_action->toolTip());
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
    setChecked(m_action->isChecked());
}

} // namespace MrvHelper
