/*
 * Keeps a gain curve as two parallel vectors, ascending node pitches and their dB values, whose
 * first and last pitches always equal pitchMin and pitchMax: setPitchArea sets them, setNode
 * refuses pitches outside the range, delNode refuses the end nodes, and loading checks the bounds.
 * Each edit clears curveValid, and initCurve rebuilds only the interpolator of the current mode on
 * the next getValueDB. filterSpec samples the curve at each integer pitch once, then scales the
 * amplitude of each spectrum line by the factor of the line's rounded pitch.
 */
#include "wave/CWaveEqualizer.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"
#include "wave/CWaveSpectrum.h"

#include <algorithm>
#include <cmath>

CWaveEqualizer::CWaveEqualizer()
{
    // With the default bounds 12 and 144 this gives nodes {12, 144} at 0 dB; without it the node
    // vectors would be empty and getValueDB's front() and back() would have nothing to read.
    setPitchArea(pitchMin, pitchMax);
}

CWaveEqualizer::CWaveEqualizer(const CWaveEqualizer& other)
{
    *this = other;
}

CWaveEqualizer& CWaveEqualizer::operator=(const CWaveEqualizer& other)
{
    if (this != &other) {
        pitchMin = other.pitchMin;
        pitchMax = other.pitchMax;
        nullValueDB = other.nullValueDB;
        interpolMode = other.interpolMode;
        nodePitches = other.nodePitches;
        nodeValues = other.nodeValues;
        // The interpolators are not assigned, so the copy rebuilds its own from the copied nodes
        // on first use.
        curveValid = false;
    }
    return *this;
}

void CWaveEqualizer::setPitchArea(int lo, int hi)
{
    if (lo >= hi)
        ERR("CWaveEqualizer::setPitchArea - Invalid pitch area");
    pitchMin = lo;
    pitchMax = hi;
    nodePitches = {lo, hi};
    nodeValues = {0.0, 0.0};
    curveValid = false;
}

void CWaveEqualizer::getPitchArea(int& lo, int& hi) const
{
    lo = pitchMin;
    hi = pitchMax;
}

void CWaveEqualizer::setNullValueDB(double dB)
{
    nullValueDB = dB;
}

void CWaveEqualizer::setInterpolMode(int mode)
{
    if (mode != 0 && mode != 1)
        ERR("CWaveEqualizer::setInterpolMode - Invalid mode");
    interpolMode = mode;
    curveValid = false;
}

int CWaveEqualizer::nodeIndex(int pitch) const
{
    // Pitches are kept ascending without duplicates, so lower_bound lands on the node itself when
    // one exists.
    auto it = std::lower_bound(nodePitches.begin(), nodePitches.end(), pitch);
    if (it == nodePitches.end() || *it != pitch)
        return -1;
    return int(it - nodePitches.begin());
}

bool CWaveEqualizer::setNode(int pitch, double dB)
{
    if (pitch < pitchMin || pitch > pitchMax)
        return false;
    auto it = std::lower_bound(nodePitches.begin(), nodePitches.end(), pitch);
    size_t i = size_t(it - nodePitches.begin());
    // An existing pitch is overwritten; otherwise both vectors get an entry at the same index,
    // keeping them parallel and sorted, e.g. nodes {12, 144} and setNode(60, -6) give i = 1 and
    // pitches {12, 60, 144}.
    if (it != nodePitches.end() && *it == pitch) {
        nodeValues[i] = dB;
    } else {
        nodePitches.insert(it, pitch);
        nodeValues.insert(nodeValues.begin() + i, dB);
    }
    curveValid = false;
    return true;
}

bool CWaveEqualizer::delNode(int pitch)
{
    int i = nodeIndex(pitch);
    // Index 0 and the last index are the range ends and stay; a missing pitch gives -1 and is
    // refused by the same test.
    if (i <= 0 || i >= int(nodePitches.size()) - 1)
        return false;
    nodePitches.erase(nodePitches.begin() + i);
    nodeValues.erase(nodeValues.begin() + i);
    curveValid = false;
    return true;
}

bool CWaveEqualizer::testNode(int pitch) const
{
    return nodeIndex(pitch) >= 0;
}

bool CWaveEqualizer::getNodeValue(int pitch, double& dB) const
{
    int i = nodeIndex(pitch);
    if (i < 0)
        return false;
    dB = nodeValues[i];
    return true;
}

void CWaveEqualizer::getNodes(std::vector<int>& pitches, std::vector<double>& values) const
{
    pitches = nodePitches;
    values = nodeValues;
}

void CWaveEqualizer::initCurve()
{
    if (curveValid)
        return;
    std::vector<double> x(nodePitches.begin(), nodePitches.end());
    if (interpolMode == 0)
        linCurve.init(x, nodeValues);
    else
        splineCurve.init(x, nodeValues);
    curveValid = true;
}

double CWaveEqualizer::getValueDB(double pitch)
{
    // Pitches at or beyond the ends take the end values directly, without building the curve, so
    // the interpolator is never asked to extrapolate.
    if (pitch <= pitchMin)
        return nodeValues.front();
    if (pitch >= pitchMax)
        return nodeValues.back();
    initCurve();
    return interpolMode == 0 ? linCurve.getValue(pitch) : splineCurve.getValue(pitch);
}

void CWaveEqualizer::filterSpec(CWaveSpectrum* spectrum, int first, int last, double stdFrq)
{
    if (!spectrum)
        ERR("CWaveEqualizer::filterSpec - No spectrum specified");
    if (first < 0 || last < first || last >= spectrum->getNumSamples())
        ERR("CWaveEqualizer::filterSpec - Invalid sample area");
    if (stdFrq <= 0)
        ERR("CWaveEqualizer::filterSpec - Invalid std-pitch-frq");

    // One factor per integer pitch of the range; gains below nullValueDB become 0 and silence
    // their lines, the others are converted by dBToR.
    std::vector<double> factors(pitchMax - pitchMin + 1);
    for (int p = pitchMin; p <= pitchMax; ++p) {
        double g = getValueDB(p);
        factors[p - pitchMin] = g >= nullValueDB ? dBToR(g) : 0.0;
    }
    const int numFrqs = spectrum->getNumFrqs();
    for (int i = first; i <= last; ++i) {
        CSpecSample& frame = spectrum->getSample(i);
        // Lines beyond the spectrum's frequency count or the frame's size are left unchanged.
        const int lineCount = std::min(numFrqs, frame.getSize());
        for (int k = 0; k < lineCount; ++k) {
            CFrqPhase& line = frame[k];
            double frq = spectrum->getFrq(k);
            int p = pitchMin;
            // A line at frequency 0 takes the factor of pitchMin. Otherwise, with stdFrq 440 and a
            // real frequency of 880, log2(2) = 1 gives pitch 12 + 69 = 81, which is then clamped
            // into the range.
            if (frq != 0) {
                double realFrq = frq + line.getFrqOffset();
                // A real frequency pushed to or below zero by its offset has no pitch:
                // it counts as the lowest one.
                if (realFrq > 0)
                    p = std::clamp(RND(12.0 * std::log2(realFrq / stdFrq) + 69.0), pitchMin, pitchMax);
            }
            line.setAmpl(line.getAmpl() * factors[p - pitchMin]);
        }
    }
}

void CWaveEqualizer::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        serInt32(ar, pitchMin);
        serInt32(ar, pitchMax);
        serDouble(ar, nullValueDB);
        serInt32(ar, interpolMode);
        serializeVecInt32(ar, nodePitches);
        serializeVecDouble(ar, nodeValues);
        return;
    }
    // Everything is read into locals, so a damaged or invalid archive changes none of the members.
    int lo = 0, hi = 0, mode = 0;
    double nullDB = 0;
    std::vector<int> pitches;
    std::vector<double> values;
    serInt32(ar, lo);
    serInt32(ar, hi);
    serDouble(ar, nullDB);
    serInt32(ar, mode);
    serializeVecInt32(ar, pitches);
    serializeVecDouble(ar, values);

    // Take the curve only when it is one the equaliser could have written: a valid
    // mode and ascending nodes that span exactly the pitch range.
    bool valid = ar.isOk() && lo < hi && (mode == 0 || mode == 1) && pitches.size() >= 2
                 && pitches.size() == values.size() && pitches.front() == lo && pitches.back() == hi
                 && std::adjacent_find(pitches.begin(), pitches.end(), std::greater_equal<int>()) == pitches.end();
    if (!valid) {
        ar.setCorrupt();
        return;
    }
    pitchMin = lo;
    pitchMax = hi;
    nullValueDB = nullDB;
    interpolMode = mode;
    nodePitches = std::move(pitches);
    nodeValues = std::move(values);
    // The interpolator is rebuilt from the loaded nodes on the next getValueDB.
    curveValid = false;
}
