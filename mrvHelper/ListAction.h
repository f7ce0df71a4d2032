#pragma once
// A widget action whose panel is a list widget; a click or activation of an item chooses it.

#include "myWidgetAction.h"

class QListWidget;

namespace MrvHelper {

class ListAction : public myWidgetAction
{
    Q_OBJECT

public:
    // parent must not be null: the list's height follows its font.
    explicit ListAction(QWidget* parent);

    QListWidget* m_list = nullptr;
};

} // namespace MrvHelper
