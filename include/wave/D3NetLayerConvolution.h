#pragma once
// A convolution layer: a set of filters moved over a rectangular area of the previous layer
// with strides; taps outside the previous layer read a pad value. Each filter makes one plane.
#include "wave/D3NetLayer.h"

class D3NetLayerConvolution : public D3NetLayer {
public:
    // area*: source positions in prev of the first and last output column and row, step*: stride
    // between them; filter*: offsets of the first and last taps relative to a source position
    // (may be negative), filterStep*: distance between taps. End positions are snapped to the
    // grid of their steps.
    D3NetLayerConvolution(D3NetLayer* prev, int areaX0, int areaY0, int areaX1, int areaY1, double padValue,
                          int stepX, int stepY, int filterX0, int filterY0, int filterX1, int filterY1,
                          int filterStepX, int filterStepY, int numFilters, D3NetActFunc act, D3NetActFunc actDer);

    QString typeName() const override { return QStringLiteral("Conv"); }
    bool hasWeights() const override { return true; }
    double bias(int z, int x, int y) const override { return m_biases[size_t(z)]; }
    void updateInput() override;
    void initWeightsRandom(double a, double b) override;
    void serialize(CArchive& ar) override;
    void calcPreDeltas() override;
    void updateWeights(double rate) override;
    int numWeights() const override;
    // i = ((m * filterSizeZ + z) * filterSizeX + fx) * filterSizeY + fy
    double& weightFromInd(int i) override;
    int numBiases() const override { return m_sizeZ; }
    double& biasFromInd(int i) override;

    void getAreaGeom(int* x0, int* y0, int* x1, int* y1, int* stepX, int* stepY) const;
    void getFilterGeom(int* x0, int* y0, int* x1, int* y1, int* stepX, int* stepY) const;
    int filterSizeZ() const { return m_filterSizeZ; }
    int filterSizeX() const { return m_filterSizeX; }
    int filterSizeY() const { return m_filterSizeY; }
    // The weights of one filter, [z][fx][fy].
    const D3NetGrid& filterMask(int filter) const;
    // Source rectangle of a border strip, whose taps may leave prev: side 0 left, 1 right,
    // 2 top, 3 bottom. An empty strip has its last position before its first.
    void getBorderArea(int side, int* x0, int* y0, int* x1, int* y1) const;
    // The interior: source positions whose taps all lie inside prev.
    void getInterior(int* xFrom, int* yFrom, int* xTo, int* yTo) const;

private:
    struct Tap {
        int z, fx, fy, px, py;
    };
    bool isInsidePrev(int px, int py) const;
    double filterAt(int m, int sx, int sy, bool checked) const;
    // Calls f(tap) for every tap of the source position that lies inside prev.
    template <class F> void forInnerTaps(int sx, int sy, F f) const;
    void findInterior();

    int m_areaX0, m_areaY0, m_areaX1, m_areaY1;
    int m_stepX, m_stepY;
    int m_filterX0, m_filterY0, m_filterX1, m_filterY1;
    int m_filterStepX, m_filterStepY;
    int m_filterSizeZ, m_filterSizeX, m_filterSizeY;
    double m_padValue;
    int m_xFrom = 0, m_yFrom = 0, m_xTo = -1, m_yTo = -1;
    D3NetWeights4 m_weights; // [filter][z][fx][fy]
    std::vector<double> m_biases;
};
