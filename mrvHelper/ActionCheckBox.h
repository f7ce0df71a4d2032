#pragma once
// A check box that mirrors a QAction: text, status and tool tip (unless masked by the update
// flags), always its icon, enabled and checked state; a click triggers the action.

#include <QCheckBox>
#include <QPointer>

namespace MrvHelper {

class ActionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    // Update flags: 1 keeps the own text, 2 the status tip, 4 the tool tip.
    explicit ActionCheckBox(QWidget* parent = nullptr);

    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    void setUpdateFlags(int flags);
    int updateFlags() const { return m_updateFlags; }
    void setAltHotkeyEnabled(bool enabled);
    bool isAltHotkeyEnabled() const { return m_mnemonicsEnabled; }

public slots:
    void updateBoxStatusFromAction();

private:
    QPointer<QAction> m_action;
    int m_updateFlags = 0;
    bool m_mnemonicsEnabled = true;
};

} // namespace MrvHelper
