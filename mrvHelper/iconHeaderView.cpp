/*
 * Header painting that draws an icon-only section's icon at the model's size-hint size instead of
 * the style's icon size, and turns a right press into a signal.
 */
#include "iconHeaderView.h"

#include "itemViewTools.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace MrvHelper {

QRect centredIconRect(const QRect& section, const QSize& iconSize)
{
    // E.g. a 100x30 section and a 16x16 icon: dx 42, dy 7, so the icon sits at (42, 7) from the
    // section's corner.
    const int dx = (section.width() - iconSize.width()) / 2;
    const int dy = (section.height() - iconSize.height()) / 2;
    return QRect(section.topLeft() + QPoint(dx, dy), iconSize);
}

void iconHeaderView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        emit rightClicked(e);
        e->accept();
        return;
    }
    QHeaderView::mousePressEvent(e);
}

void iconHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (rect.right() < rect.left() || rect.bottom() < rect.top())
        return;
    QStyleOptionHeader opt;
    opt.rect = rect;
    opt.iconAlignment = Qt::AlignCenter;
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font = myliststyle.boldFont ? *myliststyle.boldFont : QApplication::font();
    fillStyleOptionHeaderFromModel(opt, font, model(), logicalIndex);
    painter->setFont(font);
    QStyle* style = QApplication::style();
    // Sections with text, or with no icon, are drawn by the style as usual.
    if (!opt.text.isEmpty() || opt.icon.isNull()) {
        style->drawControl(QStyle::CE_Header, &opt, painter, this);
        return;
    }
    QRect iconRect = rect;
    const QVariant hint = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::SizeHintRole) : QVariant();
    if (hint.isValid())
        iconRect = centredIconRect(rect, hint.toSize());
    const QIcon icon = opt.icon;
    // The icon is taken out of the option so the style paints only the empty section; the icon is
    // then painted over it at iconRect, which is the whole section when the model gives no size
    // hint.
    opt.icon = QIcon();
    painter->save();
    style->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

} // namespace MrvHelper
