#pragma once
// A slide switch that mirrors a QAction: text, status and tool tip and icon (unless masked by
// the update flags), enabled and checked state; a click triggers the action.

#include "mrvHelper/Switch.h"

#include <QPointer>

class QAction;

namespace MrvHelper {

class ActionSwitch : public Switch
{
    Q_OBJECT

public:
    // Update flags: 1 keeps the own text, 2 the status tip, 4 the tool tip, 8 the icon.
    explicit ActionSwitch(QWidget* parent = nullptr);

    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    void setUpdateFlags(int flags);
    int updateFlags() const { return m_updateFlags; }
    void setAltHotkeyEnabled(bool enabled);
    bool isAltHotkeyEnabled() const { return m_mnemonicsEnabled; }

public slots:
    void updateSwitchStatusFromAction();

private:
    QPointer<QAction> m_action;
    int m_updateFlags = 0;
    bool m_mnemonicsEnabled = true;
};

} // namespace MrvHelper
