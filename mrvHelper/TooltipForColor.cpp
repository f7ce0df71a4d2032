/*
 * Formats a colour as its #rrggbb name with decimal channels, adding alpha for partly transparent
 * colours.
 */
#include "mrvHelper/TooltipForColor.h"

namespace MrvHelper {

QString TooltipForColor::tooltipForColor(const QColor& c) const
{
    if (!c.isValid() || c.alpha() == 0)
        return QString();
    if (c.alpha() == 255)
        return QString("%1 (%2, %3, %4)").arg(c.name()).arg(c.red()).arg(c.green()).arg(c.blue());
    // Alpha is appended to the name as two hex digits, so 128 becomes 80.
    return QString("%1%2 (%3, %4, %5, %6)")
        .arg(c.name())
        .arg(c.alpha(), 2, 16, QChar('0'))
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

} // namespace MrvHelper
