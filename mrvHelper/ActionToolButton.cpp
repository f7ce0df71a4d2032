#include "mrvHelper/ActionToolButton.h"

#include "mrvHelper/actionBinding.h"

namespace MrvHelper {

ActionToolButton::ActionToolButton(QWidget* parent, QAction* action)
    : QToolButton(parent)
{
    if (action)
        setAction(action);
}

void ActionToolButton::setAction(QAction* action)
{
    rebindAction(this, m_action, action, !(m_updateFlags & 16),
                 &ActionToolButton::updateButtonStatusFromAction);
}

void ActionToolButton::setUpdateFlags(int flags)
{
    if (flags == m_updateFlags)
        return;
    m_updateFlags = flags;
    updateButtonStatusFromAction();
}

void ActionToolButton::updateButtonStatusFromAction()
{
    if (!m_action)
        return;
    if (!(m_updateFlags & 1))
        setText(m_action->text());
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
