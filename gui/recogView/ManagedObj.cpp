/*
 * Gives the default behaviour of a managed object: no hover candidates, cursor, tips, tracking,
 * double click, context menu or painting, so a subclass overrides only what it uses. setHoverState
 * filters out calls that change nothing before it calls updateHover.
 */
#include "gui/recogView/ManagedObj.h"

#include <QPoint>
#include <QString>

void ManagedObj::setHoverState(bool hovered, const ObjHoverData& data)
{
    if (!hovered && !m_hovered)
        return;
    // The same record while already hovered is not a change, so no repaint is caused.
    if (hovered && m_hovered && data == m_hoverData)
        return;
    m_hovered = hovered;
    m_hoverData = data;
    updateHover();
}

void ManagedObj::updateHover() {}

QVector<ObjHoverData> ManagedObj::queryHoverObjs(const QPoint&) const { return {}; }

bool ManagedObj::queryCursor(const ObjHoverData&, QCursor&) const { return false; }

QString ManagedObj::queryToolTip(const ObjHoverData&) const { return QString(); }

QString ManagedObj::queryStatusTip(const ObjHoverData&) const { return QString(); }

int ManagedObj::trackStart(QMouseEvent*) { return 0; }

void ManagedObj::trackMove(int, int) {}

void ManagedObj::trackEnd(int, int) {}

bool ManagedObj::trackUsesScrollCoord() const { return true; }

bool ManagedObj::trackCanCancel() const { return true; }

bool ManagedObj::dblClick(QMouseEvent*) { return false; }

bool ManagedObj::showContextMenu(QContextMenuEvent*) { return false; }

void ManagedObj::paint(QPainter*, const QRect&) {}
