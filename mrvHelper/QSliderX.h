#pragma once
// The widget library's slider: own tick marks from a list of tick items, a scale strip of
// texts, icons or jump buttons beside a horizontal groove, a logarithmic value mapping, a
// choice of what a click on the groove does, and a tri-state mode in which one special value
// stands for several objects with differing values.

#include <QColor>
#include <QIcon>
#include <QProxyStyle>
#include <QSlider>
#include <QVector>

#include <climits>

class QToolButton;

namespace MrvHelper {

class IconLabel;
class QSliderX;

struct QSliderXTickItem
{
    QSliderXTickItem() = default;
    QSliderXTickItem(int value, bool longTick, int width, const QColor& color)
        : value(value), longTick(longTick), width(width), color(color)
    {
    }
    bool operator==(const QSliderXTickItem& o) const
    {
        return value == o.value && longTick == o.longTick && width == o.width && color == o.color;
    }
    bool operator!=(const QSliderXTickItem& o) const { return !(*this == o); }

    int value = 0;
    // true: the whole tick band; false: the half next to the handle.
    bool longTick = true;
    // Pixels, centred on the value's position.
    int width = 1;
    // An invalid colour paints grey.
    QColor color;
};

struct QSliderXScaleItem
{
    QSliderXScaleItem() = default;
    QSliderXScaleItem(int value, const QString& text, bool button, const QIcon& icon)
        : value(value), text(text), button(button), icon(icon)
    {
    }
    bool operator==(const QSliderXScaleItem& o) const
    {
        return value == o.value && text == o.text && button == o.button
               && icon.cacheKey() == o.icon.cacheKey();
    }
    bool operator!=(const QSliderXScaleItem& o) const { return !(*this == o); }

    int value = 0;
    // Painted text, caption of the jump button, tool tip of the icon.
    QString text;
    // A push button that jumps to the value.
    bool button = false;
    QIcon icon;
};

// Answers the slider's click behaviour to the style; installed by every QSliderX on itself.
class QSliderXStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit QSliderXStyle(QSliderX* slider);
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    QSliderX* m_slider;
};

class QSliderX : public QSlider
{
    Q_OBJECT

public:
    enum ClickBehavior {
        ClickStyleDefault = 0, // what the style does
        ClickJump = 1,         // left, right or middle button jumps to the clicked position
        ClickPageStep = 2      // left, right or middle button moves by a page step
    };

    // Pixel layout of the widget for its current size (see calcMeasure).
    struct Measure
    {
        QRect sliderRect;
        QRect scaleRect;
        QRect handleRect;
        QRect grooveRect;
        int x0 = 0;       // value axis: x of the minimum
        int x1 = 0;       // value axis: x of the maximum
        int tickTop = 0;  // tick band, end-exclusive bounds
        int tickBottom = 0;
    };

    explicit QSliderX(QWidget* parent = nullptr);
    QSliderX(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QSliderX() override;

    void setTickItems(const QVector<QSliderXTickItem>& items);
    QVector<QSliderXTickItem> tickItems() const { return m_tickItems; }
    void setScaleItems(const QVector<QSliderXScaleItem>& items);
    QVector<QSliderXScaleItem> scaleItems() const { return m_scaleItems; }
    void setIconSize(const QSize& size);
    QSize iconSize() const { return m_iconSize; }

    void setTriStateValue(int v) { m_triStateValue = v; }
    int triStateValue() const { return m_triStateValue; }
    void setTriStateVisValue(int p);
    int triStateVisValue() const { return m_triStateVisValue; }
    void setRange3(int min, int max, int special, int displayPos);
    void setValue3(int v);
    int value3() const;
    bool isInTriState() const { return m_inTriState; }

    void setClickBehavior(ClickBehavior b) { m_clickBehavior = b; }
    ClickBehavior clickBehavior() const { return m_clickBehavior; }

    void setLogRange(double lo, double hi);
    double logMin() const { return m_logMin; }
    double logMax() const { return m_logMax; }
    double toLog(int position) const;
    int fromLog(double value) const;

    bool ticksShown() const { return m_ticksShown; }
    int scaleHeight() const { return m_scaleHeight; }
    Measure calcMeasure() const;
    // x of a slider position on the value axis.
    int posToX(const Measure& m, int position) const;

    QSize sizeHint() const override;

signals:
    void si_value3Changed(int value);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

protected slots:
    void on_buScale();
    void on_valueChanged(int value);

private:
    void init();
    void calcGeometry();
    void rebuildScale();
    void createWidgets();
    void adaptWidgetGeometry();
    void adaptWidgetVis();
    void setValueBlocked(int v);
    void paintTicks(QPainter& p, const Measure& m);
    void paintScaleTexts(QPainter& p, const Measure& m);

    QVector<QSliderXTickItem> m_tickItems;
    QVector<QSliderXScaleItem> m_scaleItems;
    QSize m_iconSize;
    int m_triStateValue = INT_MIN;
    int m_triStateVisValue = 0;
    ClickBehavior m_clickBehavior = ClickStyleDefault;
    double m_logMin = 0.1;
    double m_logMax = 10.0;
    bool m_ticksShown = false;
    int m_scaleHeight = 0;
    QList<QPair<QToolButton*, int>> m_buttons;
    QList<QPair<IconLabel*, int>> m_iconLabels;
    bool m_inTriState = false;
    bool m_inMousePress = false;
    QSliderXStyle* m_clickStyle = nullptr;
};

} // namespace MrvHelper
