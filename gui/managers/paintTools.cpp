/*
 * Builds grey and colour block images from value grids, polylines with rounded corners and rows of
 * rating stars. The grey ramps are global tables filled by the constructor of one static object.
 * Each image value is mapped through lo..hi into a 0..255 channel. For rounded paths, per-corner
 * vectors to both neighbours are computed first and then joined by lines and quarter arcs.
 */
#include "gui/managers/paintTools.h"

#include "ERR.h"
#include "numTools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Zero-initialized until this file's static initialization constructs g_graphics; code running
// during another file's static initialization may still see zeros.
QRgb GRAYVALUE[256];
QRgb GRAYVALUE_INV[256];

Graphics::Graphics()
{
    for (int i = 0; i < 256; ++i) {
        GRAYVALUE[i] = qRgb(i, i, i);
        GRAYVALUE_INV[i] = qRgb(255 - i, 255 - i, 255 - i);
    }
}

namespace {

const Graphics g_graphics;

// A value of lo..hi as a channel 0..255 (rounded, halves upward, clamped).
int channelOf(double v, double lo, double hi)
{
    // Example: lo 0, hi 10 and v 5 give floor(127.5 + 0.5) = 128; hi below lo reverses the ramp,
    // and equal bounds give only 0 or 255.
    const double span = hi - lo;
    if (span == 0)
        return v >= hi ? 255 : 0;
    const double k = std::floor((v - lo) / span * 255 + 0.5);
    if (!(k > 0)) // also NaN
        return 0;
    return k >= 255 ? 255 : int(k);
}

// Only the first column's size is checked, and the callers index every column with that height.
bool hasCells(const std::vector<std::vector<double>>& grid) { return !grid.empty() && !grid[0].empty(); }

// An image with one block per grid cell, the pixel colour from pixelOf(cell x, cell y).
template <class PixelOf>
QImage blockImage(int cellsX, int cellsY, int scaleX, int scaleY, PixelOf pixelOf)
{
    if (cellsX <= 0 || cellsY <= 0 || scaleX <= 0 || scaleY <= 0)
        return QImage();
    QImage image(cellsX * scaleX, cellsY * scaleY, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = pixelOf(x / scaleX, y / scaleY);
    }
    return image;
}

} // namespace

QImage createGrayImageFromVec(const std::vector<std::vector<double>>& grid, double lo, double hi, int scaleX,
                              int scaleY)
{
    if (!hasCells(grid))
        return QImage();
    return blockImage(int(grid.size()), int(grid[0].size()), scaleX, scaleY,
                      [&](int cx, int cy) { return GRAYVALUE[channelOf(grid[size_t(cx)][size_t(cy)], lo, hi)]; });
}

QImage createRGBImageFromVec(const std::vector<std::vector<std::vector<double>>>& planes, double lo, double hi,
                             int scaleX, int scaleY)
{
    // Planes beyond the third are ignored, and all sizes come from the first plane.
    if (planes.size() < 3 || !hasCells(planes[0]))
        return QImage();
    return blockImage(int(planes[0].size()), int(planes[0][0].size()), scaleX, scaleY, [&](int cx, int cy) {
        auto channel = [&](int plane) { return channelOf(planes[size_t(plane)][size_t(cx)][size_t(cy)], lo, hi); };
        return qRgba(channel(0), channel(1), channel(2), 255);
    });
}

// ---- Rounded path ------------------------------------------------------------------------------

namespace {

bool isZero(const QPointF& v) { return std::abs(v.x()) <= 1e-12 && std::abs(v.y()) <= 1e-12; }
double manhattan(const QPointF& v) { return std::abs(v.x()) + std::abs(v.y()); }
QPointF clampComponents(const QPointF& v, double r)
{
    return QPointF(std::max(-r, std::min(r, v.x())), std::max(-r, std::min(r, v.y())));
}

// Start angle and sweep (degrees) of the corner arc: where the path comes from (in) and where it
// goes (out). A diagonal in gets no arc.
bool cornerArc(const QPointF& in, const QPointF& out, double& start, double& sweep)
{
    // The larger component of in decides the side the path arrives from; equal components (a
    // diagonal) or a zero vector give no arc.
    if (in.x() > std::abs(in.y())) {
        start = out.y() >= 0 ? 90 : 270;
        sweep = out.y() >= 0 ? 90 : -90;
    } else if (in.x() < -std::abs(in.y())) {
        start = out.y() >= 0 ? 90 : 270;
        sweep = out.y() >= 0 ? -90 : 90;
    } else if (in.y() > std::abs(in.x())) {
        start = out.x() >= 0 ? 180 : 0;
        sweep = out.x() >= 0 ? -90 : 90;
    } else if (in.y() < -std::abs(in.x())) {
        start = out.x() >= 0 ? 180 : 0;
        sweep = out.x() >= 0 ? 90 : -90;
    } else {
        return false;
    }
    return true;
}

} // namespace

QPainterPath calcRoundedPath(const QPolygonF& points, double radius, bool closed)
{
    QPainterPath path;
    const int n = points.size();
    if (n < 2)
        return path;

    QVector<QPointF> ins(n), outs(n);
    for (int i = 0; i < n; ++i) {
        const bool openEnd = !closed && (i == 0 || i == n - 1);
        if (openEnd)
            continue;
        // Half of each adjacent segment, so a corner's vectors never reach past the segment's
        // midpoint; open ends keep zero vectors and get no arc.
        const QPointF in = (points[(i + n - 1) % n] - points[i]) / 2;
        const QPointF out = (points[(i + 1) % n] - points[i]) / 2;
        const double r = std::min({radius, manhattan(in), manhattan(out)});
        ins[i] = clampComponents(in, r);
        outs[i] = clampComponents(out, r);
    }

    path.moveTo(points[0] + outs[0]);
    // i == n wraps to point 0 so a closed path also rounds its first corner; for an open path that
    // step adds nothing.
    for (int i = 1; i <= n; ++i) {
        const int f = i < n ? i : 0;
        if (i < n || closed)
            path.lineTo(points[f] + ins[f]);
        double start = 0, sweep = 0;
        if (isZero(ins[f]) || !cornerArc(ins[f], outs[f], start, sweep))
            continue;
        const double rr = manhattan(ins[f]);
        const QPointF topLeft = points[f] + ins[f] + outs[f] - QPointF(rr, rr);
        // Example: radius 5 and points (0,0), (20,0), (20,20): the corner gets ins (-5,0) and outs
        // (0,5); the line ends at (15,0), and a -90 degree arc from 90 degrees around (15,5) ends
        // at (20,5).
        path.arcTo(QRectF(topLeft, QSizeF(2 * rr, 2 * rr)), start, sweep);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// ---- Stars ---------------------------------------------------------------------------------------

namespace {

// A five-pointed star, filled up to the given fraction of its width from the left.
QPixmap starPixmap(int size, double filled)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double r = (k % 2 == 0 ? 0.48 : 0.2) * size;
        // Ten vertices alternate between an outer radius of 0.48 and an inner one of 0.2 of the
        // size, starting at the top point; the centre sits slightly low.
        star << QPointF(0.5 * size + r * std::cos(a), 0.52 * size + r * std::sin(a));
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xa0, 0x80, 0x20), std::max(1.0, size / 16.0)));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawPolygon(star);
    if (filled > 0) {
        // The fill is clipped to the left part, so 0.5 paints a half star over the outlined empty
        // one.
        p.setClipRect(QRectF(0, 0, filled * size, size));
        p.setBrush(QColor(0xf0, 0xb4, 0x20));
        p.drawPolygon(star);
    }
    return pm;
}

} // namespace

void CStarDrawer::init(int size)
{
    size = std::max(1, size);
    // The same size keeps the cached pixmaps; sizes below 1 become 1.
    if (size == m_size)
        return;
    m_size = size;
    m_empty = starPixmap(size, 0);
    m_full = starPixmap(size, 1);
    m_half = starPixmap(size, 0.5);
}

void CStarDrawer::starCounts(int count, double value, int& full, bool& half)
{
    count = std::max(0, count);
    const double clamped = std::max(0.0, std::min(double(count), value));
    // Counts half steps: if RND gives 7 for value 3.3, that is 3 full stars and a half.
    const int halves = RND(2 * clamped);
    full = halves / 2;
    half = halves % 2 != 0;
}

void CStarDrawer::drawStars(QPainter* painter, int x, int y, int count, double value) const
{
    if (m_size == 0)
        ERR("CStarDrawer::drawStars - Not init");
    int full = 0;
    bool half = false;
    starCounts(count, value, full, half);
    for (int i = 0; i < count; ++i) {
        // Slots before full take the full star, the slot at full takes the half star when a half
        // remains, and every later slot takes the empty star.
        const QPixmap& star = i < full ? m_full : (i == full && half ? m_half : m_empty);
        painter->drawPixmap(x + i * m_size, y, star);
    }
}
