/*
 * Ties the list to a widget action. Changing the current item copies the item's UserRole value
 * into the action's data. Showing the list points the action's panel at the row for that value. A
 * null action or a null current item changes nothing.
 */
#include "TransposeListWidget.h"

#include "myActPanel.h"
#include "myWidgetAction.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace MrvHelper {

namespace {
constexpr int OCTAVE_ROWS = 12;
}

TransposeListWidget::TransposeListWidget(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::currentItemChanged, this, &TransposeListWidget::onCurItemChanged);
}

void TransposeListWidget::onCurItemChanged(QListWidgetItem* cur, QListWidgetItem*)
{
    if (m_action && cur)
        m_action->setData(cur->data(Qt::UserRole));
}

void TransposeListWidget::showEvent(QShowEvent* e)
{
    QListWidget::showEvent(e);
    verticalScrollBar()->setPageStep(OCTAVE_ROWS);
    // rowOf maps a transposition to a row: +35 gives row 0, 0 gives row 35 and -35 gives row 70.
    if (m_action)
        m_action->m_panel->m_currentItem = item(rowOf(m_action->data().toInt()));
}

void TransposeListWidget::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_PageDown) {
        // The page keys move twelve rows, clamped at both ends; row 65 plus 12 stops at the last
        // row.
        setCurrentRow(qMin(currentRow() + OCTAVE_ROWS, count() - 1));
        return;
    }
    if (e->key() == Qt::Key_PageUp) {
        setCurrentRow(qMax(currentRow() - OCTAVE_ROWS, 0));
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

} // namespace MrvHelper
