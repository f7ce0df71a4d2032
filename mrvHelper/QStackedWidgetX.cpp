/*
 * Lets the stack follow the shown page: with auto-resize on, both size hints come from the current
 * page, and each page change copies that page's size policy and asks the layout to recompute.
 */
#include "mrvHelper/QStackedWidgetX.h"

namespace MrvHelper {

QStackedWidgetX::QStackedWidgetX(QWidget* parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, &QStackedWidgetX::on_currentChanged);
}

QSize QStackedWidgetX::sizeHint() const
{
    if (m_autoResize && currentWidget())
        return currentWidget()->sizeHint();
    return QStackedWidget::sizeHint();
}

QSize QStackedWidgetX::minimumSizeHint() const
{
    if (m_autoResize && currentWidget())
        return currentWidget()->minimumSizeHint();
    return QWidget::minimumSizeHint();
}

void QStackedWidgetX::on_currentChanged(int nIndex)
{
    if (nIndex < 0 || !m_autoResize)
        return;
    setSizePolicy(widget(nIndex)->sizePolicy());
    updateGeometry();
}

} // namespace MrvHelper
