/*
 * Sets up the pitch grid from a tone range or from direct values, stopping through ERR on invalid
 * input, and keeps tables of how many grid indices each partial lies above its fundamental. The
 * tables depend only on pitchStep, so every set-up path rebuilds them when the step may have
 * changed. Pitch lookups turn a pitch into a grid index or a finer sub-index, optionally
 * range-checked against the base or extended count. getOTStruct then reads the 16 partials of a
 * fundamental out of a tone profile through otShift.
 */
#include "wave/COTProfileFormat.h"

#include "ERR.h"
#include "numTools.h"

#include <cmath>

COTProfileFormat::COTProfileFormat()
    : lowPitchEdge(60), pitchStep(1), numBasePitches(1), numExtPitches(1), stdPitchFrq(440)
{
    // The constructor builds the tables for the default step of 1, so the grid is usable before
    // any init call.
    computeShiftTables();
}

void COTProfileFormat::computeShiftTables()
{
    for (int h = 0; h < COTStruct::NUM_OT; ++h) {
        // This is the partial's distance above its fundamental in grid steps, at 12 semitones per
        // doubling; h = 1 with pitchStep 0.1 gives 120 before RND. otSubShift puts the same
        // distance on the 1001-per-index scale of getPitchSubInd.
        double d = 12 * std::log2(h + 1.0) / pitchStep;
        otShift[h] = RND(d);
        otSubShift[h] = RND(d * 1001);
        // otPairShift[h][k] is the distance from partial h up to partial k; it is filled only for
        // k above h, and the diagonal and lower half stay 0.
        for (int k = 0; k < COTStruct::NUM_OT; ++k)
            otPairShift[h][k] = k > h ? RND(12 * std::log2((k + 1.0) / (h + 1.0)) / pitchStep) : 0;
    }
}

void COTProfileFormat::initExtToneScala(int a, int b, int c, int d, double f)
{
    if (b < a || c < b)
        ERR("COTProfileFormat::initExtToneScala - Invalid pitch area");
    if (d < 1)
        ERR("COTProfileFormat::initExtToneScala - Invalid pitches-per-tone-value");
    if (f <= 0)
        ERR("COTProfileFormat::initExtToneScala - Invalid std-pitch-frequency");
    // Each tone t spans t - 0.5 to t + 0.5 in d steps, so with one step per tone getMidPitch(0) is
    // exactly a.
    lowPitchEdge = a - 0.5;
    pitchStep = 1.0 / d;
    // For example, a = 40, b = 100, c = 140 and d = 2 give 122 base and 202 extended indices.
    numBasePitches = (b - a + 1) * d;
    numExtPitches = (c - a + 1) * d;
    stdPitchFrq = f;
    computeShiftTables();
}

void COTProfileFormat::initToneScala(int a, int b, int d, double f)
{
    if (b < a)
        ERR("COTProfileFormat::initToneScala - Invalid pitch area");
    if (d <= 0)
        ERR("COTProfileFormat::initToneScala - Invalid pitches-per-tone-value");
    if (f <= 0)
        ERR("COTProfileFormat::initToneScala - Invalid std-pitch-frequency");
    // Here the extended range equals the base range, which leaves no extra room above it for upper
    // partials.
    initExtToneScala(a, b, b, d, f);
}

void COTProfileFormat::initDirect(double lowEdge, double step, int numBase, int numExt, double f)
{
    if (step <= 0)
        ERR("COTProfileFormat::initDirect - Invalid pitch step");
    if (numBase < 1)
        ERR("COTProfileFormat::initDirect - Invalid number base pitches");
    if (numExt < numBase)
        ERR("COTProfileFormat::initDirect - Invalid number ext pitches");
    if (f <= 0)
        ERR("COTProfileFormat::initDirect - Invalid std-pitch-frequency");
    // The step is compared exactly, because only a changed step invalidates the tables.
    bool stepChanged = step != pitchStep;
    lowPitchEdge = lowEdge;
    pitchStep = step;
    numBasePitches = numBase;
    numExtPitches = numExt;
    stdPitchFrq = f;
    if (stepChanged)
        computeShiftTables();
}

int COTProfileFormat::pitchInd(double pitch) const
{
    // The pitch's position counted in steps, less 0.5, is what RND receives. With lowPitchEdge
    // 59.5 and step 1, pitch 60.4 gives 0.4 and pitch 60 gives 0.
    return RND((pitch - lowPitchEdge) / pitchStep - 0.5);
}

int COTProfileFormat::getBasePitchInd(double pitch, bool check) const
{
    int i = pitchInd(pitch);
    // When check is false, the raw index is returned even if it is negative or past the end.
    return check && (i < 0 || i >= numBasePitches) ? -1 : i;
}

int COTProfileFormat::getExtPitchInd(double pitch, bool check) const
{
    int i = pitchInd(pitch);
    return check && (i < 0 || i >= numExtPitches) ? -1 : i;
}

int COTProfileFormat::getPitchSubInd(double pitch) const
{
    // The same position scaled by 1001 and offset by 500, so the mid pitch of index i maps to 1001
    // * i + 500.
    return RND(((pitch - lowPitchEdge) / pitchStep - 0.5) * 1001) + 500;
}

void COTProfileFormat::calcShifts(int n, std::vector<int>& shifts) const
{
    shifts.resize(n);
    // calcShifts takes any n, not only NUM_OT, and uses the otShift formula.
    for (int h = 0; h < n; ++h)
        shifts[h] = RND(12 * std::log2(h + 1.0) / pitchStep);
}

double COTProfileFormat::getOTAmpl(const std::vector<double>& toneProfile, int i, int h) const
{
    // Partial h of the fundamental at index i lies at i + otShift[h]; positions outside the
    // profile read as 0.
    int j = i + otShift[h];
    return j >= 0 && j < int(toneProfile.size()) ? toneProfile[j] : 0.0;
}

void COTProfileFormat::getOTStruct(const std::vector<double>& toneProfile, int i, COTStruct& out) const
{
    for (int h = 0; h < COTStruct::NUM_OT; ++h)
        out.ot[h] = getOTAmpl(toneProfile, i, h);
}
