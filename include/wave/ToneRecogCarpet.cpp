// Carpet frame computation: every tone profile value is shared among the candidate
// fundamentals that have a partial on it, in proportion to how plausible that partial is for
// each candidate (the smoothed shape of its other partials). Nine iterations run on a coarse
// grid of three steps per semitone; then the fine profile is shared once, a floor gives
// unexplained energy to the fundamental, and a correction removes structures that do not look
// like harmonic tones. The onset profile (what is new against the 20 frames before) is
// treated the same way.
#include "wave/ToneRecog.h"

#include "ERR.h"
#include "memoryFault.h"
#include "wave/CThreadObjCache.h"
#include "wave/cpuLevel.h"
#include "wave/otProfiles.h"
#include "wave/transpose4x4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

struct ToneRecog::Scratch {
    std::vector<double> fine, red;               // the channel's or the mono mix's profiles
    std::vector<double> fineL, fineR, redL, redR;
    std::vector<COTStruct> toneL, toneR, onsetL, onsetR; // results on the 440 Hz grid
    COTRows redOT;                                       // overtone profile on the reduced grid
    COTRows plausRows, plausRowsR;                       // plausibility per reduced base index
    std::vector<COTStruct> plaus;                        // the same as structures, for the fine sharing
};

namespace {

const int SHARING_ITERATIONS = 9;
const int ONSET_LOOKBACK_FRAMES = 20;

// Unit vector of a straight line falling over the 16 partial numbers (sums to 0).
const double* fallingLineWeights()
{
    static const struct Table {
        double w[COTStruct::NUM_OT];
        Table()
        {
            for (int h = 0; h < COTStruct::NUM_OT; ++h)
                w[h] = (7.5 - h) / std::sqrt(340.0);
        }
    } table;
    return table.w;
}

void smoothFine(std::vector<double>& p)
{
    smoothToneProfile(p, 2, 1, 2.0);
}

} // namespace

// The scratch cache lives for the whole program; made on first use.
static CThreadObjCache<ToneRecog::Scratch>& scratchCache()
{
    static CThreadObjCache<ToneRecog::Scratch> cache(60);
    return cache;
}

namespace {

// The locked tone profiles of a frame and of the earlier frames its onset profile compares it
// with, newest first. They are taken from the cache with one hold of its mutex and released
// with one more, once per frame for both passes: every worker thread needs 21 of them per
// frame. A profile that another thread is still making is made here once more instead of
// waited for; when making one throws, the profiles taken so far are unlocked by the hold.
class FrameProfiles
{
public:
    FrameProfiles(CEnvCache<CToneProfileCacheSample>& cache, CToneProfileCacheCreator& creator, int frame)
        : m_hold(cache)
    {
        int indices[MAX];
        for (int i = frame; i >= 0 && i >= frame - ONSET_LOOKBACK_FRAMES; --i)
            indices[m_n++] = i;
        m_hold.getObjects(indices, m_n, m_taken);
        for (int i = 0; i < m_n; ++i)
            if (!m_taken[i])
                m_own[i].reset(creator.createObject(indices[i]));
    }
    FrameProfiles(const FrameProfiles&) = delete;
    FrameProfiles& operator=(const FrameProfiles&) = delete;

    const std::vector<double>& toneProfile() const { return at(0).profile; }

    // The tone profile less the mean local maxima of the earlier frames.
    void getOnsetProfile(std::vector<double>& out) const
    {
        out = toneProfile();
        std::vector<const std::vector<double>*> localMax;
        for (int i = 1; i < m_n; ++i)
            localMax.push_back(&at(i).localMax);
        filterOnsetToneProfileLocalMax(localMax, out);
    }

private:
    enum { MAX = ONSET_LOOKBACK_FRAMES + 1 };
    const CToneProfileCacheSample& at(int i) const { return m_taken[i] ? *m_taken[i] : *m_own[i]; }

    CEnvCacheHold<CToneProfileCacheSample> m_hold;
    int m_n = 0;
    CToneProfileCacheSample* m_taken[MAX];
    std::unique_ptr<CToneProfileCacheSample> m_own[MAX];
};

} // namespace

void ToneRecog::getOnsetProfile(int frame, int channel, std::vector<double>& out)
{
    checkInit("getOnsetProfile");
    if (frame < 0 || frame >= m_numSamples)
        ERR("ToneRecog::getOnsetProfile - Invalid sample index");
    if (channel < 0 || channel >= m_numSpecs)
        ERR("ToneRecog::getOnsetProfile - Invalid channel");
    const int c = toneCacheIndex(channel, false, false);
    FrameProfiles(m_toneCaches[c], m_toneCreators[c], frame).getOnsetProfile(out);
}

void ToneRecog::buildRedToneProfile(const std::vector<double>& profile, std::vector<double>& out) const
{
    out.assign(m_numExtRed, 0.0);
    for (int i = 0; i < m_numExtT0; ++i)
        out[m_redMap[i]] += profile[i];
}

// One sharing on the reduced grid: O = red shared with the plausibility, then the new
// plausibility = filter of O.
void ToneRecog::shareRed(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const
{
    m_redSharing.iterate(red, ot, plaus);
}

void ToneRecog::shareFine(const std::vector<double>& fine, const std::vector<COTStruct>& plaus,
                          std::vector<COTStruct>& out) const
{
    getOTProfileFromToneProfileMapOT(m_otFormatT0, m_otFormatRed, m_fineOTMap, fine, 1, plaus, out, &m_f0Info);
    correctOTProfile(out);
}

void ToneRecog::calcCarpetSample(int frame)
{
    checkInit("calcCarpetSample");
    if (frame < 0 || frame >= m_numSamples)
        ERR("ToneRecog::calcCarpetSample - Invalid sample index");
    memoryFault::pass("carpet frame");
    auto handle = scratchCache().take();
    Scratch& s = handle.obj();
    s.plaus.resize(m_numBaseRed);
    if (m_numSpecs == 2)
        calcCarpetSampleStereo(frame, s);
    else
        calcCarpetSampleMono(frame, s);
}

void ToneRecog::calcCarpetSampleMono(int frame, Scratch& s)
{
    const int c = toneCacheIndex(0, false, false);
    const FrameProfiles profiles(m_toneCaches[c], m_toneCreators[c], frame);
    for (int pass = 0; pass < 2; ++pass) {
        const bool onset = pass == 1;
        if (onset)
            profiles.getOnsetProfile(s.fine);
        else
            s.fine = profiles.toneProfile();
        smoothFine(s.fine);
        buildRedToneProfile(s.fine, s.red);
        m_redSharing.start(s.red, s.redOT, s.plausRows);
        for (int it = 0; it < SHARING_ITERATIONS; ++it)
            shareRed(s.red, s.redOT, s.plausRows);
        s.plausRows.toStructs(s.plaus);
        shareFine(s.fine, s.plaus, onset ? s.onsetL : s.toneL);
    }
    const std::vector<COTStruct>* tone[2] = {&s.toneL, nullptr};
    const std::vector<COTStruct>* onset[2] = {&s.onsetL, nullptr};
    m_toneCarpet->sample(frame).setFromProfiles(tone, onset);
}

void ToneRecog::calcCarpetSampleStereo(int frame, Scratch& s)
{
    const int c0 = toneCacheIndex(0, false, false), c1 = toneCacheIndex(1, false, false);
    const FrameProfiles left(m_toneCaches[c0], m_toneCreators[c0], frame);
    const FrameProfiles right(m_toneCaches[c1], m_toneCreators[c1], frame);
    for (int pass = 0; pass < 2; ++pass) {
        const bool onset = pass == 1;
        if (onset) {
            left.getOnsetProfile(s.fineL);
            right.getOnsetProfile(s.fineR);
        } else {
            s.fineL = left.toneProfile();
            s.fineR = right.toneProfile();
        }
        getMonoToneProfile(s.fineL, s.fineR, s.fine);
        smoothFine(s.fine);
        smoothFine(s.fineL);
        smoothFine(s.fineR);
        buildRedToneProfile(s.fine, s.red);
        buildRedToneProfile(s.fineL, s.redL);
        buildRedToneProfile(s.fineR, s.redR);

        // The first eight iterations run on the mono mix, the ninth per channel. The eighth
        // iteration's plausibility starts both channels' ninth: kept for the right channel while
        // the left one works on its own copy.
        m_redSharing.start(s.red, s.redOT, s.plausRows);
        for (int it = 0; it < SHARING_ITERATIONS - 1; ++it)
            shareRed(s.red, s.redOT, s.plausRows);
        s.plausRowsR = s.plausRows;

        shareRed(s.redL, s.redOT, s.plausRows);
        s.plausRows.toStructs(s.plaus);
        shareFine(s.fineL, s.plaus, onset ? s.onsetL : s.toneL);

        shareRed(s.redR, s.redOT, s.plausRowsR);
        s.plausRowsR.toStructs(s.plaus);
        shareFine(s.fineR, s.plaus, onset ? s.onsetR : s.toneR);
    }
    const std::vector<COTStruct>* tone[2] = {&s.toneL, &s.toneR};
    const std::vector<COTStruct>* onset[2] = {&s.onsetL, &s.onsetR};
    m_toneCarpet->sample(frame).setFromProfiles(tone, onset);
}

namespace {

// The least share of the partials' sum that a weak fundamental must carry.
const double MIN_FUNDAMENTAL_SHARE = 1.0 / 128;

// The shares of the partials' sum above which a single partial, or a pair of neighbouring ones,
// is taken for another tone's and clipped to its neighbours (the fundamental never is). At half
// the sum for single partials too, a structure made of one dominant partial of other tones
// passes as a tone: the sub-octave of a cello note, whose second partial is that note, or the
// bass's partial under a melody note. A third removes those and keeps the tones of the pianos,
// strings, winds, brass and voices tried, whose partials spread wider. Set SINGLE_CLIP_SHARE to
// PAIR_CLIP_SHARE for one threshold of half the sum.
const double PAIR_CLIP_SHARE = 0.5;
const double SINGLE_CLIP_SHARE = 1.0 / 3;

// A structure whose spread about its mean, or whose norm after the clipping, is no more than
// this is cleared.
const double MIN_NORM = 0.0001;

// The largest v with sqrt(v) <= MIN_NORM. The square root rounds monotonically, so for v >= 0
// sqrt(v) <= MIN_NORM exactly when v <= this: the tests need no square root.
double maxSquareOfMinNorm()
{
    static const double limit = [] {
        double v = MIN_NORM * MIN_NORM;
        while (std::sqrt(v) > MIN_NORM)
            v = std::nextafter(v, 0.0);
        while (std::sqrt(std::nextafter(v, 1.0)) <= MIN_NORM)
            v = std::nextafter(v, 1.0);
        return v;
    }();
    return limit;
}

// Most structures of a shared profile are faint remains of other tones: when the sum of the
// squares of the partials is at most this, the spread about the mean is below MIN_NORM and the
// structure is cleared without the sums. The sum of the squares about the mean is the sum of
// the squares less 16 * mean^2; the 1 % margin is far above the rounding of the sums, so the
// squares may be added in any order.
const double FAINT_SQUARE = (0.99 * MIN_NORM) * (0.99 * MIN_NORM);

typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadMask __attribute__((vector_size(32))); // all bits set where true

// x[h][b] = s[b][h] and back: the partials of four structures as one vector per partial,
// turned by shuffles (they only move values, through memcpy).
__attribute__((always_inline)) inline void toRows(double* const (&s)[4], Quad (&x)[COTStruct::NUM_OT])
{
    double* rows = reinterpret_cast<double*>(x);
    for (int h = 0; h < COTStruct::NUM_OT; h += 4) {
        const double* from[4] = {s[0] + h, s[1] + h, s[2] + h, s[3] + h};
        double* to[4] = {rows + 4 * h, rows + 4 * (h + 1), rows + 4 * (h + 2), rows + 4 * (h + 3)};
        transpose4x4(from, to);
    }
}

__attribute__((always_inline)) inline void fromRows(const Quad (&x)[COTStruct::NUM_OT], double* const (&s)[4])
{
    const double* rows = reinterpret_cast<const double*>(x);
    for (int h = 0; h < COTStruct::NUM_OT; h += 4) {
        const double* from[4] = {rows + 4 * h, rows + 4 * (h + 1), rows + 4 * (h + 2), rows + 4 * (h + 3)};
        double* to[4] = {s[0] + h, s[1] + h, s[2] + h, s[3] + h};
        transpose4x4(from, to);
    }
}

// The sum of the lanes of v, in some order.
__attribute__((always_inline)) inline double sumOfLanes(const Quad& v)
{
#ifdef __clang__
    const Quad pairs = v + __builtin_shufflevector(v, v, 2, 3, 0, 1);
    return (pairs + __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2))[0];
#else
    const Quad pairs = v + __builtin_shuffle(v, QuadMask{2, 3, 0, 1});
    return (pairs + __builtin_shuffle(pairs, QuadMask{1, 0, 3, 2}))[0];
#endif
}

// The 16 partials at x set to +0, four at a time.
__attribute__((always_inline)) inline void clearPartials(double* x)
{
    const Quad zero = {};
    for (int h = 0; h < COTStruct::NUM_OT; h += 4)
        std::memcpy(x + h, &zero, sizeof zero);
}

// The correction is built for every processor level (correctStructures runs the build of the
// level in force, with correctBlock inlined into it).

// True when every lane of m is set: the lanes are folded onto the first by shuffles.
__attribute__((always_inline)) inline bool allLanes(const QuadMask& lanes)
{
    QuadMask m = lanes;
#ifdef __clang__
    m &= __builtin_shufflevector(m, m, 2, 3, 0, 1);
    m &= __builtin_shufflevector(m, m, 1, 0, 3, 2);
#else
    m &= __builtin_shuffle(m, QuadMask{2, 3, 0, 1});
    m &= __builtin_shuffle(m, QuadMask{1, 0, 3, 2});
#endif
    return m[0] != 0;
}

// Rescales the m <= 4 structures with the partials s[0..m-1] by their correlation with a
// falling line and clips what does not look like a harmonic tone, four side by side (one lane
// each, x[h] their partial h; the lanes past m correct zeros). Each lane goes through the operations of one structure
// at a time in the same order, and element-wise vector operations round as the single ones, so the bits do not change.
// The divisions of the shares by the partials' sum S are left out: for S > 0.0001 (so that S / 16 and S / 128 are
// exact) and any double x, x / S rounds above 1/16 exactly when x > S / 16 (then x is at least the next double above S
// / 16, whose quotient lies beyond the midpoint between 1/16 and the next double), and x / S rounds below 1/128 exactly
// when x < S / 128 (likewise below the midpoint under 1/128).
__attribute__((always_inline)) inline void correctBlock(double* (&s)[4], int m, double maxSquare)
{
    const int N = COTStruct::NUM_OT;
    double unused[4][N];
    for (int b = m; b < 4; ++b) {
        std::fill(unused[b], unused[b] + N, 0.0);
        s[b] = unused[b];
    }
    Quad x[N];
    toRows(s, x);

    const double* w = fallingLineWeights();
    Quad sum = {};
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h)
        sum += x[h];
    const Quad mean = sum / double(N);
    Quad sigma2 = {}, rho = {};
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h) {
        const Quad d = x[h] - mean;
        sigma2 += d * d;
        rho += d * w[h];
    }
    QuadMask clear = (sigma2 >= 0) & (sigma2 <= maxSquare);
    if (allLanes(clear)) {
        for (int b = 0; b < m; ++b)
            clearPartials(s[b]);
        return;
    }
    rho /= Quad{std::sqrt(sigma2[0]), std::sqrt(sigma2[1]), std::sqrt(sigma2[2]), std::sqrt(sigma2[3])};
    clear |= rho <= 0; // rising rather than falling over the partials

    Quad total = {};
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h) {
        x[h] *= rho;
        total += x[h];
    }
    const QuadMask big = total > 0.0001;
    const Quad strongFrom = total * (1.0 / 16);
    QuadMask strong[N];
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h)
        strong[h] = (big & (x[h] > strongFrom)) | (h == 0 ? ~big : QuadMask{});
    // A weak fundamental is accepted only with enough strong partials above it (those below
    // the first strong one are not), and only when it is there at all: partials without any
    // fundamental are the common sub-octave of other tones (the root and fifth of a chord),
    // not a tone of their own.
    QuadMask numStrong = {};
#pragma GCC unroll 16
    for (int h = 1; h < N; ++h)
        numStrong -= strong[h];
    const QuadMask enough = (strong[1] & (numStrong >= 3)) | (~strong[1] & strong[2] & (numStrong >= 4))
                            | (~strong[1] & ~strong[2] & strong[3] & (numStrong >= 5));
    const QuadMask absent = big & (x[0] < total * MIN_FUNDAMENTAL_SHARE);
    clear |= ~strong[0] & (~enough | absent);

    // Clip single partials and neighbouring pairs that carry too much of the energy
    // (min(p, q) as std::min: q < p ? q : p).
    const Quad single = total * SINGLE_CLIP_SHARE;
    const Quad pair = total * PAIR_CLIP_SHARE;
    Quad a[N];
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h)
        a[h] = x[h];
#pragma GCC unroll 16
    for (int h = 1; h < N; ++h) {
        const Quad c = h <= 14 ? (a[h + 1] < a[h - 1] ? a[h + 1] : a[h - 1]) : Quad{};
        x[h] = ((a[h] > single) & (c < x[h])) ? c : x[h];
    }
#pragma GCC unroll 16
    for (int h = 2; h < N - 1; ++h) {
        const QuadMask over = a[h] + a[h + 1] > pair;
        const Quad c = h <= 13 ? (a[h + 2] < a[h - 1] ? a[h + 2] : a[h - 1]) : Quad{};
        x[h] = (over & (c < x[h])) ? c : x[h];
        x[h + 1] = (over & (c < x[h + 1])) ? c : x[h + 1];
    }
    Quad norm2 = {};
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h)
        norm2 += x[h] * x[h];
    clear |= (norm2 >= 0) & (norm2 <= maxSquare);
#pragma GCC unroll 16
    for (int h = 0; h < N; ++h)
        x[h] = clear ? Quad{} : x[h];
    fromRows(x, s);
}

// Clears the faint structures at once and corrects the others four at a time (the last block
// may hold fewer). One call of correctBlock, which is inlined.
void correctStructures(COTStruct* p, int n)
{
    const double maxSquare = maxSquareOfMinNorm();
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        double* block[4];
        int m = 0;
        for (int j = 0; j <= n; ++j) {
            if (j < n) {
                // Also the flat and the never filled structures; not those with NaN or infinite partials.
                Quad squares = {};
#pragma GCC unroll 4
                for (int h = 0; h < COTStruct::NUM_OT; h += 4) {
                    Quad v;
                    std::memcpy(&v, p[j].ot + h, sizeof v);
                    squares += v * v;
                }
                if (sumOfLanes(squares) <= FAINT_SQUARE) {
                    clearPartials(p[j].ot);
                    continue;
                }
                block[m++] = p[j].ot;
            }
            if (m == 4 || (j == n && m > 0)) {
                correctBlock(block, m, maxSquare);
                m = 0;
            }
        }
    });
}

} // namespace

void ToneRecog::correctOTProfile(std::vector<COTStruct>& otProfile) const
{
    correctStructures(otProfile.data(), int(otProfile.size()));
}
