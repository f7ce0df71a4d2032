/*
 * Builds the pen that the Pen guard's colour-and-width forms apply.
 */
#include "mrvHelper/painterGuards.h"

QPen MrvHelper::guardPen(const QColor& color, double width)
{
    return QPen(QBrush(color, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
