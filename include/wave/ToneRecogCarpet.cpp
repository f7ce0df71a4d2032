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

#include <cmath>

struct ToneRecog::Scratch {
    std::vector<double> fine, red;               // the channel's or the mono mix's profiles
    std::vector<double> fineL, fineR, redL, redR;
    std::vector<COTStruct> toneL, toneR, onsetL, onsetR; // results on the 440 Hz grid
    std::vector<COTStruct> redOT, redOT2;        // overtone profiles on the reduced grid
    std::vector<COTStruct> plaus;                // plausibility per reduced base index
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

void ToneRecog::copyToneProfile(int frame, int channel, std::vector<double>& out)
{
    CEnvCache<CToneProfileCacheSample>& cache = m_toneCaches[toneCacheIndex(channel, false, false)];
    const CToneProfileCacheSample* s = cache.getObject(frame, true);
    out = s->profile;
    cache.unlockObject(s);
}

void ToneRecog::getOnsetProfile(int frame, int channel, std::vector<double>& out)
{
    checkInit("getOnsetProfile");
    if (frame < 0 || frame >= m_numSamples)
        ERR("ToneRecog::getOnsetProfile - Invalid sample index");
    if (channel < 0 || channel >= m_numSpecs)
        ERR("ToneRecog::getOnsetProfile - Invalid channel");
    CEnvCache<CToneProfileCacheSample>& cache = m_toneCaches[toneCacheIndex(channel, false, false)];
    const CToneProfileCacheSample* current = cache.getObject(frame, true);
    out = current->profile;
    cache.unlockObject(current);

    const CToneProfileCacheSample* taken[ONSET_LOOKBACK_FRAMES];
    std::vector<const std::vector<double>*> localMax;
    int n = 0;
    for (int i = frame - 1; i >= 0 && i >= frame - ONSET_LOOKBACK_FRAMES; --i) {
        taken[n] = cache.getObject(i, true);
        localMax.push_back(&taken[n]->localMax);
        ++n;
    }
    filterOnsetToneProfileLocalMax(localMax, out);
    for (int i = 0; i < n; ++i)
        cache.unlockObject(taken[i]);
}

void ToneRecog::buildRedToneProfile(const std::vector<double>& profile, std::vector<double>& out) const
{
    out.assign(m_numExtRed, 0.0);
    for (int i = 0; i < m_numExtT0; ++i)
        out[m_redMap[i]] += profile[i];
}

void ToneRecog::filterOTProfile(const std::vector<COTStruct>& ot, std::vector<COTStruct>& plaus) const
{
    m_otFilter.filter(ot, plaus);
}

// One sharing on the reduced grid: O = red shared with the plausibility, then the new
// plausibility = filter of O.
void ToneRecog::shareRed(const std::vector<double>& red, std::vector<COTStruct>& ot, std::vector<COTStruct>& plaus) const
{
    getOTProfileFromToneProfileMapOT(m_otFormatRed, m_otFormatRed, m_redOTMap, red, 1, plaus, ot, nullptr);
    filterOTProfile(ot, plaus);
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
    for (int pass = 0; pass < 2; ++pass) {
        const bool onset = pass == 1;
        if (onset)
            getOnsetProfile(frame, 0, s.fine);
        else
            copyToneProfile(frame, 0, s.fine);
        smoothFine(s.fine);
        buildRedToneProfile(s.fine, s.red);
        getOTProfileFromToneProfile(m_otFormatRed, s.red, s.redOT);
        filterOTProfile(s.redOT, s.plaus);
        for (int it = 0; it < SHARING_ITERATIONS; ++it)
            shareRed(s.red, s.redOT, s.plaus);
        shareFine(s.fine, s.plaus, onset ? s.onsetL : s.toneL);
    }
    const std::vector<COTStruct>* tone[2] = {&s.toneL, nullptr};
    const std::vector<COTStruct>* onset[2] = {&s.onsetL, nullptr};
    m_toneCarpet->sample(frame).setFromProfiles(tone, onset);
}

void ToneRecog::calcCarpetSampleStereo(int frame, Scratch& s)
{
    for (int pass = 0; pass < 2; ++pass) {
        const bool onset = pass == 1;
        if (onset) {
            getOnsetProfile(frame, 0, s.fineL);
            getOnsetProfile(frame, 1, s.fineR);
        } else {
            copyToneProfile(frame, 0, s.fineL);
            copyToneProfile(frame, 1, s.fineR);
        }
        getMonoToneProfile(s.fineL, s.fineR, s.fine);
        smoothFine(s.fine);
        smoothFine(s.fineL);
        smoothFine(s.fineR);
        buildRedToneProfile(s.fine, s.red);
        buildRedToneProfile(s.fineL, s.redL);
        buildRedToneProfile(s.fineR, s.redR);

        // The first eight iterations run on the mono mix, the ninth per channel.
        getOTProfileFromToneProfile(m_otFormatRed, s.red, s.redOT);
        filterOTProfile(s.redOT, s.plaus);
        for (int it = 0; it < SHARING_ITERATIONS - 2; ++it)
            shareRed(s.red, s.redOT, s.plaus);
        getOTProfileFromToneProfileMapOT(m_otFormatRed, m_otFormatRed, m_redOTMap, s.red, 1, s.plaus, s.redOT,
                                         nullptr);
        s.redOT2 = s.redOT;

        filterOTProfile(s.redOT, s.plaus);
        shareRed(s.redL, s.redOT, s.plaus);
        shareFine(s.fineL, s.plaus, onset ? s.onsetL : s.toneL);

        filterOTProfile(s.redOT2, s.plaus);
        shareRed(s.redR, s.redOT2, s.plaus);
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

// The sums of correctStructure for up to CORRECT_BLOCK structures. Each sum runs over the
// partials in order as for a single structure, but the sums of different structures are
// interleaved, so that their additions overlap instead of waiting on each other.
const int CORRECT_BLOCK = 8;

void correctBlock(std::vector<COTStruct>& otProfile, const int* idx, int m)
{
    const int N = COTStruct::NUM_OT;
    const double* w = fallingLineWeights();
    double mean[CORRECT_BLOCK] = {}, sigma2[CORRECT_BLOCK] = {}, rho[CORRECT_BLOCK] = {};
    for (int h = 0; h < N; ++h)
        for (int b = 0; b < m; ++b)
            mean[b] += otProfile[size_t(idx[b])].ot[h];
    for (int b = 0; b < m; ++b)
        mean[b] /= N;
    for (int h = 0; h < N; ++h)
        for (int b = 0; b < m; ++b) {
            const double d = otProfile[size_t(idx[b])].ot[h] - mean[b];
            sigma2[b] += d * d;
            rho[b] += d * w[h];
        }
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
