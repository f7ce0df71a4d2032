#pragma once
// The paper formats offered for export, shared by the layout page and the export dialog, and
// the conversion between a format and the export settings' page size (1/100 mm, portrait).

#include <QPageSize>
#include <QSizeF>
#include <QVector>

// A4, A5, A3, B4, B5, Letter, Legal, Tabloid; built once.
const QVector<QPageSize>& exportPageSizes();

// Width and height in 1/100 mm, each side first rounded to a whole millimetre
// (Letter: 21600 x 27900).
QSizeF pageSizeHundredthsMm(const QPageSize& size);

// The first list entry of that portrait size (each side compared rounded to an integer),
// -1 when none fits.
int exportPageSizeIndex(double width, double height);
