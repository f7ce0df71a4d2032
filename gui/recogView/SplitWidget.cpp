/*
 * A 5-pixel horizontal splitter bar that highlights while the mouse is over it and turns a left
 * drag into signals: si_splitStart on press, the vertical distance from the press point on each
 * move, and si_splitEnd on release. It moves nothing itself.
 */
#include "gui/recogView/SplitWidget.h"

#include "gui/managers/guiConstants.h"

#include <QMouseEvent>
#include <QPainter>

SplitWidget::SplitWidget(QWidget* parent)
    : QFrame(parent)
{
    setFixedHeight(5);
    setCursor(Qt::SplitVCursor);
    setMouseTracking(true);
}

void SplitWidget::enterEvent(QEvent*)
{
    m_hovered = true;
    update();
}

void SplitWidget::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void SplitWidget::paintEvent(QPaintEvent*)
{
    if (m_hovered)
        QPainter(this).fillRect(rect(), COL_HOVER);
}

void SplitWidget::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored so the event passes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // The global y makes each distance independent of where the bar itself sits while others move
    // it during the drag.
    m_pressGlobalY = event->globalPos().y();
    emit si_splitStart();
}

void SplitWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a prior left press emit nothing, although mouse tracking delivers them for the
    // hover highlight.
    if (m_dragging)
        emit si_splitMove(event->globalPos().y() - m_pressGlobalY);
}

void SplitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a drag is ignored so the parent can handle it.
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    emit si_splitEnd();
}
