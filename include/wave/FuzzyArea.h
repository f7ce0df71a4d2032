#pragma once
// A stretch of analysis samples with a membership degree per sample: where an onset
// candidate may lie and how strongly. combineAreasToSharp merges overlapping candidates
// into sharp onset positions.
#include <QVector>

class FuzzyArea {
public:
    // The single position 0 with degree 1.
    FuzzyArea();

    // Triangle around centre; with edgeDegree exactly 0 the two zero-degree ends are left out.
    void setLinPeak(int centre, int halfWidth, double peakDegree, double edgeDegree);
    // Pi-shaped area with break points a <= b <= c <= d, scaled by factor; the end points
    // a and d (degree 0) are left out.
    void setFuzzyPi(int a, int b, int c, int d, double factor);

    int numPositions() const { return degrees.size(); }
    double degreeAt(int pos) const { return degrees[pos - first]; }

    int first = 0;
    int last = 0;
    // Degree of position first + k at index k.
    QVector<double> degrees;
};

// Greedy clustering of the areas over the positions 0..numSample-1: the position with the
// largest summed degree (the lowest one on equal sums) takes every area that covers it,
// those areas leave the competition, and so on. result gets one position per area, or -1
// for an area that covers no position.
void combineAreasToSharp(int numSample, const QVector<FuzzyArea>& areas, QVector<int>& result);
