/*
 * Draws a vertical tempo ruler that runs from 300 bpm at the top to 50 bpm at the bottom, placed
 * through the view's tempo-to-pixel mapping. Painting is all the widget does. A document change or
 * a scroll or zoom of the pitch axis only schedules a repaint, and each paint rebuilds the scale
 * from the current mapping, so no tick layout is kept between paints. CPixelScale picks the tick
 * rows and their levels. Level 0 ticks are the longest and the only ones that can carry a label.
 */
#include "gui/recogView/TempoScaleWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include "kernel/recogDoc/RecogDoc.h"

#include "CPixelScale.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TempoScaleWidget::TempoScaleWidget(RecogView* view, ScrollZoomWidget* pitchAxis)
    : ScrollZoomClientWidget(nullptr, pitchAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
{
    setObjectName("TempoScaleWidget");
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setToolTip(tr("bpm = beats per minute = Schläge pro Minute"));
    connect(m_doc, &AbstractDoc::si_changed, this, &TempoScaleWidget::on_docChanged);
}

QSize TempoScaleWidget::sizeHint() const
{
    // Width kept free for the widest expected label; "999 bpm" covers any three-digit tempo in the
    // current font.
    const int text = QFontMetrics(m_font).horizontalAdvance(QStringLiteral("999 bpm"));
    // Margin, label, longest tick and gap, plus one pixel for the axis line in the last column; a
    // height of 0 leaves the height to the layout.
    return QSize(m_leftMargin + text + m_tickLengths[0] + m_labelGap + 1, 0);
}

void TempoScaleWidget::on_docChanged(int) { update(); }

void TempoScaleWidget::doScrZUpdate(bool, int, int) { update(); }

void TempoScaleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AntiAlias antiAlias(&painter, true);
    painter.fillRect(rect(), COL_TEMPOSCALE_BACKGR);

    // The pixel rows are rounded the same way for both ends, so the scale's range matches the rows
    // the tone pane uses for these tempos.
    const int top = roundPixHalfUp(m_view->tempoToPix(300));
    // 50 and 300 bpm on one pixel would leave the scale without a range.
    const int bottom = std::max(roundPixHalfUp(m_view->tempoToPix(50)), top + 1);
    CPixelScale scale;
    scale.init(top, bottom, 300, 50);
    const int fontH = QFontMetrics(m_font).height();
    std::vector<int> pix, level;
    std::vector<double> values;
    int decimals = 0, stepFactor = 1;
    // Besides pix, level and values, this also fills decimals, which formats every label below
    // with the same number of digits.
    scale.calcScaleLines(true, true, true, 0, 2, 5, 5 * fontH, pix, level, values, decimals, stepFactor, nullptr);

    Pen pen(&painter, COL_TEMPOSCALE_LINE, 1);
    painter.setFont(m_font);
    // The axis line sits in the last pixel column; the half-pixel offset centres the one-pixel
    // line on that column while anti-aliasing is on.
    const double x = width() - 0.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    for (size_t i = 0; i < pix.size(); ++i) {
        const double y = pix[i] + 0.5;
        // level indexes m_tickLengths, so the scale must only return levels 0 to 2.
        painter.drawLine(QPointF(x - m_tickLengths[level[i]], y), QPointF(x, y));
        // A label is drawn only when half the font height fits above and below the tick, so no
        // label is cut at an edge; with fontH 14 the tick must lie strictly between y 7 and height
        // minus 7.
        if (level[i] != 0 || !(y > fontH / 2.0 && y < height() - fontH / 2.0))
            continue;
        const QString label = tr("%1 bpm").arg(values[i], 0, 'f', decimals);
        // A rect of zero height at y, with AlignVCenter and TextDontClip, centres the text on the
        // tick; its right end stops one gap short of the longest tick.
        painter.drawText(QRectF(0, y, width() - 1 - m_tickLengths[0] - m_labelGap, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, label);
    }
}
