#pragma once
// What the action buttons share: a button that mirrors one QAction. It copies the action's
// text, icon, status tip and tool tip (each unless its bit in the update flags is set), its
// enabled and checked state (and, for buttons, its checkable state), follows the action's later
// changes and triggers the action when clicked.

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace MrvHelper {

class ActionMirror
{
public:
    // Which update-flag bit masks which property; 0 copies it always.
    struct Bits
    {
        int text;
        int icon;
        int statusTip;
        int toolTip;
        bool copyCheckable;
    };

    ActionMirror(QAbstractButton* button, const Bits& bits);
    virtual ~ActionMirror();

    // Binding the action that is already bound only refreshes; null unbinds, keeping the look.
    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    void setUpdateFlags(int flags);
    int updateFlags() const { return m_updateFlags; }

protected:
    // Off: every "&" is removed from the action's text.
    void setAltHotkeyEnabled(bool enabled);
    bool isAltHotkeyEnabled() const { return m_mnemonicsEnabled; }
    // Copies the action's state into the button; nothing without an action.
    void mirrorAction();
    // Whether a click triggers the action at binding time.
    virtual bool triggersOnClick() const { return true; }
    // The button's public update slot.
    virtual void refreshFromAction() = 0;

private:
    QAbstractButton* m_button;
    Bits m_bits;
    QPointer<QAction> m_action;
    int m_updateFlags = 0;
    bool m_mnemonicsEnabled = true;
    QMetaObject::Connection m_changedConnection;
    QMetaObject::Connection m_clickConnection;
};

} // namespace MrvHelper
