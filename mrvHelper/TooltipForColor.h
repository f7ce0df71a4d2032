#pragma once
// The tool-tip text for a colour, shared by the colour widgets.

#include <QColor>
#include <QString>

namespace MrvHelper {

class TooltipForColor
{
public:
    // Empty for an invalid or fully transparent colour; "#ff0000 (255, 0, 0)" for opaque red,
    // "#ff000080 (255, 0, 0, 128)" for red with alpha 128.
    QString tooltipForColor(const QColor& c) const;
};

} // namespace MrvHelper
