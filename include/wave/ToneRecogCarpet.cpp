// Carpet frame computation: every tone profile value is shared among the candidate
// fundamentals that have a partial on it, in proportion to how plausible that partial is for
// each candidate (the smoothed shape of its other partials). Nine iterations run on a coarse
// grid of three steps per semitone; then the fine profile is shared once, a floor gives
// unexplained energy to the fundamental, and a correction removes structures that do not look
// like harmonic tones. The onset profile (what is new against the 20 frames before) is
// treated the same way.
#include "wave/ToneRecog.h"

#include "ERR.h"
#include "wave/CThreadObjCache.h"
#include "wave/otProfiles.h"
#include "wave/transpose4x4.h"

#include <cmath>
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
// waited for.
class FrameProfiles
{
public:
    FrameProfiles(CEnvCache<CToneProfileCacheSample>& cache, CToneProfileCacheCreator& creator, int frame)
        : m_cache(cache)
    {
        int indices[MAX];
        for (int i = frame; i >= 0 && i >= frame - ONSET_LOOKBACK_FRAMES; --i)
            indices[m_n++] = i;
        m_cache.getObjects(indices, m_n, m_taken);
        for (int i = 0; i < m_n; ++i)
            if (!m_taken[i])
                m_own[i].reset(creator.createObject(indices[i]));
    }
    ~FrameProfiles() { m_cache.unlockObjects(m_taken, m_n); }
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

    CEnvCache<CToneProfileCacheSample>& m_cache;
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

// Rescales one structure by its correlation with a falling line (sigma2: its summed squared
// deviations from the mean) and clips what does not look like a harmonic tone.
void correctStructure(COTStruct& s, double sigma2, double rho)
{
    const int N = COTStruct::NUM_OT;
    double* x = s.ot;
    const double sigma = std::sqrt(sigma2);
    if (sigma <= 0.0001) {
        s.clear();
        return;
    }
    rho /= sigma;
    if (rho <= 0) { // rising rather than falling over the partials
        s.clear();
        return;
    }
    double sum = 0;
    for (int h = 0; h < N; ++h) {
        x[h] *= rho;
        sum += x[h];
    }
    bool strong[N];
    for (int h = 0; h < N; ++h)
        strong[h] = sum > 0.0001 ? x[h] / sum > 1.0 / 16 : h == 0;
    if (!strong[0]) {
        // A weak fundamental is accepted only with enough strong partials above it, and only
        // when it is there at all: partials without any fundamental are the common sub-octave
        // of other tones (the root and fifth of a chord), not a tone of their own.
        int f = 0;
        for (int h = 1; h <= 3 && !f; ++h)
            if (strong[h])
                f = h;
        int numStrong = 0;
        for (int h = f; f && h < N; ++h)
            numStrong += strong[h];
        const bool absent = sum > 0.0001 && x[0] / sum < MIN_FUNDAMENTAL_SHARE;
        if (!f || numStrong < f + 2 || absent) {
            s.clear();
            return;
        }
    }
    // Clip single partials and neighbouring pairs that carry too much of the energy.
    const double single = sum * SINGLE_CLIP_SHARE;
    const double pair = sum * PAIR_CLIP_SHARE;
    double a[N];
    std::copy(x, x + N, a);
    for (int h = 1; h < N; ++h)
        if (a[h] > single)
            x[h] = std::min(x[h], h <= 14 ? std::min(a[h - 1], a[h + 1]) : 0.0);
    for (int h = 2; h < N - 1; ++h)
        if (a[h] + a[h + 1] > pair) {
            double c = h <= 13 ? std::min(a[h - 1], a[h + 2]) : 0.0;
            x[h] = std::min(x[h], c);
            x[h + 1] = std::min(x[h + 1], c);
        }
    if (abs(s) <= 0.0001)
        s.clear();
}

// The sums of correctStructure for the m <= CORRECT_BLOCK structures otProfile[idx[..]]. Each
// sum runs over the partials in order as for a single structure, but the block is turned into
// one row per partial (four structures at a time by shuffles) and the sums of all its
// structures run side by side (a vector of them at a time; unused columns hold zeros).
// Element-wise vector operations round as the single ones, and nothing is contracted into
// fused multiply-adds, so the bits do not change.
// Not under ThreadSanitizer: it instruments the clones' resolver, which the loader runs before
// the sanitizer is set up.
const int CORRECT_BLOCK = 8;

#ifndef __SANITIZE_THREAD__
__attribute__((target_clones("avx2", "default")))
#endif
void correctionSums(const std::vector<COTStruct>& otProfile, const int* idx, int m, double (&sigma2)[CORRECT_BLOCK],
                    double (&rho)[CORRECT_BLOCK])
{
    const int N = COTStruct::NUM_OT;
    double x[COTStruct::NUM_OT][CORRECT_BLOCK] = {};
    const int whole = m & ~3;
    for (int b = 0; b < whole; b += 4) {
        const double* in[4] = {otProfile[size_t(idx[b])].ot, otProfile[size_t(idx[b + 1])].ot,
                               otProfile[size_t(idx[b + 2])].ot, otProfile[size_t(idx[b + 3])].ot};
        for (int h = 0; h < N; h += 4) {
            const double* from[4] = {in[0] + h, in[1] + h, in[2] + h, in[3] + h};
            double* to[4] = {&x[h][b], &x[h + 1][b], &x[h + 2][b], &x[h + 3][b]};
            transpose4x4(from, to);
        }
    }
    for (int b = whole; b < m; ++b)
        for (int h = 0; h < N; ++h)
            x[h][b] = otProfile[size_t(idx[b])].ot[h];
    const double* w = fallingLineWeights();
    double mean[CORRECT_BLOCK] = {};
    for (int h = 0; h < N; ++h)
        for (int b = 0; b < CORRECT_BLOCK; ++b)
            mean[b] += x[h][b];
    for (int b = 0; b < CORRECT_BLOCK; ++b) {
        mean[b] /= N;
        sigma2[b] = 0;
        rho[b] = 0;
    }
    for (int h = 0; h < N; ++h)
        for (int b = 0; b < CORRECT_BLOCK; ++b) {
            const double d = x[h][b] - mean[b];
            sigma2[b] += d * d;
            rho[b] += d * w[h];
        }
}

void correctBlock(std::vector<COTStruct>& otProfile, const int* idx, int m)
{
    double sigma2[CORRECT_BLOCK], rho[CORRECT_BLOCK];
    correctionSums(otProfile, idx, m, sigma2, rho);
    for (int b = 0; b < m; ++b)
        correctStructure(otProfile[size_t(idx[b])], sigma2[b], rho[b]);
}

} // namespace

void ToneRecog::correctOTProfile(std::vector<COTStruct>& otProfile) const
{
    int idx[CORRECT_BLOCK];
    int m = 0;
    for (int j = 0; j < int(otProfile.size()); ++j) {
        if (otProfile[size_t(j)].isAllPlusZero()) // flat: sigma 0, stays zeros
            continue;
        idx[m++] = j;
        if (m == CORRECT_BLOCK) {
            correctBlock(otProfile, idx, m);
            m = 0;
        }
    }
    if (m > 0)
        correctBlock(otProfile, idx, m);
}
