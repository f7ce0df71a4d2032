#pragma once
// A header view whose icon-only sections show their icon at the size the model's size hint asks
// for, centred; a right press is reported with its event.

#include <QHeaderView>

namespace MrvHelper {

class iconHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    using QHeaderView::QHeaderView;

signals:
    void rightClicked(QMouseEvent* e);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The rectangle of an icon of the given size centred in a section (integer halves of the surplus).
QRect centredIconRect(const QRect& section, const QSize& iconSize);

} // namespace MrvHelper
