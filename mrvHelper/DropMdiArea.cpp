/*
 * Lets an MDI area of a SplitMdiArea take part in dragging tabs. Drag events first go to those
 * external drop handlers of the owner whose mime format matches. Otherwise a tab drag in
 * tabDragMimeFormat that has a source is accepted. From another area the whole area is the target;
 * from this area only a split half is. A translucent flash widget marks the chosen zone. The drop
 * itself is deferred by a timer to performDrop, which splits the area if needed and moves the
 * owner's current area's active subwindow. prepareDragDrop and finalizeDragDrop bracket a drag by
 * clearing and restoring the drop flags of all descendants.
 */
#include "mrvHelper/DropMdiArea.h"

#include "mrvHelper/SplitMdiArea.h"
#include "mrvHelper/SplitMdiExtDropHandler.h"
#include "mrvHelper/widgetTools.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>

namespace MrvHelper {

const QString& tabDragMimeFormat()
{
    // The function-local static is built on the first call and shared by all callers.
    static const QString format("TAB_DRAG");
    return format;
}

DropMdiArea::DropMdiArea(SplitMdiArea* owner, QWidget* parent)
    : QMdiArea(parent), m_owner(owner)
{
    setAcceptDrops(true);
}

int DropMdiArea::splitZoneAt(const QPoint& pos, const QSize& areaSize)
{
    const int x = pos.x(), y = pos.y();
    const int w = areaSize.width(), h = areaSize.height();
    // Positions above hh give RightHalf whatever x is. Below it, the left part gives LowerHalf and
    // the right part compares the distances to the right and bottom edges. For example, with a 200
    // x 100 area, hw is 99 and hh is 49. The point (10, 20) gives RightHalf, (150, 80) gives
    // LowerHalf because 50 is not less than 20, and (190, 60) gives RightHalf because 10 < 40.
    const int hw = (w - 1) / 2, hh = (h - 1) / 2;
    if (y < hh)
        return RightHalf;
    if (x < hw)
        return LowerHalf;
    return w - x < h - y ? RightHalf : LowerHalf;
}

QRect DropMdiArea::flashRect(int zone, const QSize& areaSize)
{
    const int w = areaSize.width(), h = areaSize.height();
    switch (zone) {
    // Width w - w / 2 covers odd widths fully. For example, w = 201 gives x 100 and width 101.
    case RightHalf: return QRect(w / 2, 0, w - w / 2, h);
    case LowerHalf: return QRect(0, h / 2, w, h - h / 2);
    // WholeArea and any other zone mark the whole area.
    default: return QRect(0, 0, w, h);
    }
}

void DropMdiArea::setDropZone(int zone)
{
    m_dropZone = zone;
    adaptFlashWidget();
}

void DropMdiArea::adaptFlashWidget()
{
    // A negative zone removes the marker entirely; it is created again on the next non-negative
    // zone.
    if (m_dropZone < 0) {
        delete m_flashWidget;
        m_flashWidget = nullptr;
        return;
    }
    if (!m_flashWidget) {
        // The marker is a child created on demand, filled with blue at alpha 64 so the subwindows
        // beneath stay visible.
        m_flashWidget = new QWidget(this);
        setStyleBackground(m_flashWidget, QColor(0, 0, 255, 64));
    }
    // The geometry comes from the current size on every call, so a resized area keeps a correct
    // marker. raise puts it above the subwindows.
    m_flashWidget->setGeometry(flashRect(m_dropZone, size()));
    m_flashWidget->show();
    m_flashWidget->raise();
}

void DropMdiArea::prepareDragDrop()
{
    // The two lists run in parallel: flag i belongs to widget i. The widgets must still exist when
    // finalizeDragDrop restores them.
    m_savedDescendants = findChildren<QWidget*>();
    m_savedDropFlags.clear();
    for (QWidget* w : m_savedDescendants) {
        m_savedDropFlags.append(w->acceptDrops());
        w->setAcceptDrops(false);
    }
}

void DropMdiArea::finalizeDragDrop()
{
    for (int i = 0; i < m_savedDescendants.size(); ++i)
        m_savedDescendants[i]->setAcceptDrops(m_savedDropFlags[i]);
    // Clearing ends the bracket, so a second finalize restores nothing again. The zone reset also
    // deletes the flash widget.
    m_savedDescendants.clear();
    m_savedDropFlags.clear();
    setDropZone(NoZone);
}

bool DropMdiArea::askExtHandlers(QEvent* event)
{
    // Only DragEnter, DragMove and Drop come here. Their event classes all derive from QDropEvent,
    // so the cast holds.
    const QMimeData* mime = static_cast<QDropEvent*>(event)->mimeData();
    for (SplitMdiExtDropHandler* handler : m_owner->extDropHandlers()) {
        // A handler with an empty format or a format the drag lacks is passed over.
        if (handler->mimeFormat.isEmpty() || !mime || !mime->hasFormat(handler->mimeFormat))
            continue;
        bool handled = false;
        if (event->type() == QEvent::DragEnter)
            handled = handler->dragEnter(this, static_cast<QDragEnterEvent*>(event));
        else if (event->type() == QEvent::DragMove)
            handled = handler->dragMove(this, static_cast<QDragMoveEvent*>(event));
        else
            handled = handler->drop(this, static_cast<QDropEvent*>(event));
        // The first handler that takes the event wins, and later handlers are not asked.
        if (handled)
            return true;
    }
    return false;
}

void DropMdiArea::handleOwnDragMove(QDragMoveEvent* event)
{
    // A tab dragged back over its own area can only split it, and only away from the tab bar.
    int zone = NoZone;
    const QTabBar* tabBar = mdiAreaTabBar(this);
    const QPoint pos = event->answerRect().center();
    const QSplitter* innermost = SplitMdiArea::parentSplitter(m_owner->currArea());
    // A split is offered only if at least two subwindows exist, so one stays behind. The current
    // area's parent splitter must hold a single child, and a tab bar must exist. The pointer must
    // also lie outside a rectangle of the tab bar's size at the area's origin.
    if (subWindowList().size() >= 2 && innermost && innermost->count() == 1 && tabBar
        && !QRect(0, 0, tabBar->width(), tabBar->height()).contains(pos))
        zone = splitZoneAt(pos, size());
    setDropZone(zone);
    // Refusing the event when no zone applies makes the drag show that a drop here does nothing.
    event->setAccepted(zone >= 0);
}

bool DropMdiArea::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && askExtHandlers(event))
        return true;

    switch (type) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // Entering is accepted without a zone. The zone is set on the first DragMove.
        if (e->mimeData()->hasFormat(tabDragMimeFormat()) && e->source()) {
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (!e->mimeData()->hasFormat(tabDragMimeFormat()) || !e->source())
            break;
        // A tab from this same area can only split it. A tab from another area targets the whole
        // area.
        if (e->source() == this) {
            handleOwnDragMove(e);
        } else {
            setDropZone(WholeArea);
            e->accept();
        }
        // Tab drags stop here and never reach QMdiArea's own drag handling.
        return true;
    }
    case QEvent::DragLeave:
        // Every handler hears of the leave whatever the drag's format, since a leave event carries
        // no mime data.
        for (SplitMdiExtDropHandler* handler : m_owner->extDropHandlers())
            handler->dragLeave(this, static_cast<QDragLeaveEvent*>(event));
        setDropZone(NoZone);
        break;
    case QEvent::Drop:
        if (m_dropZone >= 0) {
            // The zone is copied because finalizeDragDrop resets m_dropZone before the timer
            // fires.
            m_pendingDropZone = m_dropZone;
            // Runs once QDrag::exec has returned and the areas are restored.
            QTimer::singleShot(1, this, &DropMdiArea::performDrop);
            event->accept();
            return true;
        }
        // A drop without a zone falls through to QMdiArea.
        break;
    default:
        break;
    }
    return QMdiArea::event(event);
}

void DropMdiArea::performDrop()
{
    // The moved window is the active subwindow of the owner's current area, not anything read from
    // the drag data.
    QMdiSubWindow* window = m_owner->currArea()->activeSubWindow();
    if (!window)
        return;
    QMdiArea* target = this;
    if (m_pendingDropZone == RightHalf || m_pendingDropZone == LowerHalf) {
        target = m_owner->split(m_pendingDropZone == RightHalf ? Qt::Horizontal : Qt::Vertical);
        if (!target)
            return;  // the area was split in between: the drop is dropped
    }
    // For WholeArea the target stays this area.
    m_owner->moveSubWindow(window, target);
}

} // namespace MrvHelper
