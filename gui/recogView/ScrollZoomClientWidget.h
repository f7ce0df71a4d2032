#pragma once
// A content widget governed by up to two zoom axes (usually time horizontally and pitch,
// frequency or score vertically). It keeps the axes' pixel length equal to its own size, turns
// their visible ranges into pixel offsets, scrolls its pixels when an axis scrolls and repaints
// when an axis zooms, turns the wheel into scrolling and zooming, and scrolls by itself while a
// chosen mouse button is held near its edges.

#include <QPointer>
#include <QWidget>

class QTimer;
#include "gui/recogView/ScrollZoomWidget.h"

class ScrollZoomClientWidget : public QWidget
{
    Q_OBJECT

public:
    ScrollZoomClientWidget(ScrollZoomWidget* xScrZ, ScrollZoomWidget* yScrZ, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    ScrollZoomWidget* xScrZ() const { return m_xScrZ; }
    ScrollZoomWidget* yScrZ() const { return m_yScrZ; }
    void setXScrZ(ScrollZoomWidget* axis);
    void setYScrZ(ScrollZoomWidget* axis);

    // Read the pixel values of one direction again from its axis, or from the widget size.
    void adaptXScrZValues();
    void adaptYScrZValues();

    // The content pixel shown at the left and top edge (negative under under-zoom at the start).
    // Invokable: helpers below the view framework reach it through the meta-object.
    Q_INVOKABLE QPoint scrollPosPix() const { return QPoint(m_xPix.offset, m_yPix.offset); }
    // The part of the widget that shows content.
    QRect contentRect() const;
    // The content's length in pixels on each axis, and the content pixel at the right and bottom
    // edge (the visible range ends past the content when it exceeds the length).
    QSize contentLengthPix() const { return QSize(m_xPix.length, m_yPix.length); }
    QPoint scrollEndPix() const { return QPoint(m_xPix.end, m_yPix.end); }

    // Move the axes' visible ranges by values, resp. by pixels, at unchanged length.
    void scrollBy(const QPointF& delta);
    void scrollByPix(const QPoint& delta);
    // Zooms both axes by one factor that both can follow.
    void zoomBy(double f);

    void setAutoScrollButtons(Qt::MouseButtons buttons) { m_autoScrollButtons = buttons; }
    Qt::MouseButtons autoScrollButtons() const { return m_autoScrollButtons; }
    void setAutoScrollParams(int edge, double speed);
    void getAutoScrollarams(int& edge, double& speed) const;
    // The widget that receives the synthetic moves of the auto-scroll (null: the client).
    void setAutoScrollWidget(QWidget* widget) { m_autoScrollWidget = widget; }
    QWidget* autoScrollWidget() const { return m_autoScrollWidget; }
    bool isAutoScrollRunning() const;
    // The auto-scroll step in pixels for a mouse position in client coordinates.
    QPoint autoScrollStep(const QPoint& pos) const;

public slots:
    void on_xScrZUpdate();
    void on_yScrZUpdate();
    void on_autoScrollTimer();

protected:
    // Reaction to an axis change: scroll the pixels by (dx, dy), or repaint after a zoom.
    virtual void doScrZUpdate(bool scrolled, int dx, int dy);
    // Zooms by the wheel; false when no axis takes part.
    virtual bool doWheelZoom(double steps);

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PixelValues {
        int offset = 0;
        int end = 1;
        int length = 1;
    };
    static PixelValues readPixelValues(const ScrollZoomWidget* axis, int widgetLength);
    void connectAxis(ScrollZoomWidget* oldAxis, ScrollZoomWidget* newAxis, void (ScrollZoomClientWidget::*slot)());
    // Reads one direction again and tells the change: false for a zoom or resize, true for a
    // pure scroll by `delta` pixels (0: nothing changed).
    bool updatePixelValues(const ScrollZoomWidget* axis, int widgetLength, PixelValues& values, int& delta);
    static void wheelScroll(ScrollZoomWidget* axis, double valueDelta);
    int autoScrollDepth(int pos, int length) const;

    QPointer<ScrollZoomWidget> m_xScrZ;
    QPointer<ScrollZoomWidget> m_yScrZ;
    PixelValues m_xPix;
    PixelValues m_yPix;
    Qt::MouseButtons m_autoScrollButtons = Qt::NoButton;
    int m_autoScrollEdge = 10;
    double m_autoScrollSpeed = 0.5;
    QPointer<QWidget> m_autoScrollWidget;
    QTimer* m_autoScrollTimer;
    int m_autoScrollModifiers = 0;
};
