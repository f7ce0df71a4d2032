#pragma once
// An item delegate that lays out tab-separated texts in aligned columns; the column widths are
// shared by all items it measures and only grow.

#include <QItemDelegate>
#include <QList>

namespace MrvHelper {

class TabulatorDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    const QList<int>& columnWidths() const { return m_columnWidths; }

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

private:
    mutable QList<int> m_columnWidths;
};

} // namespace MrvHelper
