/*
 * Draws the frequency scale beside the spectrum pane. It follows only the frequency axis and
 * repaints when the document changes or the axis scrolls or zooms. paintEvent converts the
 * content's top and bottom pixels to kilohertz through the view, lets CPixelScale choose the tick
 * positions and levels, and labels the level-0 ticks.
 */
#include "gui/recogView/SpecScaleWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/RecogView.h"

#include "kernel/recogDoc/RecogDoc.h"

#include "CPixelScale.h"

#include <QFontMetrics>
#include <QPainter>

// Only the second axis slot gets frqAxis, so the widget follows the frequency axis and no time
// axis.
SpecScaleWidget::SpecScaleWidget(RecogView* view, ScrollZoomWidget* frqAxis)
    : ScrollZoomClientWidget(nullptr, frqAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
{
    setObjectName("SpecScaleWidget");
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    connect(m_doc, &AbstractDoc::si_changed, this, &SpecScaleWidget::on_docChanged);
}

QSize SpecScaleWidget::sizeHint() const
{
    const int text = QFontMetrics(m_font).horizontalAdvance(QStringLiteral("00.0 kHz"));
    // The width is built from a sample label plus the margin, the label gap, the longest tick and
    // one pixel for the edge line; for a 50-pixel label that is 2 + 50 + 4 + 7 + 1 = 64. A height
    // of 0 leaves the height to the layout.
    return QSize(m_leftMargin + text + m_labelGap + m_tickLengths[0] + 1, 0);
}

void SpecScaleWidget::on_docChanged(int) { update(); }

void SpecScaleWidget::doScrZUpdate(bool, int, int) { update(); }

void SpecScaleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AntiAlias antiAlias(&painter, true);
    painter.fillRect(rect(), COL_SPECSCALE_BACKGR);

    const QRect content = contentRect();
    const int top = content.top();
    const int bottom = content.bottom();
    const int fontH = QFontMetrics(m_font).height();
    Pen pen(&painter, COL_SPECSCALE_LINE, 1);
    painter.setFont(m_font);
    // x = width - 0.5 centres the one-pixel line on the last pixel column.
    const double x = width() - 0.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));

    // The scale needs a pixel range whose ends show different frequencies.
    const double topKHz = m_view->pixToFrq(top) / 1000;
    // bottom() of a QRect is the last pixel row, so bottom + 1 is the content's lower edge.
    const double bottomKHz = m_view->pixToFrq(bottom + 1) / 1000;
    // A pane with no height, or one whose two ends map to the same frequency, gives no range to
    // divide, so only the edge line is drawn.
    if (bottom + 1 - top < 1 || !(topKHz != bottomKHz))
        return;
    CPixelScale scale;
    scale.init(0, bottom + 1 - top, topKHz, bottomKHz);
    std::vector<int> pix, level;
    std::vector<double> values;
    int decimals = 0, stepFactor = 1;
    scale.calcScaleLines(true, true, true, -1, 1, 5, 5 * fontH, pix, level, values, decimals, stepFactor, nullptr);

    // The label width leaves room at the right for the longest tick and the gap.
    const int labelW = width() - 1 - m_tickLengths[0] - m_labelGap;
    for (size_t i = 0; i < pix.size(); ++i) {
        const double y = top + pix[i] + 0.5;
        painter.drawLine(QPointF(x - m_tickLengths[level[i]], y), QPointF(x, y));
        // Only level-0 ticks get labels, and only where a line of text centred on y stays inside
        // the widget.
        if (level[i] != 0 || !(y > fontH / 2.0 && y < height() - fontH / 2.0))
            continue;
        const QString label = tr("%1 kHz").arg(values[i], 0, 'f', decimals);
        // A rectangle of zero height with AlignVCenter and TextDontClip puts the text centred on
        // y.
        painter.drawText(QRectF(0, y, labelW, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         label);
    }
}
