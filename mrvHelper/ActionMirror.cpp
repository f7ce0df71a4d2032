/*
 * Keeps a button in step with one QAction: setAction binds it and reconnects the action's changed
 * signal and the button's click, and setUpdateFlags and setAltHotkeyEnabled refresh only on a real
 * change. Every refresh goes through the subclass's refreshFromAction, which calls mirrorAction.
 */
#include "mrvHelper/ActionMirror.h"

namespace MrvHelper {

ActionMirror::ActionMirror(QAbstractButton* button, const Bits& bits)
    : m_button(button)
    , m_bits(bits)
{
}

ActionMirror::~ActionMirror() = default;

void ActionMirror::setAction(QAction* action)
{
    QAction* old = m_action.data();
    // Connections are dropped only for a different action or null; rebinding the same action keeps
    // them and adds none, so nothing is connected twice.
    if (old && old != action) {
        QObject::disconnect(m_changedConnection);
        QObject::disconnect(m_clickConnection);
    }
    m_action = action;
    refreshFromAction();
    if (action && action != old) {
        m_changedConnection = QObject::connect(action, &QAction::changed, m_button,
                                               [this] { refreshFromAction(); });
        if (triggersOnClick())
            m_clickConnection =
                QObject::connect(m_button, &QAbstractButton::clicked, action, &QAction::trigger);
    }
}

void ActionMirror::setUpdateFlags(int flags)
{
    if (flags == m_updateFlags)
        return;
    m_updateFlags = flags;
    refreshFromAction();
}

void ActionMirror::setAltHotkeyEnabled(bool enabled)
{
    if (enabled == m_mnemonicsEnabled)
        return;
    m_mnemonicsEnabled = enabled;
    refreshFromAction();
}

void ActionMirror::mirrorAction()
{
    if (!m_action)
        return;
    // A zero bit copies always; otherwise a set flag keeps the button's own value, e.g. text bit 1
    // with flags 3 skips the text.
    auto copies = [this](int bit) { return bit == 0 || !(m_updateFlags & bit); };
    if (copies(m_bits.text)) {
        QString text = m_action->text();
        if (!m_mnemonicsEnabled)
            text.remove(QLatin1Char('&'));
        m_button->setText(text);
    }
    if (copies(m_bits.icon))
        m_button->setIcon(m_action->icon());
    if (copies(m_bits.statusTip))
        m_button->setStatusTip(m_action->statusTip());
    if (copies(m_bits.toolTip))
        m_button->setToolTip(m_action->toolTip());
    m_button->setEnabled(m_action->isEnabled());
    if (m_bits.copyCheckable)
        m_button->setCheckable(m_action->isCheckable());
    m_button->setChecked(m_action->isChecked());
}

} // namespace MrvHelper
