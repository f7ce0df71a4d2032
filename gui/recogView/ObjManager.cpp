/*
 * Routes a host widget's mouse, context-menu and tooltip events to its list of drawable objects.
 * Outside a drag, each move asks every object for hover candidates; the smallest priority wins,
 * and that object supplies the cursor and status message. A press given to the hovered object may
 * start a drag, which receives offsets from the press point until release, cancel or destruction
 * ends it. One static pointer marks the manager that is dragging, so while any drag runs, presses,
 * double clicks and context menus in every manager are swallowed.
 */
#include "gui/recogView/ObjManager.h"

#include "gui/managers/keyTools.h"
#include "gui/recogView/ManagedObj.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>
#include <QWidget>

#include <limits>

ObjManager* ObjManager::ms_pTrackingManag = nullptr;

namespace {
QPoint eventPoint(const QMouseEvent* event)
{
    return QPoint(roundPixHalfUp(event->localPos().x()), roundPixHalfUp(event->localPos().y()));
}
} // namespace

ObjManager::ObjManager(QWidget* host)
    : QObject(host)
    , m_host(host)
{
    host->installEventFilter(this);
}

ObjManager::~ObjManager()
{
    // A pane closed in the middle of a drag ends it, so that the dragged object closes what it
    // opened (an editor operation, a changed sound state or cursor) and no program-wide drag
    // is left behind.
    finishTracking();
    if (ms_pTrackingManag == this)
        ms_pTrackingManag = nullptr;
}

void ObjManager::addObject(ManagedObj* obj)
{
    // The manager becomes the object's Qt parent; hover and drag state refer to objects by their
    // index in this list, so its order must stay fixed while they are set.
    obj->setParent(this);
    obj->setObjManager(this);
    m_objs.append(obj);
}

void ObjManager::setStautsBar(QStatusBar* statusBar) { m_statusBar = statusBar; }

QStatusBar* ObjManager::statusBar() const { return m_statusBar; }

ManagedObj* ObjManager::hoverObj() const { return m_hoverInd >= 0 ? m_objs[m_hoverInd] : nullptr; }

QPoint ObjManager::trackPoint(const QPoint& widgetPoint) const
{
    // For objects tracking in scroll coordinates the point is shifted by the scroll position, so
    // the offset stays in content pixels if the pane scrolls during a drag.
    if (m_objs[m_trackInd]->trackUsesScrollCoord())
        return widgetPoint + scrollPosPix(m_host);
    return widgetPoint;
}

bool ObjManager::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = eventPoint(event);
    if (isTracking()) {
        // The offset is from the press point, not from the previous move.
        m_lastOffset = trackPoint(point) - m_pressPoint;
        m_objs[m_trackInd]->trackMove(m_lastOffset.x(), m_lastOffset.y());
        return true;
    }

    ManagedObj* best = nullptr;
    ObjHoverData bestData;
    int bound = std::numeric_limits<int>::max();
    for (ManagedObj* obj : qAsConst(m_objs)) {
        const QVector<ObjHoverData> candidates = obj->queryHoverObjs(point);
        for (const ObjHoverData& c : candidates) {
            // With equal priorities the later candidate wins: priority 3 from an earlier object
            // and 3 from a later one gives the later one.
            if (c.priority <= bound) {
                best = obj;
                bestData = c;
                bound = c.priority;
            }
        }
    }
    setHoverState(best, best ? bestData : ObjHoverData());
    return false;
}

void ObjManager::clearHover()
{
    if (m_hoverInd < 0)
        return;
    m_objs[m_hoverInd]->setHoverState(false, ObjHoverData());
    m_hoverInd = -1;
    m_hoverData = ObjHoverData();
}

void ObjManager::setHoverState(ManagedObj* obj, const ObjHoverData& data)
{
    const int index = m_objs.indexOf(obj);
    // Nothing hovered before or now: cursor and status bar are left alone.
    if (index < 0 && m_hoverInd < 0)
        return;
    // Moving to another object clears the old one first; the same object only receives its new
    // data.
    if (m_hoverInd >= 0 && m_hoverInd != index)
        clearHover();
    if (index >= 0) {
        m_hoverInd = index;
        m_hoverData = data;
        obj->setHoverState(true, data);
    }

    ManagedObj* hovered = hoverObj();
    QCursor cursor = m_defaultCursor;
    if (hovered) {
        QCursor own;
        if (hovered->queryCursor(m_hoverData, own))
            cursor = own;
    }
    m_host->setCursor(cursor);

    if (m_statusBar) {
        QString tip = m_host->statusTip();
        if (hovered) {
            const QString own = hovered->queryStatusTip(m_hoverData);
            if (!own.isEmpty())
                tip = own;
        }
        m_statusBar->showMessage(tip);
    }
}

bool ObjManager::mousePressEvent(QMouseEvent* event)
{
    if (ms_pTrackingManag)
        return true;
    ManagedObj* hovered = hoverObj();
    if (!hovered)
        return false;
    const int result = hovered->trackStart(event);
    // A result of 0 lets the widget handle the press, 1 consumes it without a drag, and 2 records
    // a drag on the hovered object.
    if (result == 0)
        return false;
    if (result != 2)
        return true;
    m_trackInd = m_hoverInd;
    m_pressPoint = trackPoint(eventPoint(event));
    m_lastOffset = QPoint();
    ms_pTrackingManag = this;
    return true;
}

void ObjManager::endTracking()
{
    m_trackInd = -1;
    if (ms_pTrackingManag == this)
        ms_pTrackingManag = nullptr;
}

bool ObjManager::mouseReleaseEvent(QMouseEvent*)
{
    if (!isTracking())
        return false;
    finishTracking();
    return true;
}

void ObjManager::finishTracking()
{
    if (!isTracking())
        return;
    m_objs[m_trackInd]->trackEnd(m_lastOffset.x(), m_lastOffset.y());
    endTracking();
}

void ObjManager::cancelTracking()
{
    // The object is moved back to offset zero before it ends, so it can restore its state at the
    // press.
    if (!isTracking() || !m_objs[m_trackInd]->trackCanCancel())
        return;
    ManagedObj* tracked = m_objs[m_trackInd];
    m_lastOffset = QPoint();
    tracked->trackMove(0, 0);
    tracked->trackEnd(0, 0);
    endTracking();
}

bool ObjManager::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ms_pTrackingManag)
        return true;
    ManagedObj* hovered = hoverObj();
    return hovered && hovered->dblClick(event);
}

bool ObjManager::contextMenuEvent(QContextMenuEvent* event)
{
    if (ms_pTrackingManag)
        return true;
    ManagedObj* hovered = hoverObj();
    return hovered && hovered->showContextMenu(event);
}

void ObjManager::leaveEvent(QEvent*) { clearHover(); }

void ObjManager::paint(QPainter* painter, const QRect& rect)
{
    for (ManagedObj* obj : qAsConst(m_objs))
        obj->paint(painter, rect);
}

bool ObjManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_host || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    ManagedObj* hovered = hoverObj();
    const QString text = hovered ? hovered->queryToolTip(m_hoverData) : QString();
    if (!text.isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, m_host);
        return true;
    }
    // Without text any shown tooltip is hidden, and returning false leaves the event to the
    // widget.
    QToolTip::hideText();
    event->ignore();
    return false;
}
