/*
 * Lays out tab-separated display texts in columns. sizeHint measures every part it sees and widens
 * a shared list of column widths, which never shrink. drawDisplay then steps along by those
 * widths, so items painted after their columns have been measured line up. The list is a mutable
 * member because both methods are const.
 */
#include "TabulatorDelegate.h"

#include <QApplication>
#include <QPainter>

namespace MrvHelper {

QSize TabulatorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || !index.model())
        return QItemDelegate::sizeHint(option, index);
    const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
    int height = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QRect r = option.fontMetrics.boundingRect(parts[i]);
        height = qMax(height, r.height());
        // Each column needs its text width plus half the text height as a gap; a part 60 px wide
        // and 14 px high needs 67.
        const int need = r.width() + r.height() / 2;
        if (i < m_columnWidths.size())
            m_columnWidths[i] = qMax(m_columnWidths[i], need);
        else
            m_columnWidths.append(need);
    }
    // The width is the sum of all known columns, including columns this item does not have.
    int width = 0;
    for (int w : m_columnWidths)
        width += w;
    return QSize(width, height);
}

void TabulatorDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                    const QString& text) const
{
    if (text.isEmpty())
        return;
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(option.palette.color(group, role));
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QRect r = rect;
    // Text starts one pixel to the right of the style's focus frame margin.
    r.setLeft(rect.left() + style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        // A column that was never measured advances by twice the row height.
        r.setLeft(r.left() + (i < m_columnWidths.size() ? m_columnWidths[i] : 2 * rect.height()));
    }
}

} // namespace MrvHelper
