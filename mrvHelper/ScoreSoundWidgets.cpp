/*
 * Supplies the ScoreSound front end with three Qt Widgets answers and installs them: a widget's
 * top-level window, its on-screen rectangle and its native window id.
 */
#include "mrvHelper/ScoreSoundWidgets.h"

#include "mrvHelper/ScoreSound.h"

#include <QWidget>

namespace MrvHelper {

namespace {

QWidget* topLevelWindow(QWidget* widget)
{
    return widget->window();
}

QRect globalRect(QWidget* widget)
{
    // Both corners are inclusive, so a 100x50 widget at global (10,20) spans to (109,69).
    return QRect(widget->mapToGlobal(QPoint(0, 0)),
                 widget->mapToGlobal(QPoint(widget->width() - 1, widget->height() - 1)));
}

quintptr nativeWindowId(QWidget* widget)
{
    return quintptr(widget->winId());
}

} // namespace

void installScoreSoundWidgets()
{
    ScoreSoundWidgets widgets;
    widgets.window = &topLevelWindow;
    widgets.globalRect = &globalRect;
    widgets.nativeWindowId = &nativeWindowId;
    setScoreSoundWidgets(widgets);
}

} // namespace MrvHelper
