#pragma once
// A horizontal slider over a painted volume wedge (volume), two wedges from the middle (pan) or a
// tick line per value; a click jumps the handle to the clicked position.

#include <QColor>
#include <QSlider>

namespace MrvHelper {

class ClickSliderStyle;

class VolPanSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor colorTriangle READ colorTriangle WRITE setColorTriangle)
    Q_PROPERTY(int numAreas READ numAreas WRITE setNumAreas)

public:
    enum enumType { typeVolume = 0, typePan = 1, typeTicks = 2 };

    VolPanSlider(enumType kind, QWidget* parent = nullptr);
    ~VolPanSlider() override;

    QColor colorTriangle() const { return m_colorTriangle; }
    void setColorTriangle(const QColor& c);
    int numAreas() const { return m_numAreas; }
    void setNumAreas(int n);
    enumType kind() const { return m_kind; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { emit doubleClicked(); }
    void paintEvent(QPaintEvent* e) override;

private:
    // The wedge from x0 to x1 (either direction), cut into n areas by lines of the window colour.
    void paintWedge(QPainter& p, double x0, double x1, int n);
    void paintTicks(QPainter& p);

    QColor m_colorTriangle{0, 180, 255};
    enumType m_kind;
    int m_numAreas = 4;
    ClickSliderStyle* m_clickStyle = nullptr;
};

} // namespace MrvHelper
