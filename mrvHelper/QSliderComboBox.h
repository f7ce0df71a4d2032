#pragma once
// A combo box showing a duration in milliseconds ("250 ms") that is edited through a pop-up
// slider instead of a list.

#include <QComboBox>

namespace MrvHelper {

class QSliderComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    int m_sliderMin = 0;
    int m_sliderMax = 1000;

    // The slider starts at the number the text begins with; the text follows it while it moves.
    void showPopup() override;

public slots:
    void setValue(int val);
};

// Runs a menu with a spin box and a slider (min..max, starting at value) next to the global
// rectangle r; every slider move is passed to slot of receiver, which also parents the menu.
void popupSlider(int min, int max, int value, QRect& r, QWidget* receiver, const char* slot);

} // namespace MrvHelper
