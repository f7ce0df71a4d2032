/*
 * Keeps one constant set of five voice colours, created on the first call to inst, and hands them
 * out by index through color, which rejects indices outside the set.
 */
#include "score/ColorPalette.h"

#include "ERR.h"

const ColorPalette& ColorPalette::inst()
{
    static const ColorPalette palette;
    return palette;
}

ColorPalette::ColorPalette()
    : colors{QColor("#c00000"), QColor("#00b050"), QColor("#7030a0"), QColor("#cc6600"), QColor("#0070c0")}
{
}

QColor ColorPalette::color(int i) const
{
    if (i < 0 || i >= NumColors)
        ERR(QString("ColorPalette::color - Invalid index %1").arg(i));
    return colors[i];
}
