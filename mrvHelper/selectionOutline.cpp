/*
 * Draws a selection outline around a rounded rectangle or a painter path. Both public functions
 * hand a draw callback to one helper, which strokes the shape twice with one-pixel pens: first
 * solid in a contrast colour, then dashed in the window-text colour from the item's palette.
 */
#include "selectionOutline.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <functional>

namespace MrvHelper {

namespace {

// Each channel of the window-text colour flipped to its far end.
QColor contrastColor(const QColor& c)
{
    // Channels below 128 go to 255 and the rest go to 0, so window text (200, 100, 30) gives (0,
    // 255, 255).
    auto far = [](int channel) { return channel < 128 ? 255 : 0; };
    return QColor(far(c.red()), far(c.green()), far(c.blue()), 255);
}

QPen outlinePen(const QBrush& brush, Qt::PenStyle style)
{
    QPen pen(brush, 0, style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

void drawOutlineTwice(QPainter* p, const QStyleOptionGraphicsItem* option, const std::function<void()>& draw)
{
    const QBrush text = option->palette.brush(QPalette::WindowText);
    p->setBrush(Qt::NoBrush);
    p->setPen(outlinePen(contrastColor(text.color()), Qt::SolidLine));
    draw();
    p->setPen(outlinePen(text, Qt::DashLine));
    draw();
}

} // namespace

void drawSelectionRect(QPainter* p, QRectF r, double radius, const QStyleOptionGraphicsItem* option)
{
    drawOutlineTwice(p, option, [&] { p->drawRoundedRect(r, radius, radius, Qt::AbsoluteSize); });
}

void drawSelectionPath(QPainter* p, const QPainterPath& path, const QStyleOptionGraphicsItem* option)
{
    drawOutlineTwice(p, option, [&] { p->drawPath(path); });
}

} // namespace MrvHelper
