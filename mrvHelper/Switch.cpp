/*
 * Draws a QCheckBox as a slide switch unless m_checkbox is set, in which case each override hands
 * off to the base class. m_paintedState is the state the drawing shows; it lags checkState() until
 * performSwitching adopts it, on a mouse release or at the next paint, and a QPropertyAnimation
 * then drives the "offset" property through setOffset, which repaints on each step.
 */
#include "mrvHelper/Switch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace MrvHelper {

namespace {
// Length of one knob move in milliseconds; the knob diameter never exceeds kMaxKnobSize pixels.
const int kSwitchMs = 120;
const int kMaxKnobSize = 24;
}

Switch::Switch(QWidget* parent)
    : QCheckBox(parent)
{
    init();
}

Switch::Switch(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    init();
}

void Switch::init()
{
    // m_paintedState starts Unchecked, whose offset is 0 whatever the sizes, so this can run
    // before they are set below.
    m_offset = offsetForState(m_paintedState);
    m_animation = new QPropertyAnimation(this, "offset", this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QSize contents = style()->sizeFromContents(QStyle::CT_CheckBox, &opt, QSize(0, 0), this);
    // The knob is the style's height for an empty check box less 2, capped; e.g. height 18 gives
    // knob 16 and track qRound(27.2) = 27, so the checked offset is 11 and the partial one 11/2 =
    // 5.
    m_knobSize = qMin(contents.height() - 2, kMaxKnobSize);
    m_trackWidth = qRound(m_knobSize * 1.7);
    m_brush = QBrush(QColor("#0058b0"), Qt::SolidPattern);
    m_knobBrush = QBrush(QColor("white"), Qt::SolidPattern);
    m_brushOff = QBrush(QColor("#f7f7f7"), Qt::SolidPattern);
}

void Switch::setCheckbox(bool b)
{
    m_checkbox = b;
    updateGeometry();
    update();
}

void Switch::setShowingKnobInTristate(bool b)
{
    m_showingKnobInTristate = b;
    update();
}

void Switch::setBrush(const QBrush& b)
{
    m_brush = b;
    update();
}

void Switch::setBrushOff(const QBrush& b)
{
    m_brushOff = b;
    update();
}

void Switch::setKnobBrush(const QBrush& b)
{
    m_knobBrush = b;
    update();
}

void Switch::setGap(int g)
{
    m_gap = g;
    update();
}

void Switch::setOffset(int o)
{
    m_offset = o;
    update();
}

int Switch::offsetForState(Qt::CheckState state) const
{
    switch (state) {
    case Qt::Checked:
        return m_trackWidth - m_knobSize;
    case Qt::PartiallyChecked:
        return (m_trackWidth - m_knobSize) / 2;
    default:
        return 0;
    }
}

void Switch::performSwitching(Qt::CheckState state)
{
    // Nothing restarts when the drawing already shows this state, so paintEvent can call this on
    // every paint.
    if (state == m_paintedState)
        return;
    // The painted state changes at once, so the colours switch at the start of the move while only
    // the knob slides.
    m_paintedState = state;
    // A move that starts while another runs begins at the knob's current position.
    m_animation->stop();
    m_animation->setDuration(kSwitchMs);
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(offsetForState(state));
    m_animation->start();
}

QSize Switch::sizeHint() const
{
    if (m_checkbox)
        return QCheckBox::sizeHint();
    const QFontMetrics fm = fontMetrics();
    const QRect textRect = style()->itemTextRect(fm, QRect(), Qt::TextShowMnemonic, false, text());
    int labelW = textRect.width();
    int labelH = textRect.height();
    if (!icon().isNull()) {
        labelW += iconSize().width() + 4;
        labelH = qMax(labelH, iconSize().height() + 2);
    }
    const bool hasLabel = !text().isEmpty() || !icon().isNull();
    // Track, then the gap only when there is text or an icon, then the label; the height leaves
    // m_vMargin above and below the knob, e.g. knob 16 gives at least 20.
    const int w = m_trackWidth + (hasLabel ? m_gap : 0) + labelW;
    const int h = qMax(labelH, m_knobSize + 2 * m_vMargin);
    return QSize(w, h);
}

void Switch::mousePressEvent(QMouseEvent* e)
{
    if (m_checkbox)
        QCheckBox::mousePressEvent(e);
    // As a switch the press is swallowed: no pressed look, no pressed signal.
}

void Switch::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_checkbox) {
        QCheckBox::mouseReleaseEvent(e);
        return;
    }
    // Only the left button toggles; nextCheckState advances the state (through the partial state
    // when tristate), the knob is sent on its way, and clicked reports whether it ended checked.
    if (e->button() != Qt::LeftButton)
        return;
    nextCheckState();
    performSwitching(checkState());
    emit clicked(checkState() == Qt::Checked);
}

void Switch::enterEvent(QEvent* e)
{
    if (!m_checkbox)
        setCursor(Qt::PointingHandCursor);
    QCheckBox::enterEvent(e);
}

QRect Switch::labelRect() const
{
    const int left = m_gap + m_trackWidth;
    return QRect(left, 0, width() - left, height());
}

void Switch::paintEvent(QPaintEvent* e)
{
    if (m_checkbox) {
        QCheckBox::paintEvent(e);
        return;
    }
    QStylePainter sp(this);
    {
        QStyleOption opt;
        opt.initFrom(this);
        sp.drawPrimitive(QStyle::PE_Widget, opt);
    }
    // Changes by code or keyboard start the knob's move here.
    if (m_animation->state() != QAbstractAnimation::Running && checkState() != m_paintedState)
        performSwitching(checkState());

    sp.save();
    sp.setPen(Qt::NoPen);
    sp.setRenderHint(QPainter::Antialiasing, true);
    // The track is centred vertically, and a corner radius of half the knob height makes it
    // pill-shaped; m_knobSize / 2 is integer division, e.g. 15 gives 7.
    m_knobTop = (height() - m_knobSize) / 2;
    const double r = m_knobSize / 2;
    const QRect track(0, m_knobTop, m_trackWidth, m_knobSize);
    const bool hideKnob = m_paintedState == Qt::PartiallyChecked && !m_showingKnobInTristate;
    // Disabled: a faint 12% black track and a flat grey knob, ignoring the on and off brushes.
    if (!isEnabled()) {
        sp.setBrush(Qt::black);
        sp.setOpacity(0.12);
        sp.drawRoundedRect(track, r, r, Qt::AbsoluteSize);
        if (!hideKnob) {
            sp.setOpacity(1.0);
            sp.setBrush(QColor("#BDBDBD"));
            sp.drawEllipse(QRect(m_offset, m_knobTop, m_knobSize, m_knobSize));
        }
    } else {
        sp.setBrush(m_paintedState == Qt::Checked ? m_brush : m_brushOff);
        sp.setOpacity(1.0);
        sp.drawRoundedRect(track, r, r, Qt::AbsoluteSize);
        if (m_paintedState == Qt::Checked)
            sp.setBrush(m_knobBrush);
        else if (hideKnob)
            sp.setBrush(Qt::NoBrush);
        else
            sp.setBrush(QBrush(Qt::white, Qt::SolidPattern));
        sp.setOpacity(1.0);
        // The outline always takes the on brush's colour; the knob is inset by 1 pixel so its
        // 2-pixel pen ends exactly at the knob square's edge.
        sp.setPen(QPen(m_brush.color(), 2));
        if (!hideKnob)
            sp.drawEllipse(QRect(m_offset + 1, m_knobTop + 1, m_knobSize - 2, m_knobSize - 2));
    }
    sp.restore();

    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.rect = labelRect();
    // The style draws the text and icon as a check box label, confined to the area right of the
    // track.
    sp.drawControl(QStyle::CE_CheckBoxLabel, opt);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = (!icon().isNull() || !text().isEmpty()) ? labelRect() : track;
        sp.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace MrvHelper
