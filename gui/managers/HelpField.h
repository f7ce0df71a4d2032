#pragma once
// The program's help field: the widget library's tip help field with the program's help icon.
// Forms create it hidden; it shows itself once it gets a help text.

#include "mrvHelper/TipHelpField.h"

class HelpField : public MrvHelper::TipHelpField {
    Q_OBJECT
public:
    explicit HelpField(QWidget* parent = nullptr, bool visible = false);
};
