#pragma once
// Painting helpers shared by the widget library's painted widgets: colour mixing, a line from
// double coordinates, font size fitting and text baselines.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>

class QPainter;

namespace MrvHelper {

extern const QPen NO_PEN;
extern const QBrush NO_BRUSH;

// c1 and c2 mixed channel by channel with weight x (clamped into [0, 1]; 0 gives c1, 1 gives c2).
// The inputs' alphas are ignored; the result has the given alpha (0..255).
QColor getMixRGBColor(double x, const QColor& c1, const QColor& c2, int alpha = 255);
// Mix weighted by alpha: a transparent colour gives way to an opaque one (alpha mixed by x).
QColor getMixARGBColor(double x, const QColor& c1, const QColor& c2);
// over laid over an opaque base with over's alpha; the result is opaque.
QColor combineColor(const QColor& base, const QColor& over);

void drawLineD(QPainter* painter, double x1, double y1, double x2, double y2);

// Point size times factor, or the pixel size times factor (rounded, at least 1) for pixel fonts.
void scaleFontSize(QFont& font, double factor);
// Baseline y for text placed at reference y with the vertical part of the alignment
// (AlignVCenter wins over AlignTop, which wins over AlignBottom; without any, y itself).
double getBaseLineYForAlignment(double y, const QFontMetricsF& metrics, Qt::Alignment alignment);
// Sets the largest pixel size from max(maxPixelSize, minimum) down to the minimum (at least 1)
// at which the text fits into width; false, with the font at the minimum, when none fits.
bool scaleFontToFitWidth(QFont& font, const QString& text, int width, int maxPixelSize, int minPixelSize);

} // namespace MrvHelper
