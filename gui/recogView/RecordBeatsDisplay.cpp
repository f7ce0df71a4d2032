/*
 * Paints a fixed-size row of circles, one per beat, with the current beat filled in the highlight
 * colours. setNumBeats and setBeat repaint only when the value really changes. sizeHint derives
 * the size from the same margin, radius and gap that paintEvent uses for its layout.
 */
#include "gui/recogView/RecordBeatsDisplay.h"

#include "gui/managers/guiConstants.h"

#include <QPainter>

namespace {
// Beyond nine the numbers would need two digits and no longer fit the circles.
const int LastNumberedBeat = 8;
} // namespace

RecordBeatsDisplay::RecordBeatsDisplay(QWidget* parent) : QWidget(parent)
{
    // With a fixed policy the widget takes exactly sizeHint, which grows with the beat count.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RecordBeatsDisplay::setNumBeats(int count)
{
    if (count == m_beatCount)
        return;
    m_beatCount = count;
    if (m_currBeat >= m_beatCount)
        m_currBeat = -1;
    // The width depends on the count, so the layout must ask for sizeHint again.
    updateGeometry();
    update();
}

void RecordBeatsDisplay::setBeat(int beat)
{
    if (beat == m_currBeat)
        return;
    m_currBeat = beat;
    update();
}

QSize RecordBeatsDisplay::sizeHint() const
{
    // With the defaults and 4 beats the size is 80 + 4 + 15 = 99 pixels wide and 4 + 20 = 24
    // pixels high.
    return QSize(2 * m_radius * m_beatCount + 2 * m_margin + (m_beatCount - 1) * m_gap, 2 * m_margin + 2 * m_radius);
}

void RecordBeatsDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    // With radius 10 the digits are 12 pixels high.
    font.setPixelSize(qRound(1.2 * m_radius));
    painter.setFont(font);
    for (int i = 0; i < m_beatCount; ++i) {
        const bool current = i == m_currBeat;
        // Circle i starts at margin + i * (diameter + gap), so with the defaults the circles start
        // at x = 2, 27, 52 and 77.
        const QRect square(m_margin + (2 * m_radius + m_gap) * i, m_margin, 2 * m_radius, 2 * m_radius);
        painter.setPen(QPen(COL_RECBEATS_LINE, 1));
        painter.setBrush(current ? COL_RECBEATS_FILL_CURR : COL_RECBEATS_FILL);
        painter.drawEllipse(square);
        // i is zero-based and each label is i + 1, so only beats 1 to 9 carry numbers.
        if (i <= LastNumberedBeat) {
            painter.setPen(current ? COL_RECBEATS_PEN_CURR : COL_RECBEATS_PEN);
            painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, QString::number(i + 1));
        }
    }
}
