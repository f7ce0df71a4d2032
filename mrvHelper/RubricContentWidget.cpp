#include "mrvHelper/RubricContentWidget.h"

#include "mrvHelper/RubricWidget.h"

namespace MrvHelper {

RubricContentWidget::RubricContentWidget(QWidget* parent)
    : QWidget(parent)
{
}

RubricWidget* RubricContentWidget::rubricWidget() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* rubrics = qobject_cast<RubricWidget*>(w))
            return rubrics;
    }
    return nullptr;
}

int RubricContentWidget::indexInRubricWidget(RubricWidget* rubrics) const
{
    return rubrics->indFromRubricWidget(const_cast<RubricContentWidget*>(this));
}

void RubricContentWidget::setRubricTitle(const QString& title)
{
    if (title == m_title)
        return;
    if (RubricWidget* rubrics = rubricWidget())
        rubrics->setRubricTitle(indexInRubricWidget(rubrics), title);
    else
        m_title = title;
}

void RubricContentWidget::setRubricTitleStyle(const QString& style)
{
    if (style == m_titleStyle)
        return;
    if (RubricWidget* rubrics = rubricWidget())
        rubrics->setRubricTitleStyle(indexInRubricWidget(rubrics), style);
    else
        m_titleStyle = style;
}

void RubricContentWidget::setRubricToolTip(const QString& toolTip)
{
    if (toolTip == m_toolTip)
        return;
    if (RubricWidget* rubrics = rubricWidget())
        rubrics->setRubricToolTip(indexInRubricWidget(rubrics), toolTip);
    else
        m_toolTip = toolTip;
}

void RubricContentWidget::setRubricExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    if (RubricWidget* rubrics = rubricWidget()) {
        rubrics->setRubricExpanded(indexInRubricWidget(rubrics), expanded, false);
        return;
    }
    m_expanded = expanded;
    emit si_rubricExpandedChanged(expanded);
}

void RubricContentWidget::addRubricTitleElement(QWidget* widget, bool onlyWhileExpanded, bool rightAligned)
{
    if (RubricWidget* rubrics = rubricWidget()) {
        rubrics->addRubricTitleElement(indexInRubricWidget(rubrics), widget, onlyWhileExpanded, rightAligned);
        return;
    }
    widget->setParent(this);
    m_pendingElements.append({widget, onlyWhileExpanded, rightAligned});
}

} // namespace MrvHelper
