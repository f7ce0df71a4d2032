#pragma once
// The program-wide list of voice colours, from which voice tables take their default colours.

#include <QColor>
#include <QVector>

class ColorPalette
{
public:
    static constexpr int NumColors = 5;

    // Made on first use, from any thread.
    static const ColorPalette& inst();

    // Colour i of 0..NumColors-1.
    QColor color(int i) const;

private:
    ColorPalette();
    QVector<QColor> colors;
};
