#pragma once
// A scroll-zoom client with a cached background picture. Scrolling shifts the picture and
// repaints only the uncovered strip through paintBackgr(); a zoom, a resize or an explicit
// invalidation repaints it wholly. paintForegr() draws over the picture on every paint.

#include "gui/recogView/ScrollZoomClientWidget.h"

#include <QPixmap>
#include <QRegion>

class ScrollZoomBackgrWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    ScrollZoomBackgrWidget(ScrollZoomWidget* xScrZ, ScrollZoomWidget* yScrZ, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    // Marks the whole picture, resp. a rectangle in widget coordinates, for repainting.
    void invalidateBackgr();
    void invalidateBackgr(const QRect& rect);

protected:
    // Paints the background into the picture, clipped to rect (widget coordinates).
    virtual void paintBackgr(QPainter* painter, const QRect& rect);
    // Paints over the background on the widget.
    virtual void paintForegr(QPainter* painter, const QRect& rect);

    void doScrZUpdate(bool scrolled, int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_backgr;
    QRegion m_dirty; // in picture pixels
};
