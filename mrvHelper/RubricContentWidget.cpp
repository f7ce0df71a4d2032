/*
 * Holds rubric settings for a content widget until it joins a rubric widget, then forwards each
 * change there. setRubricText serves all three text settings through member pointers. It compares
 * the value with the stored field, then either forwards it to the matching RubricWidget setter or
 * writes the field itself.
 */
#include "mrvHelper/RubricContentWidget.h"

#include "mrvHelper/RubricWidget.h"

namespace MrvHelper {

RubricContentWidget::RubricContentWidget(QWidget* parent)
    : QWidget(parent)
{
}

RubricWidget* RubricContentWidget::rubricWidget() const
{
    // Walks all ancestors, since a rubric widget places the content in a container inside its
    // scroll area, not directly under itself.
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

void RubricContentWidget::setRubricText(QString RubricContentWidget::*stored, const QString& value,
                                        void (RubricWidget::*forward)(int, const QString&))
{
    // An unchanged value is neither forwarded nor stored.
    if (value == this->*stored)
        return;
    // Inside a rubric widget the value goes there, which stores it back.
    if (RubricWidget* rubrics = rubricWidget())
        (rubrics->*forward)(indexInRubricWidget(rubrics), value);
    else
        this->*stored = value;
}

void RubricContentWidget::setRubricTitle(const QString& title)
{
    setRubricText(&RubricContentWidget::m_title, title, &RubricWidget::setRubricTitle);
}

void RubricContentWidget::setRubricTitleStyle(const QString& style)
{
    setRubricText(&RubricContentWidget::m_titleStyle, style, &RubricWidget::setRubricTitleStyle);
}

void RubricContentWidget::setRubricToolTip(const QString& toolTip)
{
    setRubricText(&RubricContentWidget::m_toolTip, toolTip, &RubricWidget::setRubricToolTip);
}

void RubricContentWidget::setRubricExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    if (RubricWidget* rubrics = rubricWidget()) {
        // Not recursive; the rubric widget stores the state back and emits this widget's
        // si_rubricExpandedChanged itself.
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
    // Kept under this widget until addRubric moves them into the title bar.
    widget->setParent(this);
    m_pendingElements.append({widget, onlyWhileExpanded, rightAligned});
}

} // namespace MrvHelper
