#pragma once
// A slide switch that mirrors a QAction (see ActionMirror). Update flags: 1 keeps the own text,
// 2 the status tip, 4 the tool tip, 8 the icon.

#include "mrvHelper/ActionMirror.h"

#include "mrvHelper/Switch.h"

namespace MrvHelper {

class ActionSwitch : public Switch, public ActionMirror
{
    Q_OBJECT

public:
    explicit ActionSwitch(QWidget* parent = nullptr);
    using ActionMirror::isAltHotkeyEnabled;
    using ActionMirror::setAltHotkeyEnabled;

public slots:
    void updateSwitchStatusFromAction() { mirrorAction(); }

private:
    void refreshFromAction() override { updateSwitchStatusFromAction(); }
};

} // namespace MrvHelper
