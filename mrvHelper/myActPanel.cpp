/*
 * Routes the panel's keys into signals and, each time it is shown, announces the popup and then
 * places the keyboard focus. The focus goes to m_startFocus, which also becomes the panel's focus
 * proxy. A tool bar there passes the focus on to its first direct tool button, and a list scrolls
 * to and marks the configured items.
 */
#include "myActPanel.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>

namespace MrvHelper {

myActPanel::myActPanel(QWidget* parent) : QWidget(parent) {}

void myActPanel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit onReturnKey();
        return;
    }
    if (e->matches(QKeySequence::HelpContents)) {
        emit onHelp();
        return;
    }
    QWidget::keyPressEvent(e);
}

void myActPanel::showEvent(QShowEvent* e)
{
    // Emitted before m_startFocus and the items are read, so a directly connected slot can still
    // change them for this showing.
    emit onPopup();
    QWidget::showEvent(e);
    if (m_startFocus)
        placeStartFocus();
    else if (!focusNextPrevChild(true))
        setFocus(Qt::OtherFocusReason);
}

void myActPanel::placeStartFocus()
{
    setFocusProxy(m_startFocus);
    m_startFocus->setFocus(Qt::TabFocusReason);
    if (auto* bar = qobject_cast<QToolBar*>(m_startFocus)) {
        if (!bar->focusProxy()) {
            if (auto* first = bar->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
                bar->setFocusProxy(first);
        }
        return;
    }
    auto* list = qobject_cast<QListWidget*>(m_startFocus);
    if (!list)
        return;
    // Centring comes first, so the EnsureVisible scroll that follows only moves the list when the
    // current item lies outside that centred view.
    if (m_centerItem)
        list->scrollToItem(m_centerItem, QAbstractItemView::PositionAtCenter);
    if (m_currentItem) {
        list->setCurrentItem(m_currentItem);
        list->scrollToItem(m_currentItem, QAbstractItemView::EnsureVisible);
    } else if (m_centerItem) {
        // Focus frame on the centre item, but no selection.
        list->setCurrentItem(m_centerItem);
        list->setCurrentItem(m_centerItem, QItemSelectionModel::Deselect);
    }
}

} // namespace MrvHelper
