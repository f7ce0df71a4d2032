/*
 * Panel base whose only behaviour is an empty mouse-press handler.
 */
#include "mrvHelper/PopupWidget.h"

namespace MrvHelper {

PopupWidget::PopupWidget(QWidget* parent)
    : QWidget(parent)
{
}

void PopupWidget::mousePressEvent(QMouseEvent*)
{
}

} // namespace MrvHelper
