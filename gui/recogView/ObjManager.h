#pragma once
// The manager of a pane's drawable objects. The pane forwards its mouse events; the manager
// elects the hovered object on every move (smallest priority wins, among equal priorities the
// one asked last), shows its cursor, status tip and tool tip, runs drags and paints the objects
// in order of addition. At most one drag runs in the whole program: while it runs, presses,
// double clicks and context-menu requests in every managed pane are swallowed.

#include "gui/recogView/ObjHoverData.h"

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVector>

class ManagedObj;
class QContextMenuEvent;
class QMouseEvent;
class QPainter;
class QRect;
class QStatusBar;
class QWidget;

class ObjManager : public QObject
{
    Q_OBJECT

public:
    // A child of the host pane and its event filter (for tool tips).
    explicit ObjManager(QWidget* host);
    ~ObjManager() override;

    QWidget* host() const { return m_host; }

    // The manager becomes the object's parent and owner.
    void addObject(ManagedObj* obj);
    int numObjs() const { return m_objs.size(); }
    ManagedObj* obj(int index) const { return m_objs.at(index); }

    void setDefaultCursor(const QCursor& cursor) { m_defaultCursor = cursor; }
    const QCursor& defaultCursor() const { return m_defaultCursor; }
    void setStautsBar(QStatusBar* statusBar);
    QStatusBar* statusBar() const;

    // Each returns true when the manager consumed the event; otherwise the pane handles it.
    bool mousePressEvent(QMouseEvent* event);
    bool mouseMoveEvent(QMouseEvent* event);
    bool mouseReleaseEvent(QMouseEvent* event);
    bool mouseDoubleClickEvent(QMouseEvent* event);
    bool contextMenuEvent(QContextMenuEvent* event);
    void leaveEvent(QEvent* event);

    // Makes an object of this manager (or none) the hovered one.
    void setHoverState(ManagedObj* obj, const ObjHoverData& data);
    ManagedObj* hoverObj() const;
    bool isTracking() const { return m_trackInd >= 0; }
    // Ends the drag as if nothing had moved, unless the dragged object refuses.
    void cancelTracking();
    // Ends the drag where it stands, as a release would.
    void finishTracking();
    // The manager whose object is being dragged, or null.
    static ObjManager* trackingManag() { return ms_pTrackingManag; }

    void paint(QPainter* painter, const QRect& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint trackPoint(const QPoint& widgetPoint) const;
    void endTracking();
    void clearHover();

    static ObjManager* ms_pTrackingManag;

    QWidget* m_host;
    QVector<ManagedObj*> m_objs;
    QCursor m_defaultCursor = Qt::ArrowCursor;
    QPointer<QStatusBar> m_statusBar;
    int m_hoverInd = -1;
    ObjHoverData m_hoverData;
    int m_trackInd = -1;
    QPoint m_pressPoint;
    QPoint m_lastOffset;
};
