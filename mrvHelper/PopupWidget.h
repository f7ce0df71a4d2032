#pragma once
// Base of the panels shown inside widget menus.

#include <QWidget>

namespace MrvHelper {

class PopupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PopupWidget(QWidget* parent = nullptr);

protected:
    // Keeps the press accepted, so that a click inside the panel does not reach (and close)
    // the hosting menu.
    void mousePressEvent(QMouseEvent* e) override;
};

} // namespace MrvHelper
