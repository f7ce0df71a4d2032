#pragma once
// The outline of a selected graphics item: a solid line in the contrast colour of the window text,
// then a dashed line in the window text's colour over it, so that it shows on any background.

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QStyleOptionGraphicsItem;

namespace MrvHelper {

void drawSelectionRect(QPainter* p, QRectF r, double radius, const QStyleOptionGraphicsItem* option);
void drawSelectionPath(QPainter* p, const QPainterPath& path, const QStyleOptionGraphicsItem* option);

} // namespace MrvHelper
