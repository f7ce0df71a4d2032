#pragma once
// A level meter with a draggable threshold marker: a bar filled up to the level, and a marker
// line with triangles above and below the bar that the user drags to set the threshold.

#include <QWidget>

class LevelWidget : public QWidget {
    Q_OBJECT
public:
    explicit LevelWidget(QWidget* parent = nullptr);

    double level() const { return m_level; }
    double threshold() const { return m_threshold; }
    bool isThresholdVisible() const { return m_thresholdVisible; }

    QSize sizeHint() const override { return QSize(120, 25); }
    QSize minimumSizeHint() const override { return QSize(40, 25); }

    // Geometry from the last resize: the bar's left and right pixel, its bottom row and the
    // marker size (the bar starts at the marker-size row).
    int barLeft() const { return m_left; }
    int barRight() const { return m_right; }
    int barBottom() const { return m_bottom; }
    int markerSize() const { return m_markerSize; }
    // 0 idle, 1 pointer over the marker, 2 dragging it.
    int dragState() const { return m_dragState; }

public slots:
    void setLevel(double dLevel);
    void setThreshold(double dThr);
    void setThresholdVisible(bool bVis);

signals:
    void si_thrChanged(double dThr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int thresholdX() const;
    void drawThresholdMarker(QPainter& painter, int t);

    double m_level = 0;
    double m_threshold = 0;
    bool m_thresholdVisible = true;
    int m_left = 0;
    int m_right = 1;
    int m_markerSize = 0;
    int m_bottom = 1;
    int m_dragState = 0;
    int m_dragOffset = 0;
};
