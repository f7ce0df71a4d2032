/*
 * Computes, for many rows at once, the smaller of a frame's own amplitude code and the k-th
 * smallest code of its window. The constructor builds a fixed list of comparators once. persisting
 * copies each chunk of up to CHUNK rows into m_columns place by place, pads missing frames and
 * rows with the code of 0, runs the comparators through sortColumns and reads place m_k.
 */
#include "wave/WindowOrder.h"

#include "ERR.h"
#include "valueCodes.h"
#include "wave/cpuLevel.h"

#include <algorithm>
#include <cstring>

namespace {

// Applies the comparators to CHUNK rows: afterwards every row ascends over the window places.
// Built for every processor level.
void sortColumns(unsigned char* columns, const int* lower, const int* upper, int numComparators)
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        // Explicit vectors: the compiler cannot tell that two places of one buffer never overlap.
        typedef unsigned char Bytes __attribute__((vector_size(32)));
        // With CHUNK 64 and 32-byte vectors each place is two vectors; the byte lanes compare as
        // unsigned, which is the order of the codes.
        const int perPlace = WindowOrder::CHUNK / int(sizeof(Bytes));
        for (int i = 0; i < numComparators; ++i)
            for (int v = 0; v < perPlace; ++v) {
                Bytes a, b;
                unsigned char* pa = columns + (lower[i] * perPlace + v) * sizeof(Bytes);
                unsigned char* pb = columns + (upper[i] * perPlace + v) * sizeof(Bytes);
                std::memcpy(&a, pa, sizeof a);
                std::memcpy(&b, pb, sizeof b);
                const Bytes lo = a < b ? a : b;
                const Bytes hi = a < b ? b : a;
                std::memcpy(pa, &lo, sizeof lo);
                std::memcpy(pb, &hi, sizeof hi);
            }
    });
}

} // namespace

WindowOrder::WindowOrder(int window, int k)
    : m_window(window)
    , m_k(k)
    , m_zeroCode(encodeRealc8(0.0))
    , m_columns(size_t(std::max(window, 1)) * CHUNK)
{
    if (window < 1 || k < 0 || k >= window)
        ERR("WindowOrder - Invalid window or order");
    if (REALC8_VALUE[0][m_zeroCode] != 0)
        ERR("WindowOrder - Amplitude code table not initialised");
    // Batcher's merge exchange, which sorts any number of places.
    int t = 0;
    // t is the smallest with 2^t >= window; for window 3, t = 2 gives the comparators (0,2),
    // (0,1), (1,2). For window 1 none are made, and place 0 is already the result.
    while ((1 << t) < window)
        ++t;
    for (int p = t > 0 ? 1 << (t - 1) : 0; p > 0; p >>= 1) {
        int q = 1 << (t - 1), r = 0, d = p;
        for (;;) {
            for (int i = 0; i < window - d; ++i)
                if ((i & p) == r) {
                    m_lower.push_back(i);
                    m_upper.push_back(i + d);
                }
            if (q == p)
                break;
            d = q - p;
            q >>= 1;
            r = p;
        }
    }
}

void WindowOrder::persisting(const unsigned char* const* rows, int numTaken, int numRows, unsigned char* out)
{
    const unsigned char* own = rows[0];
    for (int first = 0; first < numRows; first += CHUNK) {
        const int len = std::min(CHUNK, numRows - first);
        // Where the whole window holds the own codes (silent rows above all), they persist.
        bool flat = numTaken == m_window;
        for (int t = 1; t < numTaken && flat; ++t)
            flat = std::memcmp(rows[t] + first, own + first, size_t(len)) == 0;
        if (flat) {
            std::memcpy(out + first, own + first, size_t(len));
            continue;
        }
        for (int t = 0; t < m_window; ++t) {
            unsigned char* column = &m_columns[size_t(t) * CHUNK];
            if (t < numTaken)
                std::memcpy(column, rows[t] + first, size_t(len));
            // A missing frame fills its whole place with the zero code; a short last chunk fills
            // the rows past len, so the network only sees defined bytes, and those rows are never
            // read out.
            std::memset(column + (t < numTaken ? len : 0), m_zeroCode, size_t(CHUNK - (t < numTaken ? len : 0)));
        }
        sortColumns(m_columns.data(), m_lower.data(), m_upper.data(), int(m_lower.size()));
        const unsigned char* kth = &m_columns[size_t(m_k) * CHUNK];
        for (int c = 0; c < len; ++c)
            out[first + c] = std::min(own[first + c], kth[c]);
    }
}
