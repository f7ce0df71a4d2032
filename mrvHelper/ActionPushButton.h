#pragma once
// A push button that mirrors a QAction: text, icon, status and tool tip (unless masked by the
// update flags), enabled, checkable and checked state; a click triggers the action.

#include <QPointer>
#include <QPushButton>

namespace MrvHelper {

class ActionPushButton : public QPushButton
{
    Q_OBJECT

public:
    // Update flags: 1 keeps the own text, 2 the icon, 4 the status tip, 8 the tool tip.
    explicit ActionPushButton(QWidget* parent = nullptr);

    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    void setUpdateFlags(int flags);
    int updateFlags() const { return m_updateFlags; }
    // Off: every "&" is removed from the action's text.
    void setAltHotkeyEnabled(bool enabled);
    bool isAltHotkeyEnabled() const { return m_mnemonicsEnabled; }

public slots:
    void updateButtonStatusFromAction();

private:
    QPointer<QAction> m_action;
    int m_updateFlags = 0;
    bool m_mnemonicsEnabled = true;
};

} // namespace MrvHelper
