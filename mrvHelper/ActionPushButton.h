#pragma once
// A push button that mirrors a QAction (see ActionMirror). Update flags: 1 keeps the own text,
// 2 the icon, 4 the status tip, 8 the tool tip.

#include "mrvHelper/ActionMirror.h"

#include <QPushButton>

namespace MrvHelper {

class ActionPushButton : public QPushButton, public ActionMirror
{
    Q_OBJECT

public:
    explicit ActionPushButton(QWidget* parent = nullptr);
    using ActionMirror::isAltHotkeyEnabled;
    using ActionMirror::setAltHotkeyEnabled;

public slots:
    void updateButtonStatusFromAction() { mirrorAction(); }

private:
    void refreshFromAction() override { updateButtonStatusFromAction(); }
};

} // namespace MrvHelper
