#pragma once
// A framed text with the help icon that shows a longer help text when clicked.

#include "mrvHelper/TipTextIconField.h"

class HelpLabel : public MrvHelper::TipTextIconField
{
    Q_OBJECT

public:
    explicit HelpLabel(QWidget* parent = nullptr);
};
