/*
 * Implements the statistics, vector and index-area helpers over std::vector, nested std::vector,
 * QPointF and QVector. Most overloads are thin wrappers over a few anonymous-namespace templates:
 * extreme for minima and maxima, forEachElement and forEachElementMut for walking nested vectors,
 * and meanOf, meanAndStdDevOf, normalizeStat and removePlateaus built on them. Size and range
 * errors are passed to ERR, while empty input shows in return values.
 */
#include "statTools.h"

#include "ERR.h"
#include "numTools.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Extreme of a container; the first element attaining it wins. Empty: `none` and pos -1.
template <class Container, class T, class Better>
T extreme(const Container& v, int* pos, T none, Better better)
{
    T best = none;
    int bestPos = -1;
    for (int i = 0; i < int(v.size()); ++i) {
        // bestPos < 0 takes the first element whatever `none` is. The strict `better` keeps the
        // first of equal extremes: {3, 1, 1} gives min 1 at pos 1.
        if (bestPos < 0 || better(v[i], best)) {
            best = v[i];
            bestPos = i;
        }
    }
    if (pos)
        *pos = bestPos;
    return best;
}

const auto less = [](auto a, auto b) { return a < b; };
const auto greater = [](auto a, auto b) { return a > b; };

// Clamps [first, last] into the indices of a vector of n elements.
void clampRange(int n, int& first, int& last)
{
    // Clamps each end separately, so first may still exceed last; the callers' loops then run zero
    // times.
    first = std::max(first, 0);
    last = std::min(last, n - 1);
}

// Calls f for every innermost element of a nested vector.
template <class F>
void forEachElement(const std::vector<double>& v, F&& f)
{
    // Non-template innermost overload: overload resolution prefers it for std::vector<double>,
    // which ends the recursion below.
    for (double x : v)
        f(x);
}

template <class T, class F>
void forEachElement(const std::vector<T>& v, F&& f)
{
    for (const T& inner : v)
        forEachElement(inner, f);
}

template <class T, class F>
void forEachElementMut(std::vector<T>& v, F&& f)
{
    for (T& x : v)
        f(x);
}

// More specialised than the one-level template, so partial ordering picks it for vectors of
// vectors and recurses down to the element type.
template <class T, class F>
void forEachElementMut(std::vector<std::vector<T>>& v, F&& f)
{
    for (std::vector<T>& inner : v)
        forEachElementMut(inner, f);
}

template <class Nested>
bool meanOf(const Nested& v, double& mean)
{
    double sum = 0;
    long long count = 0;
    forEachElement(v, [&](double x) {
        sum += x;
        ++count;
    });
    // Empty input, including nested vectors whose inner vectors are all empty, leaves mean
    // untouched.
    if (count == 0)
        return false;
    mean = sum / count;
    return true;
}

template <class Nested>
bool meanAndStdDevOf(const Nested& v, double& mean, double& sd)
{
    if (!meanOf(v, mean))
        return false;
    // Second pass over the centred values, instead of the sum of squares minus the squared mean,
    // which loses precision when the mean is large next to the spread. count is nonzero here
    // because meanOf succeeded.
    double sumSq = 0;
    long long count = 0;
    forEachElement(v, [&](double x) {
        sumSq += (x - mean) * (x - mean);
        ++count;
    });
    sd = std::sqrt(sumSq / count);
    return true;
}

template <class Nested>
bool normalizeStat(Nested& v)
{
    double mean;
    if (!meanOf(v, mean))
        return false;
    double sumSq = 0;
    // Centres in place and sums the squares in the same pass: {1, 3} becomes {-1, 1} with norm
    // sqrt 2, then {-0.707, 0.707}.
    forEachElementMut(v, [&](double& x) {
        x -= mean;
        sumSq += x * x;
    });
    const double norm = std::sqrt(sumSq);
    const double f = norm > 0 ? 1.0 / norm : 0.0; // all equal: every element becomes 0
    forEachElementMut(v, [&](double& x) { x *= f; });
    return norm > 0;
}

template <class T>
void removePlateaus(std::vector<T>& v, T threshold, bool setEnds, T relativeEps)
{
    // top starts at threshold, so eps scales with the larger of the threshold and the largest
    // element. With threshold 0, v {2, 2, 2} and relative 1e-9, eps is 2e-9.
    T top = threshold;
    for (T x : v)
        top = std::max(top, x);
    const T eps = top * relativeEps;
    // Compares against the already raised neighbour, which gives the alternation: {2, 2, 2}
    // becomes {2, 2 + eps, 2}.
    for (size_t j = 1; j < v.size(); ++j) {
        if (v[j] > threshold && v[j] == v[j - 1])
            v[j] += eps;
    }
    // The ends are set after the loop, so the plateau test still sees their old values.
    if (setEnds && !v.empty()) {
        v.front() = threshold;
        v.back() = threshold;
    }
}

} // namespace

// ---- Extremes and sums ----------------------------------------------------------------------

double getMin(const std::vector<double>& v, int* pos) { return extreme(v, pos, DBL_MAX, less); }
double getMax(const std::vector<double>& v, int* pos) { return extreme(v, pos, -DBL_MAX, greater); }
float getMin(const std::vector<float>& v, int* pos) { return extreme(v, pos, FLT_MAX, less); }
float getMax(const std::vector<float>& v, int* pos) { return extreme(v, pos, -FLT_MAX, greater); }
int getMin(const std::vector<int>& v, int* pos) { return extreme(v, pos, INT_MAX, less); }
int getMax(const std::vector<int>& v, int* pos) { return extreme(v, pos, INT_MIN, greater); }

double getMax(const std::vector<double>& v, int first, int last, int* pos)
{
    // A range wholly outside the vector leaves first > last; pos then stays at the clamped first,
    // which can lie past the end.
    clampRange(int(v.size()), first, last);
    double best = -DBL_MAX;
    int bestPos = first;
    for (int i = first; i <= last; ++i) {
        if (i == first || v[i] > best) {
            best = v[i];
            bestPos = i;
        }
    }
    if (pos)
        *pos = bestPos;
    return best;
}

double getMinX(std::vector<double>& v, int k)
{
    // k is clamped into [0, n], so each getMin finds an element and pos is a valid index. {4, 1,
    // 3, 1} with k 2 overwrites both 1s and returns 3, after k passes over v.
    const int removals = std::min<long long>(std::max(k, 0), v.size());
    for (int r = 0; r < removals; ++r) {
        int pos;
        getMin(v, &pos);
        v[pos] = DBL_MAX;
    }
    return getMin(v);
}

double getSum(const std::vector<double>& v, int first, int last)
{
    clampRange(int(v.size()), first, last);
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += v[i];
    return sum;
}

// ---- Means, deviations, covariance ----------------------------------------------------------

bool getMean(const std::vector<double>& v, double& mean) { return meanOf(v, mean); }
bool getMean(const std::vector<std::vector<double>>& v, double& mean) { return meanOf(v, mean); }
bool getMean(const std::vector<std::vector<std::vector<double>>>& v, double& mean) { return meanOf(v, mean); }

bool getMeanAndStdDev(const std::vector<double>& v, double& mean, double& sd)
{
    return meanAndStdDevOf(v, mean, sd);
}

bool getMeanAndStdDev(const std::vector<std::vector<double>>& v, double& mean, double& sd)
{
    return meanAndStdDevOf(v, mean, sd);
}

bool getWMean(const std::vector<double>& v, const std::vector<double>& w, double& mean)
{
    if (v.empty() || v.size() != w.size())
        return false;
    double sum = 0, weights = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        // A negative weight stops the loop at once and leaves mean unchanged.
        if (w[i] < 0)
            return false;
        sum += w[i] * v[i];
        weights += w[i];
    }
    if (weights == 0)
        return false;
    mean = sum / weights;
    return true;
}

bool getWMeanAndStdDev(const std::vector<double>& v, const std::vector<double>& w, double& mean, double& sd)
{
    if (!getWMean(v, w, mean))
        return false;
    // weights is summed again and is positive because getWMean succeeded. v {1, 3}, w {1, 3} gives
    // mean 2.5 and sd sqrt(3 / 4) ≈ 0.866.
    double sumSq = 0, weights = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sumSq += w[i] * (v[i] - mean) * (v[i] - mean);
        weights += w[i];
    }
    sd = std::sqrt(sumSq / weights);
    return true;
}

bool getMeansAndCov(const std::vector<double>& x, const std::vector<double>& y, double& meanX, double& meanY,
                    double& cov)
{
    // meanY averages all of y, while the covariance pairs only the first x.size() elements. Both
    // means exist here, so x is non-empty.
    if (!getMean(x, meanX) || !getMean(y, meanY))
        return false;
    if (y.size() < x.size())
        ERR("getMeansAndCov - Invalid vector sizes");
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += (x[i] - meanX) * (y[i] - meanY);
    cov = sum / x.size();
    return true;
}

// ---- Vector operations ----------------------------------------------------------------------

double getScalProd(const std::vector<double>& a, const std::vector<double>& b)
{
    if (b.size() < a.size())
        ERR("getScalProd - Invalid vector sizes");
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

double getScalProd(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    if (b.size() < a.size())
        ERR("getScalProd - Invalid vector sizes");
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += getScalProd(a[i], b[i]);
    return sum;
}

double abs(const std::vector<double>& v)
{
    double sumSq = 0;
    forEachElement(v, [&](double x) { sumSq += x * x; });
    return std::sqrt(sumSq);
}

double abs(const std::vector<std::vector<double>>& v)
{
    double sumSq = 0;
    forEachElement(v, [&](double x) { sumSq += x * x; });
    return std::sqrt(sumSq);
}

float abs(const std::vector<float>& v)
{
    float sumSq = 0;
    for (float x : v)
        sumSq += x * x;
    return std::sqrt(sumSq);
}

void scaleVec(std::vector<double>& v, double f) { forEachElementMut(v, [f](double& x) { x *= f; }); }
void scaleVec(std::vector<std::vector<double>>& v, double f) { forEachElementMut(v, [f](double& x) { x *= f; }); }
void scaleVec(std::vector<float>& v, float f) { forEachElementMut(v, [f](float& x) { x *= f; }); }
void scaleVec(std::vector<std::vector<float>>& v, float f) { forEachElementMut(v, [f](float& x) { x *= f; }); }
void addVec(std::vector<double>& v, double d) { forEachElementMut(v, [d](double& x) { x += d; }); }
void addVec(std::vector<std::vector<double>>& v, double d) { forEachElementMut(v, [d](double& x) { x += d; }); }

void normalizeVec(std::vector<double>& v)
{
    const double norm = abs(v);
    if (norm > 0)
        scaleVec(v, 1.0 / norm);
}

bool normalizeStatVec(std::vector<double>& v) { return normalizeStat(v); }
bool normalizeStatVec(std::vector<std::vector<double>>& v) { return normalizeStat(v); }

void makeNoPlateau(std::vector<double>& v, double threshold, bool setEnds)
{
    // Both relative steps exceed their type's rounding step, since eps >= v * relativeEps, so v +
    // eps stays distinct from v.
    removePlateaus(v, threshold, setEnds, 1e-9);
}

void makeNoPlateau(std::vector<float>& v, float threshold, bool setEnds)
{
    removePlateaus(v, threshold, setEnds, 1e-5f);
}

// ---- Fuzzy membership and peaks -------------------------------------------------------------

double linPeak(double centre, double widthLeft, double widthRight, double x)
{
    // Centre 10 with widths 2 and 4: x 12 gives 1 - 2/4 = 0.5; x 7 uses the left width, 1 - 3/2 <
    // 0, clamped to 0.
    const double d = x - centre;
    if (d == 0) // also for a zero width, which would otherwise give 0/0
        return 1;
    const double width = d < 0 ? widthLeft : widthRight;
    // A zero or negative width makes that side a vertical edge, so any off-centre x there gives 0.
    if (width <= 0)
        return 0;
    return std::max(0.0, 1 - std::fabs(d) / width);
}

double linPeakArea(const double* p, double x)
{
    if (x < p[0])
        return 0;
    // At the left corner, a vertical left edge counts as top (1) and a sloped one as 0. Handling
    // this here keeps the division below from 0/0.
    if (x == p[0])
        return p[0] == p[1] ? 1 : 0;
    // Reached only with x > p[0], so p[1] > p[0] and the divisor is positive. With p {0, 2, 4, 8},
    // x 1 gives 0.5.
    if (x < p[1])
        return (x - p[0]) / (p[1] - p[0]);
    if (x <= p[2])
        return 1;
    // Reached only with x > p[2], so p[3] > p[2]; x 6 with the same p gives 1 - 2/4 = 0.5.
    if (x < p[3])
        return 1 - (x - p[2]) / (p[3] - p[2]);
    return 0;
}

double fuzzyPiFunction(const double* p, double x)
{
    // The trapezoid's linear edges bent into S-curves that meet at the edge midpoints.
    const double y = linPeakArea(p, x);
    // Both branches give 0.5 at y 0.5, so the curve is continuous; y 0.25 maps to 0.125 and y 0.75
    // to 0.875.
    return y <= 0.5 ? 2 * y * y : 1 - 2 * (1 - y) * (1 - y);
}

double normalDistrib(double mean, double sd, double x)
{
    // z is the distance in units of sd: mean 5, sd 2, x 8 gives z 1.5.
    const double z = (x - mean) / sd;
    return std::exp(-0.5 * z * z) / (sd * 2.5066282746310002);
}

// ---- Integer areas --------------------------------------------------------------------------

double getAreaF(int a, int b, int i)
{
    if (b < a)
        ERR("getAreaF - Invalid area");
    // Other indices shift by their distance from a: a = b = 3 with i 4 gives 1.5.
    if (a == b)
        return double(i) - a + 0.5;
    // Differences are taken in double so b - a cannot overflow int; a 10, b 20, i 15 gives 0.5.
    return (double(i) - a) / (double(b) - a);
}

double getAreaFD(double a, double b, double x)
{
    // Written as !(a < b) so that a NaN bound also fails the check.
    if (!(a < b))
        ERR("getAreaFD - Invalid area");
    return (x - a) / (b - a);
}

int getAreaInd(int a, int b, double f)
{
    if (b < a)
        ERR("getAreaInd - Invalid area");
    // Mirrors getAreaF's +0.5: positions in [0, 1] map to a, and others shift by f - 0.5 before
    // RND.
    if (a == b)
        return (f >= 0 && f <= 1) ? a : a + RND(f - 0.5);
    return a + RND(f * (double(b) - a));
}

int transfAreaInd(int a1, int b1, int a2, int b2, int i)
{
    // i 5 in [0, 10] sits at position 0.5, which maps into [100, 200] as 100 + RND(50).
    return getAreaInd(a2, b2, getAreaF(a1, b1, i));
}

void getIntersect(int a1, int b1, int a2, int b2, int& lo, int& hi)
{
    lo = std::max(a1, a2);
    hi = std::min(b1, b2);
    // [0, 2] and [5, 9] give hi 2 < lo 5, so the result becomes lo 1, hi 0.
    if (b1 < a1 || b2 < a2 || hi < lo) {
        lo = 1;
        hi = 0;
    }
}

void partitionAreas(int first, int last, int count, std::vector<int>& starts, std::vector<int>& ends)
{
    // This is tested before count, so an empty range returns cleared vectors even when count <= 0.
    if (last < first) {
        starts.clear();
        ends.clear();
        return;
    }
    if (count <= 0)
        ERR("partitionAreas - Area count must be >= 1");
    const long long length = (long long)last - first + 1;
    const int m = int(std::min<long long>(count, length));
    starts.resize(m);
    ends.resize(m);
    // 0..8 cut into 3 gives step 3, starts 0, 3, 6 and ends 2, 5, 8. Each end is the next start
    // minus 1, and the last end is last.
    const double step = double(length) / m;
    for (int i = 0; i < m; ++i)
        starts[i] = first + RND(i * step);
    for (int i = 0; i + 1 < m; ++i)
        ends[i] = starts[i + 1] - 1;
    ends[m - 1] = last;
}

void getIntersectAreas(const std::vector<int>& starts, const std::vector<int>& ends, std::vector<int>& outStarts,
                       std::vector<int>& outEnds, std::vector<std::vector<int>>& members)
{
    if (starts.size() != ends.size())
        ERR("getIntersectAreas - Invalid vector sizes");
    std::vector<long long> bounds; // ends[i] + 1 may exceed the int range
    for (size_t i = 0; i < starts.size(); ++i) {
        // Areas with end < start add no bounds and, by the test below, join no members.
        if (ends[i] >= starts[i]) {
            bounds.push_back(starts[i]);
            bounds.push_back((long long)ends[i] + 1);
        }
    }
    // Areas [0, 4] and [3, 7] give bounds 0, 3, 5, 8. That yields intervals [0, 2], [3, 4] and [5,
    // 7], with members {0}, {0, 1} and {1}.
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    const size_t count = bounds.empty() ? 0 : bounds.size() - 1;
    outStarts.resize(count);
    outEnds.resize(count);
    members.assign(count, {});
    for (size_t j = 0; j < count; ++j) {
        outStarts[j] = int(bounds[j]);
        outEnds[j] = int(bounds[j + 1] - 1);
        for (size_t i = 0; i < starts.size(); ++i) {
            // Testing only the interval's start is enough, because no area bound falls inside an
            // elementary interval.
            if (starts[i] <= outStarts[j] && outStarts[j] <= ends[i])
                members[j].push_back(int(i));
        }
    }
}

// ---- Plane vectors --------------------------------------------------------------------------

double abs(const QPointF& v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

QPointF norm(const QPointF& v)
{
    const double length = abs(v);
    return QPointF(v.x() / length, v.y() / length);
}

// ---- Widget library copies ------------------------------------------------------------------

int MrvHelper::getMin(const QVector<int>& v, int* pos) { return extreme(v, pos, INT_MAX, less); }
int MrvHelper::getMax(const QVector<int>& v, int* pos) { return extreme(v, pos, INT_MIN, greater); }

bool MrvHelper::getMean(const QVector<double>& v, double& mean)
{
    // Copies into a std::vector so the shared template rules apply.
    return ::getMean(std::vector<double>(v.begin(), v.end()), mean);
}

bool MrvHelper::getMeanAndStdDev(const QVector<double>& v, double& mean, double& sd)
{
    return ::getMeanAndStdDev(std::vector<double>(v.begin(), v.end()), mean, sd);
}

void MrvHelper::scaleVec(QVector<double>& v, double f)
{
    for (double& x : v)
        x *= f;
}
