#pragma once
// A fully connected layer of n neurons (shape 1 x 1 x n) on a previous layer.
#include "wave/D3NetLayer.h"

class D3NetLayerFull : public D3NetLayer {
public:
    D3NetLayerFull(D3NetLayer* prev, int n, D3NetActFunc act, D3NetActFunc actDer);

    QString typeName() const override { return QStringLiteral("Full"); }
    bool hasWeights() const override { return true; }
    double bias(int z, int x, int y) const override { return m_biases[size_t(y)]; }
    void updateInput() override;
    void initWeightsRandom(double a, double b) override;
    void serialize(CArchive& ar) override;
    void calcPreDeltas() override;
    void updateWeights(double rate) override;
    int numWeights() const override;
    // i = ((z * prevX + x) * prevY + y) * n + k
    double& weightFromInd(int i) override;
    int numBiases() const override { return m_sizeY; }
    double& biasFromInd(int i) override;

    // Weight from neuron (z, x, y) of the previous layer to neuron k.
    double weight(int z, int x, int y, int k) const { return m_weights[size_t(z)][size_t(x)][size_t(y)][size_t(k)]; }

private:
    D3NetWeights4 m_weights; // [prev Z][prev X][prev Y][n]
    std::vector<double> m_biases;
};
