/*
 * The tree view's counterpart of the table view's context-button handling: F3 opens the context
 * menu and the columns are refitted after each resize.
 */
#include "myTreeView.h"

#include "itemViewTools.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace MrvHelper {

void myTreeView::mousePressEvent(QMouseEvent* e)
{
    if (contextButtonClicked(*this, e)) {
        QContextMenuEvent ce(QContextMenuEvent::Mouse, e->localPos().toPoint());
        contextMenuEvent(&ce);
        return;
    }
    QTreeView::mousePressEvent(e);
}

void myTreeView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        // The keyboard event is placed at the viewport origin, and F3 still goes to the base
        // handler afterwards.
        QContextMenuEvent ce(QContextMenuEvent::Keyboard, QPoint(0, 0));
        contextMenuEvent(&ce);
    }
    QTreeView::keyPressEvent(e);
}

void myTreeView::resizeEvent(QResizeEvent* e)
{
    QTreeView::resizeEvent(e);
    calcColumnWidths();
}

} // namespace MrvHelper
