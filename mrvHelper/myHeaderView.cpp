/*
 * Section heights come from the shared list style, and each section is drawn by drawHeader with a
 * style option built for that section's rectangle.
 */
#include "myHeaderView.h"

#include "itemViewTools.h"

#include <QStyleOptionHeader>

namespace MrvHelper {

QSize myHeaderView::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), myliststyle.lineHeight);
}

void myHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (rect.right() < rect.left() || rect.bottom() < rect.top())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    drawHeader(painter, opt, this, model(), logicalIndex);
}

} // namespace MrvHelper
