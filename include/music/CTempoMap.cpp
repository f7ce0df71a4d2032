/*
 * Maps rhythm time (whole notes) to seconds with a piecewise constant tempo. Three parallel
 * vectors hold each segment's start in rhythm time, its start in seconds, and its seconds per
 * whole note. Lookups clamp negative input to 0, binary-search the relevant start vector, and
 * interpolate linearly inside that segment. setFromRhythmT builds the second-based starts
 * cumulatively. scaleTempo and loading both rebuild or validate, so the vectors stay aligned.
 */
#include "music/CTempoMap.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"

#include <algorithm>
#include <cmath>

namespace {

// Index of the last segment whose start is <= v (v >= 0, starts[0] == 0).
size_t segmentOf(const std::vector<double>& starts, double v)
{
    const auto it = std::upper_bound(starts.begin(), starts.end(), v);
    // Example: starts {0, 4, 8} with v = 4 gives the iterator at 8 (index 2), so segment 1.
    return size_t(it - starts.begin()) - 1;
}

} // namespace

// The default 2 s per whole note is 120 quarters per minute.
CTempoMap::CTempoMap() : CTempoMap(2.0)
{
}

CTempoMap::CTempoMap(double sPerRhT)
{
    if (!(sPerRhT > 0))
        ERR("CTempoMap::CTempoMap - Invalid tempo value");
    segRhythmT = {0.0};
    segTime = {0.0};
    segSPerRhT = {sPerRhT};
}

void CTempoMap::setFromRhythmT(const std::vector<double>& rhythmT, const std::vector<double>& sPerRhT)
{
    if (rhythmT.empty() || rhythmT.size() != sPerRhT.size())
        ERR("CTempoMap::setFromRhythmT - Invalid vector sizes");
    if (rhythmT[0] != 0.0)
        ERR("CTempoMap::setFromRhythmT - dRhythmT[0] must be 0.0");
    for (double t : sPerRhT) {
        if (!(t > 0))
            ERR("CTempoMap::setFromRhythmT - Invalid tempo value");
    }
    segRhythmT.clear();
    segTime.clear();
    segSPerRhT.clear();
    // The -1 sentinels let the first entry (0.0) through. Later entries are skipped unless their
    // start increases and their tempo differs from the last accepted one, so equal tempos merge.
    double lastRhythmT = -1;
    double lastTempo = -1;
    for (size_t j = 0; j < rhythmT.size(); ++j) {
        if (!(rhythmT[j] > lastRhythmT) || sPerRhT[j] == lastTempo)
            continue;
        if (segRhythmT.empty())
            segTime.push_back(0.0);
        else
            segTime.push_back((rhythmT[j] - segRhythmT.back()) * segSPerRhT.back() + segTime.back());
        segRhythmT.push_back(rhythmT[j]);
        segSPerRhT.push_back(sPerRhT[j]);
        lastRhythmT = rhythmT[j];
        lastTempo = sPerRhT[j];
    }
}

double CTempoMap::getTempoAtRhythmT(double r) const
{
    return segSPerRhT[segmentOf(segRhythmT, std::max(r, 0.0))];
}

double CTempoMap::getTempoAtTime(double t) const
{
    return segSPerRhT[segmentOf(segTime, std::max(t, 0.0))];
}

double CTempoMap::rhythmT2Time(double r) const
{
    r = std::max(r, 0.0);
    const size_t i = segmentOf(segRhythmT, r);
    // With the map above, r = 3 falls in segment 1: (3 - 2) × 1 + 4 = 5 s.
    return (r - segRhythmT[i]) * segSPerRhT[i] + segTime[i];
}

double CTempoMap::time2RhythmT(double t) const
{
    t = std::max(t, 0.0);
    const size_t i = segmentOf(segTime, t);
    // With the map above, t = 5 s gives (5 - 4) / 1 + 2 = 3 whole notes.
    return (t - segTime[i]) / segSPerRhT[i] + segRhythmT[i];
}

void CTempoMap::scaleTempo(double factor)
{
    // Copies are needed because setFromRhythmT clears the member vectors before reading its
    // arguments. Rebuilding also recomputes every segment start time. A factor of 0 or less fails
    // its tempo check.
    std::vector<double> tempos = segSPerRhT;
    for (double& t : tempos)
        t *= factor;
    const std::vector<double> starts = segRhythmT;
    setFromRhythmT(starts, tempos);
}

bool CTempoMap::isConsistent() const
{
    const size_t n = segRhythmT.size();
    if (n == 0 || segTime.size() != n || segSPerRhT.size() != n)
        return false;
    if (segRhythmT[0] != 0.0 || segTime[0] != 0.0)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (!(segSPerRhT[i] > 0) || !std::isfinite(segSPerRhT[i]) || !std::isfinite(segRhythmT[i])
            || !std::isfinite(segTime[i]))
            return false;
        // Strictly increasing starts keep the upper_bound search meaningful and every segment
        // non-empty.
        if (i > 0 && (!(segRhythmT[i] > segRhythmT[i - 1]) || !(segTime[i] > segTime[i - 1])))
            return false;
    }
    return true;
}

void CTempoMap::serialize(CArchive& ar)
{
    int version = 1;
    serInt32(ar, version);
    if (ar.isStoring()) {
        serializeVecDouble(ar, segRhythmT);
        serializeVecDouble(ar, segTime);
        serializeVecDouble(ar, segSPerRhT);
        return;
    }
    // Lookups index all three vectors by a search over the starts: they must stay consistent.
    CTempoMap loaded;
    // The three vectors are read into a temporary map, so a failed read or an inconsistent one
    // leaves this map unchanged.
    serializeVecDouble(ar, loaded.segRhythmT);
    serializeVecDouble(ar, loaded.segTime);
    serializeVecDouble(ar, loaded.segSPerRhT);
    if (!ar.isOk())
        return;
    if (!loaded.isConsistent()) {
        ar.setCorrupt();
        return;
    }
    *this = loaded;
}

double quPerMin2sPerRhT(double q)
{
    // A whole note is four quarters, so it lasts 4 × 60 / q seconds. Example: 120 gives 2 s.
    return 240.0 / q;
}

double sPerRhT2quPerMin(double s)
{
    return 240.0 / s;
}

double quPerMin2usPerQu(double q)
{
    // 60,000,000 microseconds per minute divided by quarters per minute.
    return 60000000.0 / q;
}

double usPerQu2quPerMin(double us)
{
    return 60000000.0 / us;
}

double sPerRhT2usPerQu(double s)
{
    // A quarter is a quarter of a whole note: s × 1,000,000 / 4.
    return s * 250000.0;
}

double usPerQu2sPerRhT(double us)
{
    return us / 250000.0;
}

double tick2RhythmT(int tpq, int ticks)
{
    // Ticks per quarter times four gives ticks per whole note. Example: 960 ticks at tpq 480 gives
    // 0.5.
    return double(ticks) / tpq * 0.25;
}

int rhythmT2Tick(int tpq, double r)
{
    // Inverse of tick2RhythmT; RND turns the product into an integer tick.
    return RND(r * 4 * tpq);
}
