#pragma once
// A listener for drops from outside a split MDI area (files, foreign drags). Every drop area asks
// the registered handlers before its own handling; a handler is asked only when the dragged data
// carries its format. The split area never deletes its handlers.

#include <QString>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMdiArea;

namespace MrvHelper {

class SplitMdiExtDropHandler
{
public:
    virtual ~SplitMdiExtDropHandler() = default;

    // Each gives true when it handled the event; the area then does nothing more with it.
    virtual bool dragEnter(QMdiArea* area, QDragEnterEvent* event) = 0;
    virtual bool dragMove(QMdiArea* area, QDragMoveEvent* event) = 0;
    // Called for every handler when a drag leaves an area, whatever its format.
    virtual bool dragLeave(QMdiArea* area, QDragLeaveEvent* event) = 0;
    virtual bool drop(QMdiArea* area, QDropEvent* event) = 0;

    // The mime format served; a handler with an empty format is never asked.
    QString mimeFormat;
};

} // namespace MrvHelper
