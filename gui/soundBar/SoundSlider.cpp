/*
 * Keeps the slider's integer positions and the label's text in step with times given in seconds.
 * Outside calls to setTime or setTotalTime store the value and let adapt rebuild range and
 * position with signals blocked. User moves arrive as valueChanged and are turned back into
 * seconds. Both setTime and a user move emit si_timeChanged only when the time really changes. The
 * label measures its width once per total time, from a template text.
 */
#include "gui/soundBar/SoundSlider.h"

#include "statTools.h"
#include "textTools.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

SoundSlider::SoundSlider() : QSliderX(Qt::Horizontal)
{
    setInvertedControls(true);
    setClickBehavior(ClickJump);
    connect(this, &QSlider::valueChanged, this, &SoundSlider::on_valueChanged);
    connect(this, &QSlider::sliderPressed, this, &SoundSlider::on_sliderPressed);
    connect(this, &QSlider::sliderReleased, this, &SoundSlider::on_sliderReleased);
    adapt();
}

void SoundSlider::adapt()
{
    // Without the blocker, setRange or setValue could emit valueChanged and re-enter
    // on_valueChanged.
    const QSignalBlocker blocker(this);
    // The maximum is at least 1, so a zero total still gives a usable range; a total of 12.345 s
    // gives 1235 positions.
    const int max = std::max(1, int(std::lround(m_totalTime * 100)));
    setRange(0, max);
    // Arrow and page steps both move one second, that is 100 hundredths.
    setSingleStep(100);
    setPageStep(100);
    // The position is scaled from the rounded maximum so that it stays proportional: 6 s of 12.345
    // s with max 1235 gives lround(600.24) = 600.
    setValue(m_totalTime == 0 ? 0 : int(std::lround(max * m_time / m_totalTime)));
}

void SoundSlider::setTime(double seconds)
{
    // Exact comparison: setting the same time again neither repaints nor emits.
    if (seconds == m_time)
        return;
    m_time = seconds;
    adapt();
    emit si_timeChanged(seconds);
}

void SoundSlider::setTotalTime(double seconds)
{
    if (seconds == m_totalTime)
        return;
    m_totalTime = seconds;
    adapt();
    update();
}

void SoundSlider::setMarkers(const QVector<SoundSliderMarker>& markers)
{
    if (markers == m_markers)
        return;
    m_markers = markers;
    update();
}

void SoundSlider::on_valueChanged(int nValue)
{
    // The inverse of adapt: position 600 of 1235 over 12.345 s gives about 5.998 s.
    const double t = double(nValue) / maximum() * m_totalTime;
    if (t == m_time)
        return;
    m_time = t;
    // adapt puts the handle back on the rounded position without emitting a second valueChanged.
    adapt();
    emit si_timeChanged(t);
}

void SoundSlider::on_sliderPressed() { emit si_pressed(true); }

void SoundSlider::on_sliderReleased() { emit si_pressed(false); }

void SoundSlider::paintEvent(QPaintEvent* event)
{
    QSliderX::paintEvent(event);
    if (m_markers.isEmpty())
        return;

    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    // The handle's centre at both ends of the range.
    const int half = handle.width() / 2;
    const int x0 = groove.left() + half;
    // On a very narrow groove this keeps x1 from falling left of x0.
    const int x1 = std::max(x0, groove.right() + 1 - half);

    const QColor col(255, 255, 255, 150);
    QPen beatPen(col);
    beatPen.setCosmetic(true);
    QPen startPen(col, 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    const int h = height();

    QPainter p(this);
    for (const SoundSliderMarker& m : m_markers) {
        // With a zero total every mark sits at the left end; otherwise the time's fraction of the
        // total is passed to getAreaInd together with both ends.
        const int x = m_totalTime == 0 ? x0 : getAreaInd(x0, x1, m.time / m_totalTime);
        if (m.playStart) {
            p.setPen(startPen);
            p.drawLine(x, 0, x, h);
        } else {
            p.setPen(beatPen);
            p.drawLine(x, 5, x, h - 5);
        }
    }
}

// ---- SoundTimeLabel ----------------------------------------------------------------------------

SoundTimeLabel::SoundTimeLabel()
{
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adaptWidth();
    adaptText();
}

QString SoundTimeLabel::textFor(double time, double total, bool asTemplate) const
{
    return formatPlayTime(time, asTemplate) + QStringLiteral(" / ") + formatPlayTime(total, asTemplate);
}

void SoundTimeLabel::setTime(double seconds)
{
    if (seconds == m_time)
        return;
    m_time = seconds;
    adaptText();
}

void SoundTimeLabel::setTotalTime(double seconds)
{
    if (seconds == m_totalTime)
        return;
    m_totalTime = seconds;
    adaptWidth();
    adaptText();
}

void SoundTimeLabel::adaptText() { setText(textFor(m_time, m_totalTime, false)); }

void SoundTimeLabel::adaptWidth()
{
    const QString previous = text();
    // The template text of the total time is shown only long enough for QLabel::sizeHint to
    // measure it, and then the shown text is restored.
    setText(textFor(m_totalTime, m_totalTime, true));
    m_width = QLabel::sizeHint().width();
    setText(previous);
    updateGeometry();
}

// Only the width is fixed, from the last template measured; the height still comes from QLabel.
QSize SoundTimeLabel::sizeHint() const { return QSize(m_width, QLabel::sizeHint().height()); }
