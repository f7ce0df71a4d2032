#pragma once
// An interactive element drawn on a pane (play line, tone box, beat marker, grip ...). The
// pane's ObjManager asks it which hover candidates lie under a point, which cursor and tips
// belong to a candidate, and what a press, a drag, a double click or a context-menu request
// does; the manager owns it and paints it in order of addition.

#include "gui/recogView/ObjHoverData.h"

#include <QObject>
#include <QVector>

class ObjManager;
class QContextMenuEvent;
class QCursor;
class QMouseEvent;
class QPainter;
class QPoint;
class QRect;

class ManagedObj : public QObject
{
    Q_OBJECT

public:
    ManagedObj() = default;

    void setObjManager(ObjManager* manager) { m_objManager = manager; }
    ObjManager* objManager() const { return m_objManager; }

    bool isHovered() const { return m_hovered; }
    const ObjHoverData& hoverData() const { return m_hoverData; }
    // Stores the state and calls updateHover() when it changed (clearing an unset flag, or
    // setting the same record again, changes nothing).
    void setHoverState(bool hovered, const ObjHoverData& data);

    // Called after the hovered flag or record changed; objects repaint the affected area.
    virtual void updateHover();
    // The hover candidates at a widget point; none by default.
    virtual QVector<ObjHoverData> queryHoverObjs(const QPoint& pos) const;
    // True when the candidate has an own cursor, which is then in `cursor`.
    virtual bool queryCursor(const ObjHoverData& data, QCursor& cursor) const;
    virtual QString queryToolTip(const ObjHoverData& data) const;
    virtual QString queryStatusTip(const ObjHoverData& data) const;
    // 0 not handled, 1 handled without a drag, 2 handled and a drag starts.
    virtual int trackStart(QMouseEvent* event);
    // Offsets from the press point during the drag, and the last ones at its end.
    virtual void trackMove(int dx, int dy);
    virtual void trackEnd(int dx, int dy);
    // True: press point and offsets are measured in content coordinates (plus the pane's
    // scroll position), so that a drag follows the content while the pane scrolls.
    virtual bool trackUsesScrollCoord() const;
    virtual bool trackCanCancel() const;
    virtual bool dblClick(QMouseEvent* event);
    virtual bool showContextMenu(QContextMenuEvent* event);
    // Paints the object; rect is the area to repaint in widget coordinates.
    virtual void paint(QPainter* painter, const QRect& rect);

private:
    ObjManager* m_objManager = nullptr;
    bool m_hovered = false;
    ObjHoverData m_hoverData;
};
