#pragma once
// A header view painted flat from the model's header data in the list style (itemViewTools.h).

#include <QHeaderView>

namespace MrvHelper {

class myHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override { QHeaderView::paintEvent(e); }
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace MrvHelper
