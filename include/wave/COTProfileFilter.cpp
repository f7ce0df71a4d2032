#include "wave/COTProfileFilter.h"

#include "ERR.h"
#include "wave/CFilterWindow.h"
#include "wave/transpose4x4.h"

#include <algorithm>

void COTProfileFilter::init(int h, double b, bool exclude)
{
    if (h <= 0 || h > COTStruct::NUM_OT)
        ERR("COTProfileFilter::init - Invalid filter size");
    halfWidth = h;
    base = b;
    excludeCentre = exclude;
    CFilterWindow w(2 * h + 1, CFilterWindow::Exponential, b);
    w.scale(1.0 / w[h - 1]); // neighbours at distance 1 weigh exactly 1
    for (int i = 0; i <= 2 * h; ++i)
        kernel[i] = w[i];
    centreWeight = w[h];
    edgeWeight = w[0];
    COTStruct ones, n;
    ones.setAllOt(1.0);
    const int first = 0;
    runningSums(&ones, &first, 1, &n, false);
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        norm[k] = n[k];
}

void COTProfileFilter::filter(const std::vector<COTStruct>& in, std::vector<COTStruct>& out) const
{
    if (halfWidth == 0)
        ERR("COTProfileFilter::filter - Not init");
    // A structure of zeros stays zeros (so would one holding -0.0, but that one is just filtered): only the others are gathered into blocks.
    out.resize(in.size());
    int block[BLOCK];
    int m = 0;
    for (int j = 0; j < int(in.size()); ++j) {
        if (in[j].isAllPlusZero()) {
            out[j].clear();
            continue;
        }
        block[m++] = j;
        if (m == BLOCK) {
            runningSums(in.data(), block, m, out.data(), true);
            m = 0;
        }
    }
    if (m > 0)
        runningSums(in.data(), block, m, out.data(), true);
}

// Filters the m <= BLOCK structures x[idx[0..m-1]] side by side into o[idx[..]]. The block is
// turned into one row per partial, so that every step is one plain loop of fixed length.
// Divisions dominate; where the processor has wider vectors a second build of this function
// divides four values at once. Each value still goes through the same operations in the same
// order (and nothing is contracted into fused multiply-adds), so the bits do not change.
// Not under ThreadSanitizer: it instruments the clones' resolver, which the loader runs before
// the sanitizer is set up, and the program would crash at its start. Not with clang either
// (the fuzz build): it refuses clones of a function already called above its definition.
#if !defined(__SANITIZE_THREAD__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void COTProfileFilter::runningSums(const COTStruct* x, const int* idx, int m, COTStruct* o,
                                   bool divideByNorm) const
{
    const int n = COTStruct::NUM_OT;
    const int h = halfWidth;
    const double b = base, edge = edgeWeight, centre = centreWeight;
    const bool exclude = excludeCentre;
    // Only the columns of the block that hold structures are run (padded to a multiple of
    // four, the vector width): the last block of a profile is often nearly empty.
    const int B = (m + 3) & ~3;
    double X[COTStruct::NUM_OT][BLOCK], O[COTStruct::NUM_OT][BLOCK], L[BLOCK], R[BLOCK];
    // Four structures at a time, four partials of each read as one vector and turned into
    // rows by shuffles; the structures past the last four one by one.
    static_assert(COTStruct::NUM_OT % 4 == 0, "partials are moved four at a time");
    const int whole = m & ~3;
    for (int j = 0; j < whole; j += 4) {
        const double* in[4] = {x[idx[j]].ot, x[idx[j + 1]].ot, x[idx[j + 2]].ot, x[idx[j + 3]].ot};
        for (int k = 0; k < n; k += 4) {
            const double* from[4] = {in[0] + k, in[1] + k, in[2] + k, in[3] + k};
            double* to[4] = {&X[k][j], &X[k + 1][j], &X[k + 2][j], &X[k + 3][j]};
            transpose4x4(from, to);
        }
    }
    for (int j = whole; j < m; ++j) {
        const double* in = x[idx[j]].ot;
        for (int k = 0; k < n; ++k)
            X[k][j] = in[k];
    }
    for (int k = 0; k < n; ++k)
        for (int j = m; j < B; ++j)
            X[k][j] = 0.0;
    for (int j = 0; j < B; ++j) {
        R[j] = 0.0;
        L[j] = exclude ? 0.0 : centre * X[0][j];
    }
    for (int k = 1; k <= h && k < n; ++k) {
        const double w = kernel[h + k];
        for (int j = 0; j < B; ++j)
            R[j] += w * X[k][j];
    }
    for (int i = 0;; ++i) {
        const double nrm = divideByNorm ? norm[i] : 1.0;
        if (divideByNorm)
            for (int j = 0; j < B; ++j)
                O[i][j] = (L[j] + R[j]) / nrm;
        else
            for (int j = 0; j < B; ++j)
                O[i][j] = L[j] + R[j];
        if (i + 1 >= n)
            break;
        for (int j = 0; j < B; ++j)
            R[j] = (R[j] - X[i + 1][j]) * b;
        if (i + h + 1 < n)
            for (int j = 0; j < B; ++j)
                R[j] += edge * X[i + h + 1][j];
        if (i - h >= 0)
            for (int j = 0; j < B; ++j)
                L[j] -= edge * X[i - h][j];
        for (int j = 0; j < B; ++j)
            L[j] /= b;
        if (exclude)
            for (int j = 0; j < B; ++j)
                L[j] += X[i][j];
        else
            for (int j = 0; j < B; ++j)
                L[j] += centre * X[i + 1][j];
    }
    for (int j = 0; j < whole; j += 4) {
        double* out[4] = {o[idx[j]].ot, o[idx[j + 1]].ot, o[idx[j + 2]].ot, o[idx[j + 3]].ot};
        for (int k = 0; k < n; k += 4) {
            const double* from[4] = {&O[k][j], &O[k + 1][j], &O[k + 2][j], &O[k + 3][j]};
            double* to[4] = {out[0] + k, out[1] + k, out[2] + k, out[3] + k};
            transpose4x4(from, to);
        }
    }
    for (int j = whole; j < m; ++j)
        for (int k = 0; k < n; ++k)
            o[idx[j]][k] = O[k][j];
}
