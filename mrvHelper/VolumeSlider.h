#pragma once
// A horizontal slider drawn over a segmented volume wedge (rising left to right, or from the
// middle to both ends in symmetric mode), with optional marker lines. A click anywhere jumps
// the handle to the clicked position.

#include <QColor>
#include <QList>
#include <QProxyStyle>
#include <QSlider>

namespace MrvHelper {

// Lets the left, right and middle button jump the handle to the clicked position.
class ClickSliderStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ClickSliderStyle();
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

class VolumeSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(int numAreas READ numAreas WRITE setNumAreas)
    Q_PROPERTY(bool symmetric READ isSymmetric WRITE setSymmetric)
    Q_PROPERTY(QColor colorTriangle READ colorTriangle WRITE setColorTriangle)

public:
    explicit VolumeSlider(QWidget* parent = nullptr);
    ~VolumeSlider() override;

    void setNumAreas(int n);
    int numAreas() const { return m_numAreas; }
    void setSymmetric(bool b);
    bool isSymmetric() const { return m_symmetric; }
    void setMarkers(const QList<int>& markers);
    QList<int> markers() const { return m_markers; }
    void enableMinWidth(bool b);
    bool isMinWidth() const { return m_minWidthMode; }
    void setColorTriangle(const QColor& c) { m_colorTriangle = c; }
    QColor colorTriangle() const { return m_colorTriangle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Fills the wedge (x0, yBottom), (x1, yBottom), (x1, yTop) and cuts it into count areas.
    void paintTriangle(QPainter& p, int x0, int yTop, int x1, int yBottom, int count);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_minWidth = 50;
    int m_prefWidth = 70;
    int m_minHeight = 16;
    int m_markerMargin = 6;
    int m_numAreas = 4;
    bool m_symmetric = false;
    QList<int> m_markers;
    bool m_minWidthMode = false;
    QColor m_colorTriangle{0, 180, 255};
    ClickSliderStyle* m_clickStyle = nullptr;
};

} // namespace MrvHelper
