/*
 * Converts between a vector of structures and the row layout. It swaps 4×4 tiles of structures ×
 * partials through transpose4x4 and moves the leftover structures one value at a time. setSize
 * runs first in fromStructs, and fromStructs writes the padding columns as zeros.
 */
#include "wave/COTRows.h"

#include "wave/transpose4x4.h"

void COTRows::setSize(int n)
{
    // The mark is cleared even when the size is unchanged, because the new contents have not been
    // checked.
    m_inDivisionRange = false;
    if (n == m_size)
        return;
    m_size = n;
    // For example, 13 structures give a stride of 16, and 0 gives 0.
    m_stride = (n + PAD - 1) / PAD * PAD;
    // This makes NUM_OT rows of stride doubles in cache-line blocks, all zeroed.
    m_blocks.assign(size_t(COTStruct::NUM_OT * m_stride / PAD), Block{});
}

void COTRows::fromStructs(const std::vector<COTStruct>& in)
{
    setSize(int(in.size()));
    const int n = COTStruct::NUM_OT;
    static_assert(COTStruct::NUM_OT % 4 == 0, "partials are moved four at a time");
    // Largest multiple of 4 not above the size, e.g. 13 gives 12; the rest go through the scalar
    // loop.
    const int whole = m_size & ~3;
    for (int j = 0; j < whole; j += 4)
        for (int h = 0; h < n; h += 4) {
            const double* from[4] = {in[j].ot + h, in[j + 1].ot + h, in[j + 2].ot + h, in[j + 3].ot + h};
            double* to[4] = {row(h) + j, row(h + 1) + j, row(h + 2) + j, row(h + 3) + j};
            transpose4x4(from, to);
        }
    for (int h = 0; h < n; ++h) {
        for (int j = whole; j < m_size; ++j)
            row(h)[j] = in[j].ot[h];
        for (int j = m_size; j < m_stride; ++j)
            row(h)[j] = 0.0;
    }
}

void COTRows::toStructs(std::vector<COTStruct>& out) const
{
    out.resize(size_t(m_size));
    const int n = COTStruct::NUM_OT;
    const int whole = m_size & ~3;
    for (int j = 0; j < whole; j += 4)
        for (int h = 0; h < n; h += 4) {
            const double* from[4] = {row(h) + j, row(h + 1) + j, row(h + 2) + j, row(h + 3) + j};
            double* to[4] = {out[j].ot + h, out[j + 1].ot + h, out[j + 2].ot + h, out[j + 3].ot + h};
            transpose4x4(from, to);
        }
    for (int j = whole; j < m_size; ++j)
        for (int h = 0; h < n; ++h)
            out[j].ot[h] = row(h)[j];
}
