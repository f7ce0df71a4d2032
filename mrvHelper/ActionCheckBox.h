#pragma once
// A check box that mirrors a QAction (see ActionMirror). Update flags: 1 keeps the own text,
// 2 the status tip, 4 the tool tip; the icon is always copied.

#include "mrvHelper/ActionMirror.h"

#include <QCheckBox>

namespace MrvHelper {

class ActionCheckBox : public QCheckBox, public ActionMirror
{
    Q_OBJECT

public:
    explicit ActionCheckBox(QWidget* parent = nullptr);
    using ActionMirror::isAltHotkeyEnabled;
    using ActionMirror::setAltHotkeyEnabled;

public slots:
    void updateBoxStatusFromAction() { mirrorAction(); }

private:
    void refreshFromAction() override { updateBoxStatusFromAction(); }
};

} // namespace MrvHelper
