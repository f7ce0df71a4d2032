/*
 * Builds a title bar laid out as left elements, label, stretch, right-aligned elements and arrow.
 * The arrow's type is the only record of the expansion state. The elements flagged
 * onlyWhileExpanded are shown or hidden along with it.
 */
#include "mrvHelper/RubricTitleWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace MrvHelper {

RubricTitleWidget::RubricTitleWidget(QWidget* parent)
    : QFrame(parent)
{
    setObjectName("RubricTitleWidget");
    setCursor(Qt::PointingHandCursor);
    m_label = new QLabel(this);
    m_label->setObjectName("RubricTitleWidgetLabel");
    m_arrow = new QToolButton(this);
    m_arrow->setAutoRaise(true);
    m_arrow->setToolTip(tr("Rubrik auf/zu klappen"));
    // Focusing the bar puts the focus on the arrow button.
    setFocusProxy(m_arrow);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_label);
    m_layout->addStretch(0);
    m_layout->addWidget(m_arrow);
    setExpanded(true);
    connect(m_arrow, &QToolButton::clicked, this, &RubricTitleWidget::si_clicked);
}

void RubricTitleWidget::setTitle(const QString& title)
{
    m_label->setText(title);
}

QString RubricTitleWidget::title() const
{
    return m_label->text();
}

void RubricTitleWidget::setExpanded(bool expanded)
{
    // Also hides or shows the elements added with onlyWhileExpanded.
    m_arrow->setArrowType(expanded ? Qt::DownArrow : Qt::LeftArrow);
    for (QWidget* w : m_onlyWhileExpanded)
        w->setVisible(expanded);
}

bool RubricTitleWidget::isExpanded() const
{
    return m_arrow->arrowType() == Qt::DownArrow;
}

void RubricTitleWidget::addWidget(QWidget* widget, bool onlyWhileExpanded, bool rightAligned)
{
    if (rightAligned)
        m_layout->insertWidget(m_layout->indexOf(m_arrow), widget);
    else
        m_layout->insertWidget(0, widget);
    if (onlyWhileExpanded)
        m_onlyWhileExpanded.append(widget);
}

void RubricTitleWidget::mousePressEvent(QMouseEvent*)
{
    emit si_clicked();
}

} // namespace MrvHelper
