#include "mrvHelper/QMenuX.h"

#include "mrvHelper/keyFocusTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidgetAction>

namespace MrvHelper {

QMenuX::QMenuX(QWidget* parent) : QMenu(parent) {}

void QMenuX::adaptGeometry()
{
    // Lets pending layout requests of the hosted widget settle first. Only those: every other
    // event delivered inside a show could close the document whose view owns the menu and
    // delete the menu in the middle of its own show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    resize(1, 1);
    adjustSize();
    move(restrictRectangleToScreen(pos(), frameGeometry().size(), this));
}

void QMenuX::suppressAdaptGeomOnEachVis()
{
    m_adaptOnEachShow = false;
}

void QMenuX::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_adaptOnEachShow || m_adaptPending)
        adaptGeometry();
    m_adaptPending = false;

    QWidget* target = focusWidget();
    if (!target || !canWidgetHaveFocus(target))
        target = findNextFocusWidget(this, this);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void QMenuX::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !held) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isVisible() && button->isEnabled() && button->isDefault()) {
                button->click();
                return;
            }
        }
    }
    // The Alt key alone would close the menu or jump to its first entry.
    if (key == Qt::Key_Alt)
        return;
    QMenu::keyPressEvent(event);
}

bool QMenuX::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

QMenuX* createWidgetMenuX(QWidget* content, QWidget* parent)
{
    QMenuX* menu = new QMenuX(parent);
    QWidgetAction* action = new QWidgetAction(menu);
    action->setDefaultWidget(content);
    menu->addAction(action);
    return menu;
}

} // namespace MrvHelper
