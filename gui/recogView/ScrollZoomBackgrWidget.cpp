/*
 * Keeps a device-pixel picture of the background at the widget's size and redraws only its dirty
 * region through paintBackgr(). Each paint then copies the requested parts to the screen and draws
 * paintForegr() over them. The picture is recreated whenever the widget size or pixel ratio
 * changes. A scroll shifts the picture and its dirty region together, so only the uncovered strip
 * is redrawn. A zoom or an explicit invalidation marks the whole picture dirty.
 */
#include "gui/recogView/ScrollZoomBackgrWidget.h"

#include "sysTools.h"

#include <QPaintEvent>
#include <QPainter>

ScrollZoomBackgrWidget::ScrollZoomBackgrWidget(ScrollZoomWidget* xScrZ, ScrollZoomWidget* yScrZ, QWidget* parent,
                                               Qt::WindowFlags flags)
    : ScrollZoomClientWidget(xScrZ, yScrZ, parent, flags)
{
}

void ScrollZoomBackgrWidget::invalidateBackgr()
{
    if (!m_backgr.isNull())
        m_dirty = QRegion(m_backgr.rect());
}

void ScrollZoomBackgrWidget::invalidateBackgr(const QRect& rect)
{
    if (m_backgr.isNull())
        return;
    // The rectangle is in widget coordinates while m_dirty is in picture pixels. With ratio 2,
    // (10,10,5,5) becomes (20,20,10,10).
    const QRect scaled = scaledRectCoords(devicePixelRatio(), rect);
    if (scaled.isValid())
        m_dirty += scaled;
}

void ScrollZoomBackgrWidget::paintBackgr(QPainter*, const QRect&) {}

void ScrollZoomBackgrWidget::paintForegr(QPainter*, const QRect&) {}

void ScrollZoomBackgrWidget::doScrZUpdate(bool scrolled, int dx, int dy)
{
    if (!scrolled) {
        invalidateBackgr();
        update();
        return;
    }
    if (!m_backgr.isNull()) {
        const int r = devicePixelRatio();
        QRegion exposed;
        // The pending dirty parts move with the picture so they stay on the content they belong
        // to. The intersection below drops whatever was shifted out of the picture.
        m_dirty.translate(-r * dx, -r * dy);
        m_backgr.scroll(-r * dx, -r * dy, m_backgr.rect(), &exposed);
        m_dirty = (m_dirty + exposed) & m_backgr.rect();
    }
    scroll(-dx, -dy);
}

void ScrollZoomBackgrWidget::paintEvent(QPaintEvent* event)
{
    if (width() == 0 || height() == 0)
        return;
    const int r = devicePixelRatio();
    const QSize size(width() * r, height() * r);
    if (m_backgr.size() != size || m_backgr.devicePixelRatio() != r) {
        m_backgr = QPixmap(size);
        m_backgr.setDevicePixelRatio(r);
        m_dirty = QRegion(m_backgr.rect());
    }

    if (!m_dirty.isEmpty()) {
        QPainter p(&m_backgr);
        for (const QRect& dirty : m_dirty) {
            // Back to widget coordinates for paintBackgr(), clipped to the widget so the painter
            // never receives an area outside it.
            const QRect area = scaledRectCoords(1.0 / r, dirty) & rect();
            if (!area.isValid())
                continue;
            p.setClipRect(area);
            paintBackgr(&p, area);
        }
        m_dirty = QRegion();
    }

    QPainter p(this);
    for (const QRect& part : event->region()) {
        const QRect area = part & rect();
        if (!area.isValid())
            continue;
        p.setClipRect(area);
        p.drawPixmap(area, m_backgr, scaledRectCoords(r, area));
        paintForegr(&p, area);
    }
}
