/*
 * Offers a fixed list of paper formats and maps an export page size, given in hundredths of a
 * millimetre, back to its index in that list.
 */
#include "gui/workSurface/exportPageSizes.h"

#include <cmath>

const QVector<QPageSize>& exportPageSizes()
{
    // The lambda runs only on the first call; every later call returns the same list.
    static const QVector<QPageSize> sizes = [] {
        QVector<QPageSize> list;
        for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::B4, QPageSize::B5,
                                         QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid})
            list.append(QPageSize(id));
        return list;
    }();
    return sizes;
}

QSizeF pageSizeHundredthsMm(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QSizeF(std::round(mm.width()) * 100, std::round(mm.height()) * 100);
}

int exportPageSizeIndex(double width, double height)
{
    const QVector<QPageSize>& sizes = exportPageSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF s = pageSizeHundredthsMm(sizes[i]);
        // Both sides go through lround, so 21600.4 and 21599.6 both match a stored 21600; a
        // landscape size, with its sides swapped, finds no entry.
        if (std::lround(s.width()) == std::lround(width) && std::lround(s.height()) == std::lround(height))
            return i;
    }
    return -1;
}
