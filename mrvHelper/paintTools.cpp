/*
 * Stateless helpers for painted widgets: colour mixing, font sizing and text baselines, each
 * working only on the Qt values passed in.
 */
#include "mrvHelper/paintTools.h"

#include "numTools.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace MrvHelper {

// Shared pen and brush for switching outline or fill off.
const QPen NO_PEN(Qt::NoPen);
const QBrush NO_BRUSH(Qt::NoBrush);

namespace {
double clamp01(double x) { return std::min(1.0, std::max(0.0, x)); }
double mix(double a, double b, double w) { return a * (1 - w) + b * w; }
}

QColor getMixRGBColor(double x, const QColor& c1, const QColor& c2, int alpha)
{
    const double w = clamp01(x);
    QColor c = QColor::fromRgbF(mix(c1.redF(), c2.redF(), w), mix(c1.greenF(), c2.greenF(), w),
                                mix(c1.blueF(), c2.blueF(), w));
    c.setAlpha(alpha);
    return c;
}

QColor getMixARGBColor(double x, const QColor& c1, const QColor& c2)
{
    const double w = clamp01(x);
    const double a = mix(c1.alphaF(), c2.alphaF(), w);
    // The colour weight leans toward the more opaque input. With c1 fully transparent, c2 opaque
    // and x 0.25, alpha is 0.25 but the colour weight is 1, giving c2's colour. When both are
    // transparent, x itself is the weight.
    const double d = a > 0 ? c2.alphaF() * w / a : w;
    return QColor::fromRgbF(mix(c1.redF(), c2.redF(), d), mix(c1.greenF(), c2.greenF(), d),
                            mix(c1.blueF(), c2.blueF(), d), a);
}

QColor combineColor(const QColor& base, const QColor& over)
{
    const double a = over.alphaF();
    // over's opacity alone decides the mix; base's alpha is ignored.
    return QColor::fromRgbF(mix(base.redF(), over.redF(), a), mix(base.greenF(), over.greenF(), a),
                            mix(base.blueF(), over.blueF(), a), 1.0);
}

void drawLineD(QPainter* painter, double x1, double y1, double x2, double y2)
{
    painter->drawLine(QLineF(x1, y1, x2, y2));
}

void scaleFontSize(QFont& font, double factor)
{
    // A font set by pixel size reports a negative point size, so that case scales the pixel size
    // instead.
    if (font.pointSizeF() >= 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, RND(font.pixelSize() * factor)));
}

double getBaseLineYForAlignment(double y, const QFontMetricsF& metrics, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignVCenter)
        return y + 0.5 * metrics.height() - metrics.descent() - 1;
    if (alignment & Qt::AlignTop)
        return y + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        return y - metrics.descent() - 1;
    return y;
}

bool scaleFontToFitWidth(QFont& font, const QString& text, int width, int maxPixelSize, int minPixelSize)
{
    const int minSize = std::max(1, minPixelSize);
    // Tries sizes from the largest down, one pixel at a time, so the first fit is the largest; a
    // maximum below the minimum still tries the minimum once.
    for (int size = std::max(maxPixelSize, minSize); size >= minSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return true;
    }
    // The font is left at the last size tried, the minimum.
    return false;
}

} // namespace MrvHelper
