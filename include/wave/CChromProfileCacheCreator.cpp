/*
 * Builds the chromatic profile of one spectrum frame. The frame's amplitudes are smoothed and
 * split into groups, and each group's peak is measured and credited to its nearest pitch.
 * Amplitudes add up per pitch, while each pitch keeps the deviation of its strongest peak. Scratch
 * vectors come from a static CThreadObjCache instead of being allocated per call.
 */
#include "wave/CChromProfileCacheCreator.h"

#include "ERR.h"
#include "statTools.h"
#include "wave/CThreadObjCache.h"
#include "wave/CWaveRealValuesCalc.h"
#include "wave/CWaveSpectrum.h"
#include "wave/ToneRecog.h"

#include <cmath>
#include <memory>

void CChromProfileCacheSample::fillEmpty(int n)
{
    // Both vectors cover numExt pitches starting at minPitch, and each entry stays zero until a
    // peak rounds to that pitch.
    amplitudes.assign(n, 0.f);
    deviations.assign(n, 0.f);
    maximum = 0;
    norm = 0;
}

namespace {

struct ChromScratch {
    std::vector<double> smoothedAmpl;
    std::vector<int> groupOf;
    std::vector<int> groupFirst;
    std::vector<int> groupLast;
    std::vector<double> strongest;
};

CThreadObjCache<ChromScratch>& chromScratchCache()
{
    static CThreadObjCache<ChromScratch> cache(60);
    return cache;
}

// Amplitude and frequency of the peak over lines from..to, as the mean of both channels
// when the engine has two spectra.
void peakValues(ToneRecog* tr, int index, int from, int to, double& a, double& f)
{
    CWaveRealValuesCalc* calc = tr->realValuesCalc();
    a = 0;
    f = 0;
    calc->calcRealValues(tr->waveSpectrum(0)->getSample(index), from, to, 0, &a, nullptr, &f);
    if (tr->numSpecs() == 2) {
        double a1 = 0, f1 = f;
        calc->calcRealValues(tr->waveSpectrum(1)->getSample(index), from, to, 0, &a1, nullptr, &f1);
        // The second channel's reading is averaged with the first; for example, amplitudes 0.4 and
        // 0.6 give 0.5.
        a = (a + a1) * 0.5;
        f = (f + f1) * 0.5;
    }
}

} // namespace

CChromProfileCacheSample* CChromProfileCacheCreator::createObject(int index)
{
    if (!toneRecog)
        ERR("CChromProfileCacheCreator::createObject - Not init");
    const int numExt = toneRecog->numExtPitches();
    const int minPitch = toneRecog->minPitch();
    const int maxExtPitch = toneRecog->maxExtPitch();
    const double stdFrq = toneRecog->stdPitchFrq();
    auto s = std::make_unique<CChromProfileCacheSample>(); // not left behind when memory runs out below
    s->fillEmpty(numExt);

    auto scratch = chromScratchCache().take();
    ChromScratch& w = scratch.obj();
    CWaveSpectrum* spec0 = toneRecog->waveSpectrum(0);
    CSpecSample* second = toneRecog->numSpecs() == 2 ? &toneRecog->waveSpectrum(1)->getSample(index) : nullptr;
    spec0->getSmoothedAmpl(spec0->getSample(index), 2, w.smoothedAmpl, second);
    spec0->splitAmplInGroups(w.smoothedAmpl, w.groupOf, &w.groupFirst, &w.groupLast);
    w.strongest.assign(numExt, 0.0);

    const int numLines = int(w.groupOf.size());
    int lastGroup = -1;
    // The loop starts at index 1, and a run of lines in one group is handled once, at its first
    // line.
    for (int i = 1; i < numLines; ++i) {
        int g = w.groupOf[i];
        if (g == lastGroup)
            continue;
        lastGroup = g;
        int from = w.groupFirst[i], to = w.groupLast[i];
        // An end of the range that belongs to a neighbouring group is moved inward by one line.
        if (w.groupOf[from] != g)
            ++from;
        if (w.groupOf[to] != g)
            --to;
        double a, f;
        peakValues(toneRecog, index, from, to, a, f);
        // A zero, negative or NaN frequency has no pitch, and the negated comparison also rejects
        // NaN.
        if (!(f > 0))
            continue;
        double p = frqToPitch(stdFrq, f);
        // Rounding picks the nearest pitch: p = 60.3 gives 60 with deviation 0.3, and p = 60.6
        // gives 61 with deviation -0.4.
        int o = int(std::floor(p + 0.5));
        if (o < minPitch || o > maxExtPitch)
            continue;
        // The amplitudes of all groups that round to the same pitch add up.
        s->amplitudes[o - minPitch] += float(a);
        if (a > w.strongest[o - minPitch]) {
            s->deviations[o - minPitch] = float(p - o);
            w.strongest[o - minPitch] = a;
        }
    }
    // maximum and norm summarise the finished amplitudes.
    s->maximum = getMax(s->amplitudes, nullptr);
    s->norm = abs(s->amplitudes);
    return s.release();
}
