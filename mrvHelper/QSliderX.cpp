/*
 * Implements QSliderX, a QSlider that paints its own ticks and a scale strip, maps positions
 * logarithmically and carries a tri-state value, plus the proxy style that tells Qt what a groove
 * click does. Changing ticks, scale items or icon size reruns calcGeometry, which sizes the strip;
 * createWidgets and adaptWidgetGeometry then place jump buttons and icon labels along the value
 * axis that calcMeasure derives. While m_inTriState holds, value3 is the special value, the handle
 * sits at m_triStateVisValue and the scale widgets are hidden; any ordinary value change leaves
 * the state. si_value3Changed reports value3, and a mouse press reports it at most once.
 */
#include "mrvHelper/QSliderX.h"

#include "mrvHelper/IconLabel.h"
#include "ERR.h"
#include "numTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QToolButton>

#include <cmath>

namespace MrvHelper {

namespace {
// Hint value meaning that left, right and middle clicks all take part.
const int kAllClickButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
}

// ---------------------------------------------------------------------------------------------

QSliderXStyle::QSliderXStyle(QSliderX* slider)
    : QProxyStyle()
    , m_slider(slider)
{
}

int QSliderXStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // Only the two set-button hints are overridden, and only when a behaviour other than the style
    // default is chosen; ClickJump, for example, answers all three buttons for absolute setting
    // and none for page stepping.
    const QSliderX::ClickBehavior b = m_slider->clickBehavior();
    if (b != QSliderX::ClickStyleDefault) {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return b == QSliderX::ClickJump ? kAllClickButtons : 0;
        if (hint == QStyle::SH_Slider_PageSetButtons)
            return b == QSliderX::ClickPageStep ? kAllClickButtons : 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// ---------------------------------------------------------------------------------------------

QSliderX::QSliderX(QWidget* parent)
    : QSlider(parent)
{
    init();
}

QSliderX::QSliderX(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    init();
}

QSliderX::~QSliderX()
{
    // The widget must not point to its own style while the base classes tear down.
    setStyle(nullptr);
    // Setting a style does not hand it to the widget, so the proxy is deleted here once detached.
    delete m_clickStyle;
}

// Order matters: the icon size feeds calcGeometry, which sets the m_scaleHeight that createWidgets
// and adaptWidgetGeometry read.
void QSliderX::init()
{
    const int s = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    m_iconSize = QSize(s, s);
    m_clickStyle = new QSliderXStyle(this);
    setStyle(m_clickStyle);
    calcGeometry();
    createWidgets();
    adaptWidgetGeometry();
    adaptWidgetVis();
    connect(this, &QSlider::valueChanged, this, &QSliderX::on_valueChanged);
}

// Equal lists return early, so repeated setting does not relayout or repaint; ticks do not change
// the strip height, so no widgets are rebuilt.
void QSliderX::setTickItems(const QVector<QSliderXTickItem>& items)
{
    if (items == m_tickItems)
        return;
    m_tickItems = items;
    calcGeometry();
    adaptWidgetGeometry();
    update();
}

void QSliderX::setScaleItems(const QVector<QSliderXScaleItem>& items)
{
    if (items == m_scaleItems)
        return;
    m_scaleItems = items;
    rebuildScale();
}

void QSliderX::setIconSize(const QSize& size)
{
    if (size == m_iconSize)
        return;
    m_iconSize = size;
    rebuildScale();
}

// The scale strip's height and widgets depend on the scale items and the icon size.
void QSliderX::rebuildScale()
{
    calcGeometry();
    updateGeometry();
    createWidgets();
    adaptWidgetGeometry();
    adaptWidgetVis();
    update();
}

// Moves the handle without valueChanged, so on_valueChanged neither leaves tri-state nor emits.
void QSliderX::setValueBlocked(int v)
{
    const QSignalBlocker blocker(this);
    setValue(v);
}

// In tri-state the handle moves to the new display position at once.
void QSliderX::setTriStateVisValue(int p)
{
    if (p == m_triStateVisValue)
        return;
    m_triStateVisValue = p;
    if (m_inTriState)
        setValueBlocked(p);
}

// Unlike setValue3, this does not enter tri-state; it records the special value and where the
// handle would sit.
void QSliderX::setRange3(int min, int max, int special, int displayPos)
{
    setRange(min, max);
    m_triStateValue = special;
    setTriStateVisValue(displayPos);
}

int QSliderX::value3() const
{
    return m_inTriState ? m_triStateValue : value();
}

// Example: with special -1 and display position 50, setValue3(-1) silently puts the handle at 50,
// hides the scale widgets and emits si_value3Changed(-1); a following setValue3(20) leaves the
// state, moves silently to 20 and emits valueChanged(20) by hand, whose handler emits
// si_value3Changed(20).
void QSliderX::setValue3(int v)
{
    if (v == value3())
        return;
    m_inTriState = (v == m_triStateValue);
    setValueBlocked(m_inTriState ? m_triStateVisValue : v);
    adaptWidgetVis();
    update();
    if (m_inTriState)
        emit si_value3Changed(m_triStateValue);
    else
        emit valueChanged(value());
}

// Any ordinary value change, from the user or from setValue, leaves tri-state and shows the scale
// widgets again; during a press the report is left to mousePressEvent.
void QSliderX::on_valueChanged(int)
{
    if (m_inTriState) {
        m_inTriState = false;
        adaptWidgetVis();
        update();
    }
    if (!m_inMousePress)
        emit si_value3Changed(value());
}

// Compares value3 before and after the base handling, so a click that jumps, pages or leaves
// tri-state reports one si_value3Changed in place of one per valueChanged inside it.
void QSliderX::mousePressEvent(QMouseEvent* e)
{
    const int before = value3();
    m_inMousePress = true;
    QSlider::mousePressEvent(e);
    m_inMousePress = false;
    if (value3() != before)
        emit si_value3Changed(value3());
}

void QSliderX::setLogRange(double lo, double hi)
{
    // The mapping takes logarithms of lo and of hi / lo: anything but 0 < lo < hi yields NaN
    // or an empty range.
    if (!(lo > 0.0 && lo < hi && std::isfinite(hi)))
        MrvHelper::ERR(QStringLiteral("QSliderX::setLogRange - Invalid log range"));
    m_logMin = lo;
    m_logMax = hi;
}

// The range fraction becomes a geometric step between m_logMin and m_logMax: with the defaults
// 0.1..10 and range 0..100, position 50 gives 0.1 * 100^0.5 = 1.0 and position 100 gives 10.
double QSliderX::toLog(int position) const
{
    if (minimum() >= maximum())
        return 0.0;
    const double f = double(position - minimum()) / (maximum() - minimum());
    return qBound(m_logMin, m_logMin * std::pow(m_logMax / m_logMin, f), m_logMax);
}

// Inverse of toLog, clamped to the range: with the defaults and range 0..100, 1.0 gives
// log(10)/log(100) = 0.5, so 50, and 1000 gives 2.0, clamped to 100.
int QSliderX::fromLog(double v) const
{
    if (minimum() >= maximum())
        return 0;
    // A value of 0 or below lies below every value of the range.
    if (!(v > 0.0))
        return minimum();
    const double f = std::log(v / m_logMin) / std::log(m_logMax / m_logMin);
    return qBound(minimum(), RND(f * (maximum() - minimum()) + minimum()), maximum());
}

QSize QSliderX::sizeHint() const
{
    // Only the scale strip adds height; ticks are painted inside the slider's own area.
    return QSlider::sizeHint() + QSize(0, m_scaleHeight);
}

// The scale strip and the painted ticks exist only beside a horizontal groove with ticks on
// one side; everything else is a plain slider.
void QSliderX::calcGeometry()
{
    const bool oneSide = orientation() == Qt::Horizontal
                         && (tickPosition() == QSlider::TicksAbove
                             || tickPosition() == QSlider::TicksBelow);
    // Tick items alone need no strip; m_scaleHeight stays 0 without scale items.
    m_ticksShown = oneSide && !m_tickItems.isEmpty();
    m_scaleHeight = 0;
    if (!oneSide || m_scaleItems.isEmpty())
        return;
    // The strip is at least one text line high and grows to the tallest jump button or the icon
    // height.
    m_scaleHeight = fontMetrics().height();
    for (const QSliderXScaleItem& item : m_scaleItems) {
        if (item.button) {
            // A throwaway button measures the height its caption needs.
            QToolButton probe;
            probe.setText(item.text);
            m_scaleHeight = qMax(m_scaleHeight, probe.sizeHint().height());
        }
        if (!item.icon.isNull())
            m_scaleHeight = qMax(m_scaleHeight, m_iconSize.height());
    }
}

// Puts the scale strip on the tick side and the slider area in the rest, asks the style for handle
// and groove inside the slider area only, and insets the value axis by half a handle, so x0 and x1
// are handle centres at minimum and maximum; a groove at 10..209 with a 20-pixel handle gives x0
// 20 and x1 199.
QSliderX::Measure QSliderX::calcMeasure() const
{
    Measure m;
    const int w = width();
    const int h = height();
    const int s = m_scaleHeight;
    if (tickPosition() == QSlider::TicksAbove) {
        m.scaleRect = QRect(0, 0, w, s);
        m.sliderRect = QRect(0, s, w, h - s);
    } else {
        m.sliderRect = QRect(0, 0, w, h - s);
        m.scaleRect = QRect(0, h - s, w, s);
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.rect = m.sliderRect;
    m.handleRect = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    m.grooveRect = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const int halfHandle = m.handleRect.width() / 2;
    m.x0 = m.grooveRect.left() + halfHandle;
    m.x1 = m.grooveRect.right() - halfHandle;
    // The tick band is the gap between the handle and the slider area's edge on the tick side.
    if (tickPosition() == QSlider::TicksAbove) {
        m.tickTop = m.sliderRect.top();
        m.tickBottom = m.handleRect.top();
    } else {
        m.tickTop = m.handleRect.bottom() + 1;
        m.tickBottom = m.sliderRect.bottom() + 1;
    }
    return m;
}

int QSliderX::posToX(const Measure& m, int position) const
{
    // An empty range would divide by zero, so every position maps to x0.
    if (maximum() == minimum())
        return m.x0;
    // With range 0..100, x0 20 and x1 199, position 25 gives 0.25 * 179 + 20 = 64.75 before RND.
    return RND(double(position - minimum()) / (maximum() - minimum()) * (m.x1 - m.x0) + m.x0);
}

void QSliderX::paintEvent(QPaintEvent* e)
{
    // With neither own ticks nor a strip, the plain slider paints itself.
    if (!m_ticksShown && m_scaleHeight == 0) {
        QSlider::paintEvent(e);
        return;
    }
    const Measure m = calcMeasure();
    QStylePainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.rect = m.sliderRect;
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    // The style's tick marks are drawn only when no tick items are painted here, so ticks never
    // appear twice.
    if (!m_ticksShown)
        opt.subControls |= QStyle::SC_SliderTickmarks;
    if (isSliderDown()) {
        opt.activeSubControls = QStyle::SC_SliderHandle;
        opt.state |= QStyle::State_Sunken;
    }
    p.drawComplexControl(QStyle::CC_Slider, opt);
    // Ticks and scale texts use the widget's own pen, brush and font.
    p.setPen(palette().color(foregroundRole()));
    p.setBrush(palette().brush(backgroundRole()));
    p.setFont(font());

    if (m_ticksShown && minimum() < maximum())
        paintTicks(p, m);
    if (m_scaleHeight > 0)
        paintScaleTexts(p, m);
}

void QSliderX::paintTicks(QPainter& p, const Measure& m)
{
    // Short ticks cover the half of the band next to the handle: the lower half above the groove,
    // the upper half below it.
    const int middle = (m.tickTop + m.tickBottom) / 2;
    for (const QSliderXTickItem& tick : m_tickItems) {
        if (tick.value < minimum() || tick.value > maximum())
            continue;
        int top = m.tickTop;
        int bottom = m.tickBottom;
        if (!tick.longTick) {
            if (tickPosition() == QSlider::TicksAbove)
                top = middle;
            else
                bottom = middle;
        }
        // A 3-pixel tick at x 65 spans x 64..66.
        const int left = posToX(m, tick.value) - tick.width / 2;
        const QColor c = tick.color.isValid() ? tick.color : QColor(128, 128, 128, 255);
        p.fillRect(QRect(left, top, tick.width, bottom - top), c);
    }
}

void QSliderX::paintScaleTexts(QPainter& p, const Measure& m)
{
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // In tri-state the strip shows a single centred text in place of the scale.
    if (m_inTriState) {
        p.drawText(m.scaleRect, flags, tr("unterschiedlich"));
        return;
    }
    if (minimum() >= maximum())
        return;
    const QFontMetrics fm(p.font());
    const int margin = RND(0.2 * fm.height());
    for (const QSliderXScaleItem& item : m_scaleItems) {
        // Buttons and icons are widgets placed by adaptWidgetGeometry, so only plain texts and
        // in-range values are painted here.
        if (item.button || !item.icon.isNull() || item.value < minimum() || item.value > maximum())
            continue;
        const double halfText = fm.horizontalAdvance(item.text) / 2.0;
        double x = posToX(m, item.value);
        // Keeps each text margin pixels inside the widget: width 200, margin 3 and a 40-pixel text
        // hold its centre within 23..177.
        x = qMax(x, margin + halfText);
        x = qMin(x, width() - margin - halfText); // the right end wins when both cannot hold
        // A zero-width rectangle with TextDontClip centres the text on x.
        const QRectF line(x, m.scaleRect.top(), 0.0, m.scaleRect.height());
        p.drawText(line, flags, item.text);
    }
}

void QSliderX::resizeEvent(QResizeEvent* e)
{
    QSlider::resizeEvent(e);
    // Widget positions depend on the width, so they follow each resize.
    adaptWidgetGeometry();
}

// Deletes the old scale widgets and rebuilds them, pairing each with its item index so placement
// and clicks can find the item's value; one item may yield both a button and an icon label.
void QSliderX::createWidgets()
{
    for (const auto& b : m_buttons)
        delete b.first;
    for (const auto& l : m_iconLabels)
        delete l.first;
    m_buttons.clear();
    m_iconLabels.clear();
    if (m_scaleHeight <= 0)
        return;
    for (int i = 0; i < m_scaleItems.size(); ++i) {
        const QSliderXScaleItem& item = m_scaleItems[i];
        if (item.button) {
            auto* bu = new QToolButton(this);
            bu->setText(item.text);
            connect(bu, &QToolButton::clicked, this, &QSliderX::on_buScale);
            m_buttons.append({bu, i});
        }
        if (!item.icon.isNull()) {
            auto* label = new IconLabel(this);
            label->setIconSize(m_iconSize);
            label->setIcon(item.icon);
            label->setToolTip(item.text);
            // Lowered beneath the slider's other children.
            label->lower();
            m_iconLabels.append({label, i});
        }
    }
}

void QSliderX::adaptWidgetGeometry()
{
    // Without a strip or with an empty range there is no axis, so nothing is placed.
    if (m_scaleHeight <= 0 || minimum() >= maximum())
        return;
    const Measure m = calcMeasure();
    // Centres the widget on its value's x, pushes it back inside at the right edge and then at the
    // left, and centres it vertically in the strip; the left edge wins when the widget is wider
    // than the slider.
    auto place = [&](QWidget* w, const QSize& size, int itemIndex) {
        const int x = posToX(m, m_scaleItems[itemIndex].value);
        int left = x - size.width() / 2;
        if (left + size.width() > width())
            left = width() - size.width();
        if (left < 0)
            left = 0;
        const int top = m.scaleRect.top() + (m.scaleRect.height() - size.height()) / 2;
        w->setGeometry(left, top, size.width(), size.height());
    };
    for (const auto& b : m_buttons)
        place(b.first, b.first->minimumSizeHint(), b.second);
    for (const auto& l : m_iconLabels)
        place(l.first, l.first->sizeHint(), l.second);
}

void QSliderX::adaptWidgetVis()
{
    // Scale widgets are hidden while in tri-state.
    for (const auto& b : m_buttons)
        b.first->setVisible(!m_inTriState);
    for (const auto& l : m_iconLabels)
        l.first->setVisible(!m_inTriState);
}

void QSliderX::on_buScale()
{
    // The clicked button is found through sender; its item's value goes through setValue3, so it
    // leaves or enters tri-state and signals.
    for (const auto& b : m_buttons) {
        if (b.first == sender()) {
            setValue3(m_scaleItems[b.second].value);
            return;
        }
    }
}

} // namespace MrvHelper
