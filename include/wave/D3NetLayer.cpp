/*
 * Activation functions with their derivatives, helpers for the three-dimensional neuron grid
 * indexed [z][x][y], and the parts common to every layer. A layer holds an input grid, an output
 * grid unless outputIsInput says the output reads the input, and a delta grid only when it has a
 * previous layer. The serialization helpers first check the stored structure values against the
 * expected ones and then load weights into temporaries. They swap those in only when the shapes
 * match and every value is finite, so a rejected file changes nothing.
 */
#include "wave/D3NetLayer.h"

#include "CArchive.h"
#include "ERR.h"

#include <cmath>

double netAct_sigmoid(double x) { return 1.0 / (std::exp(-x) + 1.0); }

// This is the logistic derivative s(1 - s); at x = 0, s = 0.5, which gives 0.25.
double netAct_sigmoidDer(double x)
{
    const double s = netAct_sigmoid(x);
    return (1.0 - s) * s;
}

double netAct_relu(double x) { return x > 0 ? x : 0.0; }
// At exactly 0 the derivative is taken as 0.
double netAct_reluDer(double x) { return x <= 0 ? 0.0 : 1.0; }
// Negative inputs are scaled by 0.1, so -2 gives -0.2 and the gradient never vanishes.
double netAct_reluLeaky01(double x) { return x > 0 ? x : 0.1 * x; }
double netAct_reluLeaky01Der(double x) { return x > 0 ? 1.0 : 0.1; }
double netAct_id(double x) { return x; }
double netAct_idDer(double) { return 1.0; }

void resizeD3NetGrid(D3NetGrid& grid, int sizeZ, int sizeX, int sizeY)
{
    // Assigning replaces any previous contents, so every cell starts at 0.
    grid.assign(size_t(sizeZ), std::vector<std::vector<double>>(size_t(sizeX), std::vector<double>(size_t(sizeY), 0.0)));
}

// Every plane and every column is checked, so a ragged grid is rejected even when its outer size
// fits.
bool hasD3NetGridShape(const D3NetGrid& grid, int sizeZ, int sizeX, int sizeY)
{
    if (int(grid.size()) != sizeZ)
        return false;
    for (const auto& plane : grid) {
        if (int(plane.size()) != sizeX)
            return false;
        for (const auto& column : plane)
            if (int(column.size()) != sizeY)
                return false;
    }
    return true;
}

D3NetLayer::D3NetLayer(D3NetLayer* prev, int sizeZ, int sizeX, int sizeY, D3NetActFunc act, D3NetActFunc actDer)
    : m_prev(prev), m_sizeZ(sizeZ), m_sizeX(sizeX), m_sizeY(sizeY), m_act(act), m_actDer(actDer)
{
    if (sizeZ <= 0 || sizeX <= 0 || sizeY <= 0)
        ERR("D3NetLayer::D3NetLayer - Invalid neuron size");
    if (!act || !actDer)
        ERR("D3NetLayer::D3NetLayer - No activation function");
    resizeD3NetGrid(m_input, sizeZ, sizeX, sizeY);
    if (!outputIsInput())
        resizeD3NetGrid(m_output, sizeZ, sizeX, sizeY);
    // Only layers with a predecessor get a delta grid; prevDeltas relies on this to reject the
    // input layer.
    if (prev)
        resizeD3NetGrid(m_deltas, sizeZ, sizeX, sizeY);
}

D3NetLayer::~D3NetLayer() = default;

void D3NetLayer::getActFunction(D3NetActFunc& act, D3NetActFunc& actDer) const
{
    act = m_act;
    actDer = m_actDer;
}

void D3NetLayer::updateOuput()
{
    if (outputIsInput())
        return;
    for (int z = 0; z < m_sizeZ; z++)
        for (int x = 0; x < m_sizeX; x++)
            for (int y = 0; y < m_sizeY; y++)
                m_output[z][x][y] = m_act(m_input[z][x][y]);
}

// The delta is (output - target) times the activation derivative at the input, the squared-error
// gradient. The output must come from a forward pass on the current input.
void D3NetLayer::calcLastDeltas(const D3NetGrid& target)
{
    if (!m_prev)
        ERR("D3NetLayer::calcLastDeltas - Layer has no deltas");
    if (!hasD3NetGridShape(target, m_sizeZ, m_sizeX, m_sizeY))
        ERR("D3NetLayer::calcLastDeltas - Invalid target size");
    const D3NetGrid& out = output();
    for (int z = 0; z < m_sizeZ; z++)
        for (int x = 0; x < m_sizeX; x++)
            for (int y = 0; y < m_sizeY; y++)
                m_deltas[z][x][y] = (out[z][x][y] - target[z][x][y]) * m_actDer(m_input[z][x][y]);
}

bool D3NetLayer::hasShape(int sizeZ, int sizeX, int sizeY) const
{
    return m_sizeZ == sizeZ && m_sizeX == sizeX && m_sizeY == sizeY;
}

D3NetGrid& D3NetLayer::prevDeltas()
{
    if (!m_prev || m_prev->m_deltas.empty())
        ERR("D3NetLayer::prevDeltas - Previous layer has no deltas");
    return m_prev->m_deltas;
}

void D3NetLayer::serializeLayerVersion(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
}

// When storing, the expected values are written out. When loading, each stored value must equal
// its expected one; the first mismatch sets the given fault and marks the archive corrupt. A read
// failure returns false and leaves the fault empty.
bool D3NetLayer::serializeStructure(CArchive& ar, std::vector<int> expected, const char* mismatchFault)
{
    m_loadFault.clear();
    if (ar.isStoring()) {
        for (int v : expected)
            serInt32O(ar, v);
        return true;
    }
    for (int v : expected) {
        int stored = 0;
        serInt32(ar, stored);
        if (!ar.isOk())
            return false;
        if (stored != v) {
            m_loadFault = QString::fromLatin1(mismatchFault);
            ar.setCorrupt();
            return false;
        }
    }
    return true;
}

namespace {

// This is the base case that ends the recursion: a vector of doubles only needs the same length.
bool sameShape(const std::vector<double>& a, const std::vector<double>& b) { return a.size() == b.size(); }

// Sizes are compared at every nesting level, so weight tensors of equal outer size but different
// inner shape do not match.
template <class T> bool sameShape(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!sameShape(a[i], b[i]))
            return false;
    return true;
}

bool allFinite(const std::vector<double>& v)
{
    for (double d : v)
        if (!std::isfinite(d))
            return false;
    return true;
}

template <class T> bool allFinite(const std::vector<T>& v)
{
    for (const auto& e : v)
        if (!allFinite(e))
            return false;
    return true;
}

} // namespace

// Loading reads into temporaries, and the biases are read only once the weight shape fits.
// Non-finite values or a wrong bias count mark the archive corrupt before the swap, so the layer's
// weights stay untouched.
void D3NetLayer::serializeWeights(CArchive& ar, D3NetWeights4& weights, std::vector<double>& biases)
{
    if (ar.isStoring()) {
        serializeVec4Double(ar, weights);
        serializeVecDouble(ar, biases);
        return;
    }
    D3NetWeights4 loadedWeights;
    std::vector<double> loadedBiases;
    serializeVec4Double(ar, loadedWeights);
    if (!ar.isOk())
        return;
    if (!sameShape(loadedWeights, weights)) {
        ar.setCorrupt();
        return;
    }
    serializeVecDouble(ar, loadedBiases);
    if (!ar.isOk())
        return;
    if (loadedBiases.size() != biases.size() || !allFinite(loadedWeights) || !allFinite(loadedBiases)) {
        ar.setCorrupt();
        return;
    }
    weights.swap(loadedWeights);
    biases.swap(loadedBiases);
}
