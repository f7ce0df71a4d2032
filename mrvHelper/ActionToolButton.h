#pragma once
// A tool button that mirrors a QAction (see ActionMirror). Update flags: 1 keeps the own text,
// 2 the icon, 4 the status tip, 8 the tool tip, 16 (when set at binding) no trigger on click.

#include "mrvHelper/ActionMirror.h"

#include <QToolButton>

namespace MrvHelper {

class ActionToolButton : public QToolButton, public ActionMirror
{
    Q_OBJECT

public:
    explicit ActionToolButton(QWidget* parent = nullptr, QAction* action = nullptr);

public slots:
    void updateButtonStatusFromAction() { mirrorAction(); }

protected:
    bool triggersOnClick() const override { return !(updateFlags() & 16); }

private:
    void refreshFromAction() override { updateButtonStatusFromAction(); }
};

} // namespace MrvHelper
