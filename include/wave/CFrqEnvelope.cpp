/*
 * Builds and evaluates a spectral envelope from overtone amplitudes. initFromSpec measures the
 * amplitudes through CWaveSpectrum::calcOTAmpl and passes them to initFromOT, which feeds the
 * interpolator for the chosen mode. calcValue maps a frequency to an overtone position and reads
 * that interpolator. calcOTAmpl assigns each spectral line to the nearest overtone number of f0
 * and keeps the largest amplitude per overtone.
 */
#include "wave/CFrqEnvelope.h"

#include <algorithm>

#include "CInterLin.h"
#include "CInterSpline.h"
#include "ERR.h"
#include "numTools.h"
#include "wave/CWaveSpectrum.h"

CFrqEnvelope::CFrqEnvelope() = default;
CFrqEnvelope::~CFrqEnvelope() = default;

CFrqEnvelope::CFrqEnvelope(const CFrqEnvelope& other) { *this = other; }

CFrqEnvelope& CFrqEnvelope::operator=(const CFrqEnvelope& other)
{
    if (this == &other)
        return *this;
    mode = other.mode;
    f0 = other.f0;
    count = other.count;
    // Each copy gets its own interpolator, built by copy construction, so two envelopes never
    // share one.
    lin.reset(other.lin ? new CInterLin(*other.lin) : nullptr);
    spline.reset(other.spline ? new CInterSpline(*other.spline) : nullptr);
    return *this;
}

void CFrqEnvelope::initFromOT(double newF0, const std::vector<double>& amps, int newMode)
{
    if (!(newF0 > 0))
        ERR("CFrqEnvelope::initFromOT - Invalid f0 value");
    if (amps.empty())
        ERR("CFrqEnvelope::initFromOT - Invalid ampl count");
    if (newMode != 0 && newMode != 1)
        ERR("CFrqEnvelope::initFromOT - Invalid mode");
    // mode starts at -1, so the first call always creates an interpolator. Later calls with the
    // same mode re-init the existing one.
    if (newMode != mode) {
        lin.reset();
        spline.reset();
        if (newMode == 0)
            lin.reset(new CInterLin);
        else
            spline.reset(new CInterSpline);
    }
    mode = newMode;
    f0 = newF0;
    count = int(amps.size());
    // Mode is 0 or 1 here, so exactly one of lin and spline exists.
    if (lin)
        lin->init(amps);
    else
        spline->init(amps);
}

void CFrqEnvelope::initFromSpec(double newF0, int otCount, CWaveSpectrum* spectrum, const CSpecSample& s,
                                const CSpecSample* s2, int newMode)
{
    if (!spectrum)
        ERR("CFrqEnvelope::initFromSpec - No spectrum specified");
    std::vector<double> amps;
    spectrum->calcOTAmpl(s, newF0, otCount, amps, s2);
    initFromOT(newF0, amps, newMode);
}

double CFrqEnvelope::calcValue(double frq) const
{
    if (mode < 0)
        ERR("CFrqEnvelope::calcValue - Not init");
    // Position 0 is the fundamental; one position beyond the last overtone is still
    // extrapolated, higher frequencies keep that value.
    const double x = std::min(frq / f0 - 1.0, double(count));
    const double v = lin ? lin->getValue(x) : spline->getValue(x);
    return std::max(v, 0.0);
}

void CWaveSpectrum::calcOTAmpl(const CSpecSample& s, double f0, int otCount, std::vector<double>& amps,
                               const CSpecSample* s2) const
{
    if (s.getSize() != m_numFrqs)
        ERR("CWaveSpectrum::calcOTAmpl - Invalid sample0 size");
    if (!(f0 > 0))
        ERR("CWaveSpectrum::calcOTAmpl - Invalid f0 value");
    if (otCount < 1)
        ERR("CWaveSpectrum::calcOTAmpl - Invalid ot count");
    if (s2 && s2->getSize() != m_numFrqs)
        ERR("CWaveSpectrum::calcOTAmpl - Invalid sample1 size");
    amps.assign(size_t(otCount), 0.0);
    for (int k = 0; k < m_numFrqs; ++k) {
        // A line at frequency 0 has no overtone number and is skipped.
        if (m_frqs[size_t(k)] == 0)
            continue;
        const double a1 = s[k].getAmpl();
        const double a2 = s2 ? (*s2)[k].getAmpl() : 0.0;
        const double g = a1 + a2;
        if (g == 0)
            continue;
        // The louder channel knows the line's real frequency better.
        const CFrqPhase& line = (s2 && a2 > a1) ? (*s2)[k] : s[k];
        // Example: a line at 310 Hz with offset -5 and f0 = 100 gives 3.05, which rounds to
        // overtone 3 and is stored in amps[2].
        const int n = RND((m_frqs[size_t(k)] + line.getFrqOffset()) / f0);
        if (n >= 1 && n <= otCount)
            amps[size_t(n - 1)] = std::max(amps[size_t(n - 1)], g);
    }
    // g summed both channels, so halving turns the stored maxima into channel means.
    if (s2) {
        for (double& a : amps)
            a *= 0.5;
    }
}
