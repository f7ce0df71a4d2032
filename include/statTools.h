#pragma once
// Statistics, vector and index-area functions of the spectral, recognition and beat computations.
// Stateless; thread-safe on distinct data. Deviations are population values (divided by n).
// Functions that report a position give the index of the first element attaining the extreme,
// or -1 for an empty vector; pass nullptr when the position is not wanted.

#include <QPointF>
#include <QVector>

#include <vector>

// ---- Extremes and sums ----------------------------------------------------------------------

// Empty vectors give the type's largest value (getMin) or its negative (getMax; INT_MIN for int).
double getMin(const std::vector<double>& v, int* pos = nullptr);
double getMax(const std::vector<double>& v, int* pos = nullptr);
float getMin(const std::vector<float>& v, int* pos = nullptr);
float getMax(const std::vector<float>& v, int* pos = nullptr);
int getMin(const std::vector<int>& v, int* pos = nullptr);
int getMax(const std::vector<int>& v, int* pos = nullptr);
// Largest element in [first, last] clamped to the vector; an empty range gives the negative
// largest double with pos at the clamped first.
double getMax(const std::vector<double>& v, int first, int last, int* pos = nullptr);
// Element of rank k (0 = smallest, duplicates counted). Works in place: the k smallest elements
// are overwritten with the largest double. k >= n gives the largest double.
double getMinX(std::vector<double>& v, int k);
// Sum over [first, last] clamped to the vector; 0 for an empty range.
double getSum(const std::vector<double>& v, int first, int last);

// ---- Means, deviations, covariance (false when there is nothing to average) -----------------

bool getMean(const std::vector<double>& v, double& mean);
bool getMean(const std::vector<std::vector<double>>& v, double& mean);
bool getMean(const std::vector<std::vector<std::vector<double>>>& v, double& mean);
bool getMeanAndStdDev(const std::vector<double>& v, double& mean, double& sd);
bool getMeanAndStdDev(const std::vector<std::vector<double>>& v, double& mean, double& sd);
// Weighted forms: false also for unequal sizes, a negative weight or weights summing to 0.
bool getWMean(const std::vector<double>& v, const std::vector<double>& w, double& mean);
bool getWMeanAndStdDev(const std::vector<double>& v, const std::vector<double>& w, double& mean, double& sd);
// Means of x and y and the covariance over the elements of x (y must be at least as long).
bool getMeansAndCov(const std::vector<double>& x, const std::vector<double>& y, double& meanX, double& meanY,
                    double& cov);

// ---- Vector operations ----------------------------------------------------------------------

// Sum of a[i] b[i] over the elements of a (b must be at least as long).
double getScalProd(const std::vector<double>& a, const std::vector<double>& b);
double getScalProd(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b);
// Euclidean norms.
double abs(const std::vector<double>& v);
double abs(const std::vector<std::vector<double>>& v);
float abs(const std::vector<float>& v);
void scaleVec(std::vector<double>& v, double f);
void scaleVec(std::vector<std::vector<double>>& v, double f);
void scaleVec(std::vector<float>& v, float f);
void scaleVec(std::vector<std::vector<float>>& v, float f);
void addVec(std::vector<double>& v, double d);
void addVec(std::vector<std::vector<double>>& v, double d);
// Divides by the Euclidean norm. A vector of norm 0 has no direction and is left unchanged.
void normalizeVec(std::vector<double>& v);
// Centres to mean 0 and scales to norm 1. All elements equal: every element becomes 0 and the
// result is false; an empty vector gives false.
bool normalizeStatVec(std::vector<double>& v);
bool normalizeStatVec(std::vector<std::vector<double>>& v);

// Makes neighbouring equal values above the threshold differ by a tiny step (alternately
// v, v + eps, v, ...) so that peak picking finds one peak per plateau. With setEnds the first
// and last elements become the threshold.
void makeNoPlateau(std::vector<double>& v, double threshold, bool setEnds);
void makeNoPlateau(std::vector<float>& v, float threshold, bool setEnds);

// ---- Fuzzy membership and peaks (values in [0, 1]) ------------------------------------------

// Triangle of height 1 at the centre.
double linPeak(double centre, double widthLeft, double widthRight, double x);
// Trapezoid with corners p[0] <= p[1] <= p[2] <= p[3].
double linPeakArea(const double* p, double x);
// The same corners with S-shaped edges.
double fuzzyPiFunction(const double* p, double x);
inline double interpValue(double a, double b, double t) { return (1 - t) * a + t * b; }
double normalDistrib(double mean, double sd, double x);

// ---- Integer areas [a, b] and relative positions (0 at a, 1 at b) ---------------------------

// (i - a) / (b - a); a one-element area puts its element at 0.5.
double getAreaF(int a, int b, int i);
double getAreaFD(double a, double b, double x);
// Index for a relative position: a + RND(f (b - a)).
int getAreaInd(int a, int b, double f);
int transfAreaInd(int a1, int b1, int a2, int b2, int i);
// Intersection of two areas; lo = 1, hi = 0 when empty.
void getIntersect(int a1, int b1, int a2, int b2, int& lo, int& hi);
// Cuts [first, last] into min(count, length) nearly equal consecutive areas.
void partitionAreas(int first, int last, int count, std::vector<int>& starts, std::vector<int>& ends);
// Splits possibly overlapping areas into elementary intervals; members[j] lists the areas that
// cover interval j (empty for gaps between areas).
void getIntersectAreas(const std::vector<int>& starts, const std::vector<int>& ends, std::vector<int>& outStarts,
                       std::vector<int>& outEnds, std::vector<std::vector<int>>& members);

// ---- Plane vectors --------------------------------------------------------------------------

double abs(const QPointF& v);
QPointF norm(const QPointF& v);
inline QPointF orthog(const QPointF& v) { return QPointF(-v.y(), v.x()); }

// The widget library's copies over Qt vectors, with the same rules.
namespace MrvHelper {
int getMin(const QVector<int>& v, int* pos = nullptr);
int getMax(const QVector<int>& v, int* pos = nullptr);
bool getMean(const QVector<double>& v, double& mean);
bool getMeanAndStdDev(const QVector<double>& v, double& mean, double& sd);
void scaleVec(QVector<double>& v, double f);
}
