/*
 * Implements a fully connected layer: every neuron of prev feeds each of the n neurons of this 1 x
 * 1 x n layer. Weights are stored per prev neuron as a row of n values, so the forward pass,
 * back-propagation and update each walk prev once with an inner loop over k on one row.
 * calcPreDeltas reads these weights, so it must run before updateWeights for the deltas to match
 * the forward pass.
 */
#include "wave/D3NetLayerFull.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"

namespace {
// Runs in the base initializer, before the constructor body reads prev's sizes.
D3NetLayer* checkedPrev(D3NetLayer* prev)
{
    if (!prev)
        ERR("D3NetLayerFull::D3NetLayerFull - No previous layer");
    return prev;
}
} // namespace

D3NetLayerFull::D3NetLayerFull(D3NetLayer* prev, int n, D3NetActFunc act, D3NetActFunc actDer)
    : D3NetLayer(checkedPrev(prev), 1, 1, n, act, actDer)
{
    m_weights.assign(size_t(prev->sizeZ()),
                     std::vector<std::vector<std::vector<double>>>(
                         size_t(prev->sizeX()),
                         std::vector<std::vector<double>>(size_t(prev->sizeY()), std::vector<double>(size_t(n), 0.0))));
    m_biases.assign(size_t(n), 0.0);
}

void D3NetLayerFull::updateInput()
{
    // Each neuron's sum starts from its bias; then every nonzero prev output adds its weight row
    // times the output.
    std::vector<double>& in = m_input[0][0];
    in = m_biases;
    const D3NetGrid& prevOut = m_prev->output();
    const int n = m_sizeY;
    for (int z = 0; z < m_prev->sizeZ(); z++)
        for (int x = 0; x < m_prev->sizeX(); x++)
            for (int y = 0; y < m_prev->sizeY(); y++) {
                const double v = prevOut[z][x][y];
                if (v == 0)
                    continue; // silent inputs are common in sparse patterns
                const std::vector<double>& w = m_weights[z][x][y];
                for (int k = 0; k < n; k++)
                    in[k] += w[k] * v;
            }
}

void D3NetLayerFull::initWeightsRandom(double a, double b)
{
    for (auto& plane : m_weights)
        for (auto& column : plane)
            for (auto& w : column)
                for (double& v : w)
                    v = zufDZahlAbs(a, b);
    for (double& v : m_biases)
        v = zufDZahlAbs(a, b);
}

void D3NetLayerFull::serialize(CArchive& ar)
{
    serializeLayerVersion(ar);
    // The stored structure is prev's shape and n, so a record loads only onto a layer with the
    // same predecessor shape and neuron count.
    if (serializeStructure(ar, {m_prev->sizeZ(), m_prev->sizeX(), m_prev->sizeY(), m_sizeY},
                           "D3NetLayerFull::serialize - Incompatible layer structure"))
        serializeWeights(ar, m_weights, m_biases);
}

// The delta of prev neuron (z, x, y) is its activation derivative times the sum of its outgoing
// weights times this layer's deltas; a zero derivative skips the sum.
void D3NetLayerFull::calcPreDeltas()
{
    D3NetLayer* prev = m_prev;
    D3NetActFunc prevAct, prevActDer;
    prev->getActFunction(prevAct, prevActDer);
    const std::vector<double>& d = m_deltas[0][0];
    D3NetGrid& preDeltas = prevDeltas();
    for (int z = 0; z < prev->sizeZ(); z++)
        for (int x = 0; x < prev->sizeX(); x++)
            for (int y = 0; y < prev->sizeY(); y++) {
                const double g = prevActDer(prev->input()[z][x][y]);
                double sum = 0;
                if (g != 0) {
                    const std::vector<double>& w = m_weights[z][x][y];
                    for (int k = 0; k < m_sizeY; k++)
                        sum += w[k] * d[k];
                }
                preDeltas[z][x][y] = g * sum;
            }
}

// Weight w[k] of a prev neuron drops by rate times delta k times that neuron's output, so zero
// outputs leave their row unchanged; bias k drops by rate times delta k.
void D3NetLayerFull::updateWeights(double rate)
{
    const std::vector<double>& d = m_deltas[0][0];
    const D3NetGrid& prevOut = m_prev->output();
    for (int z = 0; z < m_prev->sizeZ(); z++)
        for (int x = 0; x < m_prev->sizeX(); x++)
            for (int y = 0; y < m_prev->sizeY(); y++) {
                const double v = prevOut[z][x][y];
                if (v == 0)
                    continue;
                std::vector<double>& w = m_weights[z][x][y];
                for (int k = 0; k < m_sizeY; k++)
                    w[k] -= d[k] * v * rate;
            }
    for (int k = 0; k < m_sizeY; k++)
        m_biases[k] -= d[k] * rate;
}

int D3NetLayerFull::numWeights() const
{
    return m_prev->sizeZ() * m_prev->sizeX() * m_prev->sizeY() * m_sizeY;
}

double& D3NetLayerFull::weightFromInd(int i)
{
    if (i < 0 || i >= numWeights())
        ERR("D3NetLayerFull::weightFromInd - Invalid index");
    // Unpacks from the innermost index outward: with prev 2 x 3 x 4 and n 5, i = 77 gives k 2, y
    // 3, x 0 and z 1.
    const int k = i % m_sizeY;
    i /= m_sizeY;
    const int y = i % m_prev->sizeY();
    i /= m_prev->sizeY();
    const int x = i % m_prev->sizeX();
    const int z = i / m_prev->sizeX();
    return m_weights[z][x][y][k];
}

double& D3NetLayerFull::biasFromInd(int i)
{
    if (i < 0 || i >= numBiases())
        ERR("D3NetLayerFull::biasFromInd - Invalid index");
    return m_biases[size_t(i)];
}
