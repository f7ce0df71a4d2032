#pragma once
// Painting helpers of the program's panes, scales and small widgets: colour mixing, false-colour
// images from grids of values, lines from double coordinates, font fitting and baselines,
// polylines with rounded corners, rows of stars, and the grey ramps.

#include "mrvHelper/paintTools.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRgb>

#include <vector>

// Pen and brush that draw nothing.
static const QPen NO_PEN(QBrush(Qt::transparent, Qt::SolidPattern), 1.0, Qt::NoPen, Qt::SquareCap, Qt::BevelJoin);
static const QBrush NO_BRUSH(Qt::transparent, Qt::NoBrush);

// The behaviour is the widget library's; the program calls them under its own names.
using MrvHelper::drawLineD;
using MrvHelper::getBaseLineYForAlignment;
using MrvHelper::getMixARGBColor;
using MrvHelper::getMixRGBColor;
using MrvHelper::scaleFontSize;
using MrvHelper::scaleFontToFitWidth;

// Opaque grey ramps: GRAYVALUE[i] is (i, i, i), GRAYVALUE_INV[i] is (255 - i, ...).
extern QRgb GRAYVALUE[256];
extern QRgb GRAYVALUE_INV[256];

// Fills the grey ramps; one static instance does so at program start.
class Graphics {
public:
    Graphics();
    ~Graphics() {}
};

// Grid (outer index x, inner index y, row 0 at the top) mapped through lo..hi onto the grey ramp;
// every value becomes a scaleX x scaleY block.
QImage createGrayImageFromVec(const std::vector<std::vector<double>>& grid, double lo, double hi, int scaleX,
                              int scaleY);
// The same for three planes (red, green, blue); the pixels are opaque.
QImage createRGBImageFromVec(const std::vector<std::vector<std::vector<double>>>& planes, double lo, double hi,
                             int scaleX, int scaleY);

// A path through the points whose corners are quarter circles of at most radius (each limited to
// half of the shorter adjacent segment); empty for fewer than 2 points.
QPainterPath calcRoundedPath(const QPolygonF& points, double radius, bool closed);

// Draws rows of stars in half steps (a rating).
class CStarDrawer {
public:
    // Loads and scales the star images for the size (at least 1).
    void init(int size);
    int size() const { return m_size; }
    // count stars from (x, y) to the right: value (clamped into 0..count, rounded to halves)
    // full stars, then a half star when a half remains, the rest empty.
    void drawStars(QPainter* painter, int x, int y, int count, double value) const;
    // How many stars are full, and whether a half follows, for a value.
    static void starCounts(int count, double value, int& full, bool& half);

private:
    int m_size = 0;
    QPixmap m_empty;
    QPixmap m_full;
    QPixmap m_half;
};
