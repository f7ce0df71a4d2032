/*
 * Turns a press on a row's context button into a context menu, as F3 does for the current cell,
 * and refits the columns after each resize. contextButtonClicked decides the hit, and the menu
 * opens through the view's own contextMenuEvent.
 */
#include "myTableView.h"

#include "itemViewTools.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace MrvHelper {

void myTableView::mousePressEvent(QMouseEvent* e)
{
    if (contextButtonClicked(*this, e)) {
        QContextMenuEvent ce(QContextMenuEvent::Mouse, e->localPos().toPoint());
        contextMenuEvent(&ce);
        return;
    }
    QTableView::mousePressEvent(e);
}

void myTableView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (contextButtonClicked(*this, e)) {
        QContextMenuEvent ce(QContextMenuEvent::Mouse, e->localPos().toPoint());
        contextMenuEvent(&ce);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void myTableView::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex current = currentIndex();
    if (e->key() == Qt::Key_F3 && current.isValid()) {
        const QRect r = visualRect(current);
        // The keyboard event sits at the centre of the current cell's visual rectangle; with no
        // valid current index, F3 goes to the base handler like any other key.
        QContextMenuEvent ce(QContextMenuEvent::Keyboard, QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2));
        contextMenuEvent(&ce);
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

void myTableView::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    calcColumnWidths();
}

} // namespace MrvHelper
