#pragma once
// A gain curve over pitch, given by nodes in decibels and interpolated linearly or by a
// spline, applied to the amplitudes of spectrum frames.
#include "interpolation.h"

#include <vector>

class CArchive;
class CWaveSpectrum;

class CWaveEqualizer {
public:
    CWaveEqualizer();
    // A copy takes the settings and nodes; its interpolator is rebuilt on first use.
    CWaveEqualizer(const CWaveEqualizer& other);
    CWaveEqualizer& operator=(const CWaveEqualizer& other);

    // Sets the pitch range and resets the nodes to its two ends at 0 dB; lo < hi.
    void setPitchArea(int lo, int hi);
    void getPitchArea(int& lo, int& hi) const;

    // Gains below this value in dB mean silence.
    void setNullValueDB(double dB);
    double getNullValueDB() const { return nullValueDB; }

    // 0 piecewise linear, 1 spline.
    void setInterpolMode(int mode);
    int getInterpolMode() const { return interpolMode; }

    // Sets or inserts the node at pitch; false outside the pitch range.
    bool setNode(int pitch, double dB);
    // Removes an inner node; false for the end nodes and for pitches without a node.
    bool delNode(int pitch);
    bool testNode(int pitch) const;
    bool getNodeValue(int pitch, double& dB) const;
    void getNodes(std::vector<int>& pitches, std::vector<double>& values) const;

    // Gain in dB at a (fractional) pitch; outside the range the end node's value.
    double getValueDB(double pitch);
    // Rebuilds the interpolator of the current mode when the nodes changed.
    void initCurve();

    // Applies the curve to the amplitudes of frames first..last; stdFrq is the
    // frequency of pitch 69.
    void filterSpec(CWaveSpectrum* spectrum, int first, int last, double stdFrq);

    // Loading data that is not a valid curve keeps the current curve and marks the
    // archive's stream as damaged.
    void serialize(CArchive& ar);

private:
    int nodeIndex(int pitch) const;

    int pitchMin = 12;
    int pitchMax = 144;
    double nullValueDB = -29.99;
    int interpolMode = 1;
    std::vector<int> nodePitches;
    std::vector<double> nodeValues;
    bool curveValid = false;
    CInterLinExt linCurve;
    CInterSplineExt splineCurve;
};
