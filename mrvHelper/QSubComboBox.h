#pragma once
// A combo box whose item texts are paths with parts separated by '>': its pop-up groups the items
// into submenus, and the box shows only the last part of the current item.

#include <QComboBox>

namespace MrvHelper {

class QSubComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // The last part of the current text, trimmed: what the box shows.
    QString displayText() const;
    // A plain list when no item has a path, else a menu tree opened at the current item.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool hasPaths() const;
};

} // namespace MrvHelper
