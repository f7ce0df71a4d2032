/*
 * Builds five fixed pi-shaped fuzzy areas from the shapes table and paints them in one pass: each
 * area's membership as translucent vertical lines in its colour, then a faint full-height line and
 * a short coloured tick below the baseline at the sharp position that combineAreasToSharp gives
 * the area, then the summed membership as a faint polyline over all numIndices indices. areas(),
 * colours() and the paint pass all walk the same table in the same order, so index k of every
 * result refers to the same shape.
 */
#include "gui/research/FuzzyAreaTestWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// One table row; the four integers and the height are passed to setFuzzyPi unchanged.
struct AreaShape {
    int a, b, c, d;
    double height;
    Qt::GlobalColor colour;
};

// Entries with overlapping ranges, such as red and green, make the summed curve differ from every
// single area drawn beneath it.
const AreaShape shapes[] = {
    {50, 100, 100, 150, 1.0, Qt::red},
    {70, 120, 120, 170, 1.0, Qt::green},
    {150, 200, 200, 250, 1.0, Qt::blue},
    {210, 260, 260, 310, 1.0, Qt::cyan},
    {30, 40, 450, 470, 0.5, Qt::magenta},
};

} // namespace

FuzzyAreaTestWidget::FuzzyAreaTestWidget(QWidget* parent)
    : QWidget(parent)
{
    // The width leaves originX on both sides of the numIndices columns (20 + 1000 + 20 = 1040);
    // the height covers the ticks drawn below the baseline plus a margin (200 + 50 + 20 = 270).
    resize(originX * 2 + numIndices, baselineY + unitHeight + 20);
}

QVector<FuzzyArea> FuzzyAreaTestWidget::areas()
{
    QVector<FuzzyArea> result;
    for (const AreaShape& s : shapes) {
        FuzzyArea area;
        area.setFuzzyPi(s.a, s.b, s.c, s.d, s.height);
        result << area;
    }
    return result;
}

QVector<QColor> FuzzyAreaTestWidget::colours()
{
    QVector<QColor> result;
    for (const AreaShape& s : shapes)
        result << QColor(s.colour);
    return result;
}

QVector<double> FuzzyAreaTestWidget::summedMembership(const QVector<FuzzyArea>& areas)
{
    QVector<double> sum(numIndices, 0.0);
    for (const FuzzyArea& area : areas) {
        // An area may reach past the index range; positions outside 0 .. numIndices - 1 are
        // skipped, so sum is never indexed out of range.
        for (int pos = area.first; pos <= area.last; ++pos) {
            if (pos >= 0 && pos < numIndices)
                sum[pos] += area.degreeAt(pos);
        }
    }
    return sum;
}

QVector<int> FuzzyAreaTestWidget::sharpPositions(const QVector<FuzzyArea>& areas)
{
    QVector<int> result;
    combineAreasToSharp(numIndices, areas, result);
    return result;
}

void FuzzyAreaTestWidget::paintEvent(QPaintEvent*)
{
    const QVector<FuzzyArea> all = areas();
    const QVector<QColor> colour = colours();
    const QVector<double> sum = summedMembership(all);
    const QVector<int> sharp = sharpPositions(all);
    const int n = all.size();

    QPainter painter(this);

    painter.setOpacity(0.5);
    // At opacity 0.5, overlapping areas stay visible through each other.
    for (int k = 0; k < n; ++k) {
        painter.setPen(colour[k]);
        for (int pos = all[k].first; pos <= all[k].last; ++pos) {
            const double height = unitHeight * all[k].degreeAt(pos);
            painter.drawLine(QPointF(originX + pos, baselineY), QPointF(originX + pos, baselineY - height));
        }
    }
    painter.setOpacity(1.0);

    const QColor faint(0, 0, 0, 64);
    for (int k = 0; k < n; ++k) {
        if (sharp[k] < 0)
            continue; // an area that covers no index has no position to mark
        const int x = originX + sharp[k];
        painter.setPen(faint);
        painter.drawLine(x, baselineY, x, baselineY - unitHeight);
        painter.setPen(colour[k]);
        // Ticks below the baseline are staggered, with area k taking the k-th of n slices of
        // unitHeight; with n = 5, area 2 spans baselineY + 20 to baselineY + 30, so areas sharing
        // a sharp position can still be told apart.
        painter.drawLine(x, baselineY + unitHeight * k / n, x, baselineY + unitHeight * (k + 1) / n);
    }

    QPainterPath path;
    for (int pos = 0; pos < numIndices; ++pos) {
        // A summed membership of 1 reaches unitHeight above the baseline, the same scale as the
        // single areas.
        const QPointF p(originX + pos, baselineY - unitHeight * sum[pos]);
        if (pos == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.setPen(faint);
    painter.drawPath(path);
    painter.drawLine(originX, baselineY, originX + numIndices, baselineY);
}
