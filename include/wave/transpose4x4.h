#pragma once
// Moves a 4 x 4 block of doubles between rows and columns (structures of partials and rows per
// partial) with vector shuffles. Meant for functions built for AVX2 as well: without wide
// vectors the shuffles are slower than single moves.
#include <cstring>

// to[r][c] = from[c][r] for r, c < 4: four loads, eight shuffles and four stores instead of
// sixteen single moves. Only moves values, so no bit changes.
__attribute__((always_inline)) inline void transpose4x4(const double* const (&from)[4], double* const (&to)[4])
{
    typedef double Quad __attribute__((vector_size(32)));
#ifdef __clang__
#define MRV_SHUFFLE(x, y, i, j, k, l) __builtin_shufflevector(x, y, i, j, k, l)
#else
    typedef long long Lanes __attribute__((vector_size(32)));
#define MRV_SHUFFLE(x, y, i, j, k, l) __builtin_shuffle(x, y, Lanes{i, j, k, l})
#endif
    Quad a, b, c, d;
    std::memcpy(&a, from[0], sizeof a);
    std::memcpy(&b, from[1], sizeof b);
    std::memcpy(&c, from[2], sizeof c);
    std::memcpy(&d, from[3], sizeof d);
    const Quad ab02 = MRV_SHUFFLE(a, b, 0, 4, 2, 6), ab13 = MRV_SHUFFLE(a, b, 1, 5, 3, 7);
    const Quad cd02 = MRV_SHUFFLE(c, d, 0, 4, 2, 6), cd13 = MRV_SHUFFLE(c, d, 1, 5, 3, 7);
    const Quad r0 = MRV_SHUFFLE(ab02, cd02, 0, 1, 4, 5);
    const Quad r1 = MRV_SHUFFLE(ab13, cd13, 0, 1, 4, 5);
    const Quad r2 = MRV_SHUFFLE(ab02, cd02, 2, 3, 6, 7);
    const Quad r3 = MRV_SHUFFLE(ab13, cd13, 2, 3, 6, 7);
    std::memcpy(to[0], &r0, sizeof r0);
    std::memcpy(to[1], &r1, sizeof r1);
    std::memcpy(to[2], &r2, sizeof r2);
    std::memcpy(to[3], &r3, sizeof r3);
#undef MRV_SHUFFLE
}
