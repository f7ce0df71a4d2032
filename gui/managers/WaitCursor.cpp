/*
 * Implements the scoped busy cursor; m_active records whether this object's single override-cursor
 * entry is pushed, so show() and restore() each push or pop at most one entry.
 */
#include "gui/managers/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor(bool processEvents)
{
    push(processEvents);
}

void WaitCursor::show(bool processEvents)
{
    if (!m_active)
        push(processEvents);
}

void WaitCursor::push(bool processEvents)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_active = true;
    if (processEvents)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitCursor::restore()
{
    if (!m_active)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_active = false;
}
