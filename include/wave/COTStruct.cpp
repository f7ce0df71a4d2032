/*
 * Element-wise arithmetic, reductions and norms on the 16-partial structure, the tone-plausibility
 * measures built from them, smoothing along the partial axis through a CFilterWindow, and a
 * one-byte-per-partial encoding through valueCodes. smooth and smoothMin both compute into a
 * temporary through smoothedValues and change the structure only when the window could be built.
 * norm and normSum return the default structure, fundamental 1 and all else 0, when the length or
 * sum is at most 1e-4.
 */
#include "wave/COTStruct.h"

#include "CArchive.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void COTStruct::setAllOt(double v)
{
    for (double& a : ot)
        a = v;
}

void COTStruct::setNat()
{
    // Gives 1, 0.5, 0.333… falling as one over the partial number.
    for (int k = 0; k < NUM_OT; ++k)
        ot[k] = 1.0 / (k + 1);
}

void COTStruct::mult(double f)
{
    for (double& a : ot)
        a *= f;
}

// Smoothing along the partial axis. The window is cut off at partial 1 and 16 and the
// remaining weights renormalise the value. A window type the filter window does not know
// yields no window at all: the structure is then left as it is.
bool COTStruct::smoothedValues(int halfWidth, int windowType, double windowParam, bool skipCentre,
                               double out[NUM_OT]) const
{
    if (halfWidth < 0)
        return false;
    CFilterWindow w;
    w.init(2 * halfWidth + 1, windowType, windowParam);
    // A window of another size is the only sign that the window type was rejected.
    if (w.getSize() != 2 * halfWidth + 1)
        return false;
    for (int k = 0; k < NUM_OT; ++k) {
        double weightSum = 0, valueSum = 0;
        for (int i = 0; i <= 2 * halfWidth; ++i) {
            int j = k - halfWidth + i;
            // With halfWidth 5 and k = 0, only window taps 5 to 10 reach partials 0 to 5; skipping
            // the centre drops partial 0 as well.
            if (j < 0 || j >= NUM_OT || (skipCentre && i == halfWidth))
                continue;
            weightSum += w[i];
            valueSum += w[i] * ot[j];
        }
        // With halfWidth 0 and skipCentre, every tap is skipped, and the value becomes the empty
        // sum 0.
        out[k] = weightSum > 0 ? valueSum / weightSum : valueSum;
    }
    return true;
}

void COTStruct::smooth(int halfWidth, int windowType, double windowParam, bool skipCentre)
{
    double s[NUM_OT];
    if (smoothedValues(halfWidth, windowType, windowParam, skipCentre, s))
        std::memcpy(ot, s, sizeof(ot));
}

void COTStruct::smoothMin(int halfWidth, int windowType, double windowParam, bool skipCentre)
{
    double s[NUM_OT];
    if (!smoothedValues(halfWidth, windowType, windowParam, skipCentre, s))
        return;
    for (int k = 0; k < NUM_OT; ++k)
        if (s[k] < ot[k]) // false for NaN on either side: the amplitude stays
            ot[k] = s[k];
}

void COTStruct::serialize(CArchive& ar)
{
    for (double& a : ot)
        serDouble(ar, a);
}

COTStruct operator*(double f, const COTStruct& s)
{
    COTStruct r(s);
    r.mult(f);
    return r;
}

COTStruct operator/(const COTStruct& s, double d)
{
    COTStruct r(s);
    return r /= d;
}

COTStruct& operator/=(COTStruct& s, double d)
{
    for (double& a : s.ot)
        a /= d;
    return s;
}

COTStruct operator+(const COTStruct& a, const COTStruct& b)
{
    COTStruct r(a);
    return r += b;
}

COTStruct& operator+=(COTStruct& a, const COTStruct& b)
{
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        a.ot[k] += b.ot[k];
    return a;
}

COTStruct operator-(const COTStruct& a, const COTStruct& b)
{
    COTStruct r(a);
    return r -= b;
}

COTStruct& operator-=(COTStruct& a, const COTStruct& b)
{
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        a.ot[k] -= b.ot[k];
    return a;
}

double operator*(const COTStruct& a, const COTStruct& b)
{
    double s = 0;
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        s += a.ot[k] * b.ot[k];
    return s;
}

double getSum(const COTStruct& s)
{
    double r = 0;
    for (double a : s.ot)
        r += a;
    return r;
}

double getMean(const COTStruct& s)
{
    // 0.0625 is 1/16, one over NUM_OT.
    return getSum(s) * 0.0625;
}

double getMax(const COTStruct& s)
{
    // Starting at 0 means a structure with no positive amplitude yields 0; getMin starts at
    // DBL_MAX instead.
    double m = 0;
    for (double a : s.ot)
        if (a > m)
            m = a;
    return m;
}

double getMin(const COTStruct& s)
{
    double m = DBL_MAX;
    for (double a : s.ot)
        if (a < m)
            m = a;
    return m;
}

double abs(const COTStruct& s)
{
    return std::sqrt(s * s);
}

COTStruct norm(const COTStruct& s)
{
    double l = abs(s);
    return l > 1e-4 ? s / l : COTStruct();
}

COTStruct normSum(const COTStruct& s)
{
    double sum = getSum(s);
    return sum > 1e-4 ? s / sum : COTStruct();
}

double getTonePlausibility(const COTStruct& s, int kind)
{
    switch (kind) {
    case 0:
        return getSum(s);
    case 1:
        return abs(s);
    case 2:
        // The sum weighted by the fundamental, or by a tenth of partial 1 or 2 when that is
        // larger.
        return getSum(s) * std::max(s.ot[0], std::max(0.1 * s.ot[1], 0.1 * s.ot[2]));
    case 3: {
        double r = 0;
        for (int k = 0; k < COTStruct::NUM_OT; ++k)
            r += s.ot[k] / (k + 1);
        return r;
    }
    case 4:
        return getHomogeneity(s) * getTonePlausibility(s, 3);
    default:
        // Kinds other than 0 to 4 score 0.
        return 0;
    }
}

double getHomogeneity(const COTStruct& s)
{
    COTStruct p = normSum(s);
    // p sums to 1, so a flat structure gives 1.0625 - 0.0625 = 1 and a single partial gives
    // 0.0625. A sum at or below 1e-4 also gives 0.0625, through the default structure.
    return 1.0625 - p * p;
}

double getNeighborhood(const COTStruct& s)
{
    COTStruct n = norm(s);
    double t = 0;
    for (int k = 0; k + 1 < COTStruct::NUM_OT; ++k)
        t += std::fabs(n.ot[k + 1] - n.ot[k]);
    // t is the total step between neighbouring partials of the unit-length structure, so a flat
    // structure gives 1 and larger jumps bring the value toward 0.
    return 1 / (t + 1);
}

COTStructS::COTStructS()
{
    std::memset(codes, 127, sizeof(codes));
    codes[0] = 254;
}

void COTStructS::fillFromOT(const COTStruct& s)
{
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        codes[k] = encodeRealc8(s.ot[k]);
}

COTStruct COTStructS::getOT() const
{
    COTStruct s;
    const double* v = REALC8_VALUE[0].data();
    for (int k = 0; k < COTStruct::NUM_OT; ++k)
        s.ot[k] = v[codes[k]];
    return s;
}
