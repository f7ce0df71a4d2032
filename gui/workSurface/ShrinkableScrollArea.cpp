#include "gui/workSurface/ShrinkableScrollArea.h"

#include <QEvent>
#include <QScrollBar>

ShrinkableScrollArea::ShrinkableScrollArea(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(content->sizePolicy());
    setWidgetResizable(true);
    setWidget(content);
    // The surface's background shows through, as it did around the widget alone.
    viewport()->setAutoFillBackground(false);
}

QSize ShrinkableScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // The widget's own wish, not bounded as a plain scroll area bounds it; with room for a vertical
    // scroll bar, so that a short window does not make the widget scroll sideways as well.
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return QSize(content.width() + verticalScrollBar()->sizeHint().width(), content.height())
           + QSize(2 * frameWidth(), 2 * frameWidth());
}

bool ShrinkableScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The widget's needs changed (other texts, another page): the layout around the area asks again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
